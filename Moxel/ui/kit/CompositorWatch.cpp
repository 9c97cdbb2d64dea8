// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/CompositorWatch.h"

#include "ui/kit/UiLogging.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <memory>

namespace {

// Finds out whether the compositor selection of Qt's X11 screen has an owner, then keeps that
// answer current from XFixes events. The constructor hands the connection to watch(), which
// interns the atom, subscribes, installs the object as a native event filter and reads the present
// owner. From then on nativeEventFilter() turns matching events into setActive(), which emits when
// the state flips. A zero m_selectionNotify means nothing is subscribed, and both the filter and
// the destructor test it.
struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The screen of the display Qt connected to ("host:display.screen").
int screenNumber()
{
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name makes xcb parse DISPLAY: ":0.1" gives screen 1, and a name that cannot be parsed
    // gives 0.
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    std::free(host);
    return parsed ? screen : 0;
}

xcb_window_t rootWindow(xcb_connection_t *connection, int screen)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Stops at the last screen when the number is too high: with two screens, 5 still yields the
    // second root.
    for (int i = 0; i < screen && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data ? it.data->root : XCB_NONE;
}

} // namespace

CompositorWatch *CompositorWatch::instance()
{
    static CompositorWatch *watch = nullptr;
    // Before the application exists this returns null, and a later call tries again.
    if (!watch && qGuiApp)
        watch = new CompositorWatch(qGuiApp);
    return watch;
}

CompositorWatch::CompositorWatch(QObject *parent) : QObject(parent)
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection())
        watch(x11->connection());
}

CompositorWatch::~CompositorWatch()
{
    // The application deletes this object as its child, by which time instance() may already be
    // null.
    if (m_selectionNotify && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void CompositorWatch::watch(xcb_connection_t *connection)
{
    const int screen = screenNumber();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 0 has the server create the atom if nobody has named it yet, so a compositor that starts
    // later can still be followed.
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return;
    m_connection = connection;
    m_selection = atom->atom;

    // Listen before asking, so that no change falls between the two.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    const xcb_window_t root = rootWindow(connection, screen);
    if (xfixes && xfixes->present && root != XCB_NONE) {
        // XFixes requires a client to negotiate the version before its other requests.
        const XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        if (version) {
            // The server assigns extension event codes at run time, so the code is the extension's
            // base plus the event's offset.
            m_selectionNotify = uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
            xcb_xfixes_select_selection_input(connection, root, m_selection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
    }
    if (!m_selectionNotify)
        qCInfo(lcUi) << "The X server lacks XFixes: a compositor that starts or stops later goes unnoticed";

    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_selection), nullptr));
    // Set directly, without activeChanged: this still runs inside the constructor, before anyone
    // can connect.
    m_active = owner && owner->owner != XCB_NONE;
}

// Qt reads these events too, for its own purposes: they are passed on.
bool CompositorWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_selectionNotify || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent with SendEvent; masking it off makes 0xD7 and 0x57 the same
    // code.
    if ((event->response_type & 0x7f) != m_selectionNotify)
        return false;
    const auto *notify = static_cast<const xcb_xfixes_selection_notify_event_t *>(message);
    if (notify->selection != m_selection)
        return false;
    // A destroyed window or closed client means the owner is gone. A compositor replacing another
    // arrives as a new owner, so the state stays true and nothing is emitted.
    setActive(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE);
    return false;
}

void CompositorWatch::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    qCInfo(lcUi) << (active ? "A compositor started" : "The compositor stopped");
    Q_EMIT activeChanged(active);
}
