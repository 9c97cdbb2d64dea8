// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Alt+Super+H grabbed on a real X server (Xvfb) and pressed with xdotool.
// Runs inside run-with-desktop.sh --x11.

#include "FakeShellStore.h"
#include "FakeSystemHooks.h"
#include "StandInViews.h"
#include "model/L10n.h"
#include "shell/AppDelegate.h"
#include "shell/hooks/X11HotKey.h"
#include "shell/windows/PopoverWindow.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

// Blocks until xdotool exits; a non-zero exit, a crash or a failed start all give false. The
// application's event loop doesn't run meanwhile, so callers have to spin it afterwards (QTRY_ or
// qWait) before a key press can show any effect.
bool pressKeys(const QString &keys)
{
    return QProcess::execute(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, keys}) == 0;
}

// nativeInterface() gives null on a platform other than xcb, so this relies on initTestCase having
// checked the platform first.
xcb_connection_t *appConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Another program on the same display that holds Alt+Super+H.
class ForeignGrab
{
public:
    // Opens its own connection, since the X server refuses a grab only when a different client
    // holds it. The same request on the application's connection would succeed and prove nothing.
    ForeignGrab() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        // Latin-1 keysyms equal their character codes, so 0x68 is the letter h. The array is
        // allocated for the caller and may list several keycodes; the first is used.
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, 0x68);
        m_keycode = codes[0];
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }
    // The server drops a client's grabs when its connection closes, so a test that returns early
    // doesn't leave the key taken.
    ~ForeignGrab() { xcb_disconnect(m_connection); }

    // Whether this program could take the combination (without lock keys).
    bool grab()
    {
        // The checked variant keeps the error out of the event queue so that xcb_request_check can
        // wait for the server's verdict; a null error means the grab succeeded.
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, XCB_MOD_MASK_1 | XCB_MOD_MASK_4,
                                                              m_keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return !error;
    }
    void release()
    {
        // Ungrabbing has no reply to wait for, so without the flush the request could stay in the
        // client-side buffer and the key would remain held.
        xcb_ungrab_key(m_connection, m_keycode, m_root, XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_keycode = 0;
};

// Runs the real AppDelegate with the platform's real hot key, while the store and the network
// monitor are fakes. Launching happens in the constructor, so anything that must be in place
// beforehand, such as a foreign grab, has to be set up before an App is declared.
struct App {
    // Borrowed: the delegate owns the store, so this is valid just as long as the delegate lives.
    FakeShellStore *store = nullptr;
    std::unique_ptr<AppDelegate> delegate;

    App()
    {
        auto owned = std::make_unique<FakeShellStore>();
        // Taken before the move below leaves `owned` empty.
        store = owned.get();
        AppDelegate::Services services = StandInViews::services();
        services.hotKey = GlobalHotKey::forPlatform();
        services.networkMonitor = std::make_unique<FakeNetworkPathMonitor>();
        delegate = std::make_unique<AppDelegate>(std::move(owned), std::move(services));
        delegate->applicationDidFinishLaunching();
    }
};

} // namespace

// The first tests drive X11HotKey directly; the later ones go through App, where the store's
// setting controls registration. ForeignGrab serves as the outside witness: if it can take the
// combination, the server really has no grab of ours left.
class TestX11HotKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the remaining tests, which could not use
        // appConnection() on another platform.
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        L10n::setForcedLanguage(u"en"_s);
    }

    void thePlatformGivesTheX11Grab()
    {
        auto hotKey = GlobalHotKey::forPlatform();
        QVERIFY(qobject_cast<X11HotKey *>(hotKey.get()));
    }

    void pressingTheKeyFiresOnce()
    {
        X11HotKey hotKey(appConnection());
        QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
        QSignalSpy failed(&hotKey, &GlobalHotKey::registrationFailed);
        hotKey.registerKey();
        QVERIFY(hotKey.isRegistered());
        QCOMPARE(failed.count(), 0);

        QVERIFY(pressKeys(u"alt+super+h"_s));
        QTRY_COMPARE(activated.count(), 1);
        // QTRY_COMPARE returns as soon as the count reaches 1, so this extra wait is what would
        // reveal a second activation from the same press.
        QTest::qWait(100);
        QCOMPARE(activated.count(), 1);

        // Other combinations with H are not ours.
        QVERIFY(pressKeys(u"super+h"_s));
        QVERIFY(pressKeys(u"alt+h"_s));
        // Contains the whole combination plus Ctrl, so the modifiers must match exactly, not
        // merely include Alt and Super.
        QVERIFY(pressKeys(u"ctrl+alt+super+h"_s));
        QTest::qWait(150);
        QCOMPARE(activated.count(), 1);

        hotKey.unregisterKey();
        QVERIFY(!hotKey.isRegistered());
        QVERIFY(pressKeys(u"alt+super+h"_s));
        QTest::qWait(150);
        QCOMPARE(activated.count(), 1);
    }

    // Caps Lock or Num Lock on must not disable the key.
    void worksWithLockKeysOn_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::newRow("Num Lock") << u"Num_Lock"_s;
        QTest::newRow("Caps Lock") << u"Caps_Lock"_s;
    }

    void worksWithLockKeysOn()
    {
        QFETCH(QString, lock);
        X11HotKey hotKey(appConnection());
        QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
        hotKey.registerKey();
        // Calls xdotool without the --clearmodifiers that pressKeys passes, so that the lock stays
        // in effect during the press.
        QVERIFY(QProcess::execute(u"xdotool"_s, {u"key"_s, lock}) == 0); // lock on
        QVERIFY(QProcess::execute(u"xdotool"_s, {u"key"_s, u"alt+super+h"_s}) == 0);
        QTRY_COMPARE(activated.count(), 1);
        // The lock state belongs to the server and outlives this row, so the second press toggles
        // it back for the tests that follow.
        QVERIFY(QProcess::execute(u"xdotool"_s, {u"key"_s, lock}) == 0); // lock off again
    }

    // Held by another program: the grab fails with BadAccess, the user gets
    // the toast, and nothing of ours is left grabbed.
    void heldElsewhereGivesTheToast()
    {
        ForeignGrab other;
        QVERIFY(other.grab());
        App app;
        QTRY_VERIFY(app.store->calls().contains(
            u"errorToast:Shortcut unavailable. Check whether another app uses Alt+Super+H."_s));
        QVERIFY(!app.delegate->hotKey()->isRegistered());
        QCOMPARE(app.delegate->hotKeyStatus(), DesktopIntegration::HotKeyStatus::HeldElsewhere);

        // Once the other program lets go, switching the setting off and on takes it.
        other.release();
        app.store->setHotKeyEnabled(false);
        // Lets the switch-off be handled before the switch-on, so that the two count as separate
        // changes.
        QTest::qWait(20);
        // Drops the earlier toast; the empty list checked below then shows that the retry raised
        // no new one.
        app.store->clearCalls();
        app.store->setHotKeyEnabled(true);
        QTRY_VERIFY(app.delegate->hotKey()->isRegistered());
        QCOMPARE(app.store->calls(), QStringList());
        QCOMPARE(app.delegate->hotKeyStatus(), DesktopIntegration::HotKeyStatus::Registered);
    }

    // Through the delegate: the key toggles the popover; plain typing in the
    // open popover does nothing to it; switching the setting off lets go.
    void togglesThePopover()
    {
        App app;
        QTRY_VERIFY(app.delegate->hotKey()->isRegistered());
        PopoverWindow *popover = app.delegate->popover();

        QVERIFY(pressKeys(u"alt+super+h"_s));
        QTRY_VERIFY(popover->isOpen());
        // The typed letters go to the focused window, so the popover must be active before typing
        // starts.
        QTRY_VERIFY(popover->isActive());

        QVERIFY(QProcess::execute(u"xdotool"_s, {u"type"_s, u"hhh"_s}) == 0);
        QTest::qWait(150);
        QVERIFY(popover->isOpen());

        QVERIFY(pressKeys(u"alt+super+h"_s));
        QTRY_VERIFY(!popover->isOpen());

        app.store->setHotKeyEnabled(false);
        QTRY_VERIFY(!app.delegate->hotKey()->isRegistered());
        ForeignGrab other;
        QVERIFY(other.grab()); // free for others now
        // Must come before the press: a grab still held here would swallow the key, and the closed
        // popover would prove nothing.
        other.release();
        QVERIFY(pressKeys(u"alt+super+h"_s));
        QTest::qWait(150);
        QVERIFY(!popover->isOpen());
    }

    void quittingLetsTheKeyGo()
    {
        {
            App app;
            QTRY_VERIFY(app.delegate->hotKey()->isRegistered());
            app.delegate->applicationWillTerminate();
            // Checked while the delegate still exists, so termination itself has to release the
            // key, not the destructor.
            QVERIFY(!app.delegate->hotKey()->isRegistered());
        }
        // Pushes out requests still buffered on the application's connection before another client
        // asks for the key.
        xcb_flush(appConnection());
        ForeignGrab other;
        QVERIFY(other.grab());
        other.release();
    }
};

QTEST_MAIN(TestX11HotKey)
#include "tst_x11hotkey.moc"
