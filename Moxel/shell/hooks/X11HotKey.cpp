// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/hooks/X11HotKey.h"

#include "shell/ShellLogging.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

// Takes one key combination from the X server with passive grabs on the root window and turns its
// key presses into the activated signal. registerKey reads the keyboard map, installs the event
// filter, sends four grabs and then collects their errors; nativeEventFilter compares later key
// presses with the key code and masks read there. ungrabAll rebuilds the four masks from the same
// members, so existing grabs have to be dropped before the map is read again.
constexpr xcb_keysym_t keysymH = 0x0068;
constexpr xcb_keysym_t keysymNumLock = 0xff7f;
constexpr xcb_keysym_t keysymAltL = 0xffe9;
constexpr xcb_keysym_t keysymAltR = 0xffea;
constexpr xcb_keysym_t keysymSuperL = 0xffeb;
constexpr xcb_keysym_t keysymSuperR = 0xffec;
constexpr uint8_t badAccess = 10;

// Modifier bits a key event may carry that say nothing about the combination.
constexpr uint16_t modifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2 |
                                  XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

// xcb hands out replies, errors and key code lists as malloc'ed blocks, so they have to go back
// through free, not delete.
struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

X11HotKey::X11HotKey(xcb_connection_t *connection, QObject *parent) : GlobalHotKey(parent), m_connection(connection)
{
    // Without a connection m_root stays 0; registerKey then reports Unsupported before anything
    // uses it.
    if (m_connection) {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        m_root = xcb_setup_roots_iterator(setup).data->root;
    }
}

X11HotKey::~X11HotKey()
{
    // Sends requests while grabs are held, so the connection has to stay open until this object is
    // gone.
    unregisterKey();
    // The application may already be destroyed here, and then there is no filter list to leave.
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Which ModN bits mean Alt, Super and Num Lock depends on the keyboard map;
// read it rather than assume Mod1, Mod4 and Mod2.
void X11HotKey::readKeyboardMapping()
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    if (!symbols)
        return;
    // A keysym can sit on several keys; the list ends with XCB_NO_SYMBOL. The lambda holds the raw
    // symbols pointer, so it must not run after the table is freed below.
    auto keycodesOf = [symbols](xcb_keysym_t keysym) {
        return XcbReply<xcb_keycode_t>(xcb_key_symbols_get_keycode(symbols, keysym));
    };
    if (const auto codes = keycodesOf(keysymH); codes && codes.get()[0] != XCB_NO_SYMBOL)
        m_keycode = codes.get()[0];

    uint16_t alt = 0;
    uint16_t super = 0;
    uint16_t numLock = 0;
    // A failed request gives a null mapping; the three masks then stay 0 and the usual bits are
    // filled in at the end.
    const XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (mapping) {
        const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        // The mapping is eight rows of perModifier key codes, in the order Shift, Lock, Control,
        // Mod1 to Mod5, so the row number is the bit number. Alt_L found in row 3 gives 1 << 3 =
        // 8, which is Mod1. The first match wins, and 0 means that no row holds the key.
        auto bitHolding = [&](std::initializer_list<xcb_keysym_t> keysyms) -> uint16_t {
            for (xcb_keysym_t keysym : keysyms) {
                const auto codes = keycodesOf(keysym);
                for (const xcb_keycode_t *code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
                    for (int modifier = 0; modifier < 8; ++modifier) {
                        for (int i = 0; i < perModifier; ++i) {
                            if (keycodes[modifier * perModifier + i] == *code)
                                return uint16_t(1u << modifier);
                        }
                    }
                }
            }
            return 0;
        };
        alt = bitHolding({keysymAltL, keysymAltR});
        super = bitHolding({keysymSuperL, keysymSuperR});
        numLock = bitHolding({keysymNumLock});
    }
    xcb_key_symbols_free(symbols);

    // With Alt on Mod1 (8) and Super on Mod4 (64) this makes 72, the exact state the filter
    // compares with.
    m_modifiers = uint16_t((alt ? alt : uint16_t(XCB_MOD_MASK_1)) | (super ? super : uint16_t(XCB_MOD_MASK_4)));
    m_numLock = numLock ? numLock : uint16_t(XCB_MOD_MASK_2);
}

void X11HotKey::registerKey()
{
    // Has to come before the map is read: new key codes or masks would make the ungrab miss the
    // old grabs.
    unregisterKey();
    if (!m_connection) {
        Q_EMIT registrationFailed(Failure::Unsupported);
        return;
    }
    readKeyboardMapping();
    if (!m_keycode) {
        qCWarning(lcShell) << "The keyboard map has no H key; the hot key is off";
        Q_EMIT registrationFailed(Failure::Unsupported);
        return;
    }
    // The filter stays installed after unregisterKey and lets events through while m_registered is
    // false, so the flag keeps a second registration from installing it again.
    if (!m_filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }

    // A passive grab matches the modifier state exactly, so each lock state needs its own. With
    // Num Lock on Mod2 (16) the extra masks are 0, 2, 16 and 18.
    const std::array<uint16_t, 4> locks{0, XCB_MOD_MASK_LOCK, m_numLock, uint16_t(XCB_MOD_MASK_LOCK | m_numLock)};
    std::array<xcb_void_cookie_t, 4> cookies{};
    for (size_t i = 0; i < locks.size(); ++i) {
        // Not owner events: the key reaches the root window even while one
        // of our own windows has the focus, so the popover never sees it.
        cookies[i] = xcb_grab_key_checked(m_connection, 0, m_root, uint16_t(m_modifiers | locks[i]), m_keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool refused = false;
    bool heldElsewhere = false;
    // Waits for the server's answer to each grab, now that all four are on their way. The loop
    // goes on after a refusal, because a single BadAccess decides which failure is reported.
    for (xcb_void_cookie_t cookie : cookies) {
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(m_connection, cookie)}) {
            refused = true;
            if (error->error_code == badAccess)
                heldElsewhere = true;
            else
                qCWarning(lcShell) << "X refused the hot key grab with error" << error->error_code;
        }
    }
    // Set even when a grab was refused, since others of the four may have been granted; ungrabAll
    // then releases those and clears the flag. Ungrabbing a combination this client does not hold
    // does nothing.
    m_registered = true;
    if (refused) {
        ungrabAll();
        Q_EMIT registrationFailed(heldElsewhere ? Failure::HeldElsewhere : Failure::Unsupported);
        return;
    }
    Q_EMIT registered();
}

void X11HotKey::unregisterKey()
{
    if (m_registered)
        ungrabAll();
}

void X11HotKey::ungrabAll()
{
    const std::array<uint16_t, 4> locks{0, XCB_MOD_MASK_LOCK, m_numLock, uint16_t(XCB_MOD_MASK_LOCK | m_numLock)};
    for (uint16_t lock : locks)
        xcb_ungrab_key(m_connection, m_keycode, m_root, uint16_t(m_modifiers | lock));
    // The ungrab requests only sit in xcb's buffer until flushed, and until then other programs
    // could not take the key.
    xcb_flush(m_connection);
    m_registered = false;
}

bool X11HotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // The event type is what makes the cast of message below valid.
    if (!m_registered || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client; the type is in the lower seven.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // Drops the lock and mouse button bits: Alt, Super and Num Lock arrive as 8 + 64 + 16 = 88 and
    // become 72. Shift or Control stay in, so a combination with more keys does not match.
    const uint16_t state = press->state & modifierBits & ~uint16_t(XCB_MOD_MASK_LOCK | m_numLock);
    if (press->event != m_root || press->detail != m_keycode || state != m_modifiers)
        return false;
    Q_EMIT activated();
    // True ends the event here, so Qt does not pass the key on to a window.
    return true;
}
