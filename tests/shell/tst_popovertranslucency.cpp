// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The popover's backdrop on a real X server (Xvfb) while a compositing
// manager starts and stops: this test plays the compositor by taking and
// releasing the selection _NET_WM_CM_S0 from a connection of its own.
// Runs inside run-with-desktop.sh --x11.

#include "shell/windows/PopoverWindow.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitSetup.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

// Another program on the display that owns _NET_WM_CM_S0 while it runs, as
// a compositing manager does.
class CompositorStandIn
{
public:
    enum class Stop { Quits, GivesTheSelectionUp, ClosesItsWindow };

    CompositorStandIn() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const QByteArray name = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        m_selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
    }
    ~CompositorStandIn()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    [[nodiscard]] bool start()
    {
        if (xcb_connection_has_error(m_connection) || m_selection == XCB_ATOM_NONE)
            return false;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        return owner() == m_window;
    }

    void stop(Stop how)
    {
        switch (how) {
        case Stop::Quits:
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        case Stop::GivesTheSelectionUp:
            xcb_set_selection_owner(m_connection, XCB_NONE, m_selection, XCB_CURRENT_TIME);
            break;
        case Stop::ClosesItsWindow:
            xcb_destroy_window(m_connection, m_window);
            break;
        }
        xcb_flush(m_connection);
    }

private:
    xcb_window_t owner()
    {
        xcb_get_selection_owner_reply_t *reply =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
        const xcb_window_t window = reply ? reply->owner : XCB_NONE;
        std::free(reply);
        return window;
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_window_t m_window = XCB_NONE;
};

// The popover window with the backdrop the popover draws.
struct Popover {
    Popover() : window(&engine)
    {
        window.setRoot(QUrl(u"qrc:/Moxel/UI/TranslucentBackground.qml"_s));
        window.rootObject()->setProperty("width", 200);
        window.rootObject()->setProperty("height", 100);
    }
    [[nodiscard]] QColor backdrop() const { return window.rootObject()->property("color").value<QColor>(); }
    [[nodiscard]] bool isTranslucent() const
    {
        return window.color() == QColor(Qt::transparent) && backdrop() == AppTheme::instance()->popoverBackground();
    }
    [[nodiscard]] bool isSolid() const
    {
        const QColor solid = AppTheme::instance()->solidBackground();
        return window.color() == solid && backdrop() == solid;
    }

    QQmlEngine engine;
    PopoverWindow window;
};

} // namespace

class TestPopoverTranslucency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        KitSetup::prepareApplication();
    }

    // A popover made while no compositor runs is solid; once one starts it
    // shows the desktop through its backdrop (it has the alpha channel for
    // it from the start), and it turns solid again the moment the
    // compositor goes, however it goes, shown or not.
    void theBackdropFollowsTheCompositor_data()
    {
        QTest::addColumn<int>("stop");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a compositor that quits, the popover closed") << int(CompositorStandIn::Stop::Quits) << false;
        QTest::newRow("a compositor that quits, the popover open") << int(CompositorStandIn::Stop::Quits) << true;
        QTest::newRow("a compositor that gives its selection up")
            << int(CompositorStandIn::Stop::GivesTheSelectionUp) << false;
        QTest::newRow("a compositor whose window closes") << int(CompositorStandIn::Stop::ClosesItsWindow) << true;
    }

    void theBackdropFollowsTheCompositor()
    {
        QFETCH(int, stop);
        QFETCH(bool, shown);
        Popover popover;
        QVERIFY(popover.isSolid());
        QCOMPARE(popover.window.format().alphaBufferSize(), 8);
        if (shown) {
            popover.window.open({});
            QVERIFY(QTest::qWaitForWindowExposed(&popover.window));
        }

        CompositorStandIn compositor;
        QVERIFY(compositor.start());
        QTRY_VERIFY(popover.isTranslucent());

        compositor.stop(CompositorStandIn::Stop(stop));
        QTRY_VERIFY(popover.isSolid());

        // The next compositor is followed too.
        CompositorStandIn next;
        QVERIFY(next.start());
        QTRY_VERIFY(popover.isTranslucent());
        next.stop(CompositorStandIn::Stop::Quits);
        QTRY_VERIFY(popover.isSolid());
    }

    // A popover made while a compositor runs is translucent, and solid once
    // the compositor has quit.
    void aPopoverMadeUnderACompositorTurnsSolidWhenItQuits()
    {
        CompositorStandIn compositor;
        QVERIFY(compositor.start());
        Popover popover;
        QTRY_VERIFY(popover.isTranslucent());
        compositor.stop(CompositorStandIn::Stop::Quits);
        QTRY_VERIFY(popover.isSolid());
    }
};

QTEST_MAIN(TestPopoverTranslucency)
#include "tst_popovertranslucency.moc"
