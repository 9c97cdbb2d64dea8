// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The system-tray fallback under a real X server with trayer as the tray and
// no StatusNotifierWatcher on the bus, clicked with xdotool. Runs inside
// run-with-desktop.sh --tray.

#include "FakeShellStore.h"
#include "MenuLook.h"
#include "TestWait.h"
#include "TrayOnSessionBus.h"
#include "model/L10n.h"
#include "shell/AppDelegate.h"
#include "shell/tray/StatusItem.h"
#include "shell/tray/SystemTrayFallback.h"
#include "shell/tray/TrayIconRenderer.h"
#include "shell/windows/PopoverWindow.h"
#include "store/state/AppThemeMode.h"
#include "ui/kit/AppTheme.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

bool click(const QPoint &at, int button)
{
    return xdotool(
        {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, QString::number(button)});
}

QMenu *visibleMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

struct App : TrayOnSessionBus {
    using TrayOnSessionBus::TrayOnSessionBus;
    SystemTrayFallback *fallback() const { return delegate->statusItem()->fallback(); }
};

} // namespace

class TestTrayFallback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        L10n::setForcedLanguage(u"en"_s);
    }

    void standsInWhenNoWatcherRuns()
    {
        App app;
        QTRY_COMPARE(app.delegate->statusItem()->backend(), StatusItem::Backend::SystemTray);
        QVERIFY(app.fallback()->isVisible());
        QTRY_VERIFY(app.fallback()->iconGeometry().has_value());
    }

    // A left click on the icon in the tray opens the popover under it; the
    // next one closes it.
    void leftClickTogglesThePopover()
    {
        App app;
        QTRY_VERIFY(app.fallback() && app.fallback()->iconGeometry());
        const QRect icon = *app.fallback()->iconGeometry();
        PopoverWindow *popover = app.delegate->popover();

        QVERIFY(click(icon.center(), 1));
        QTRY_VERIFY(popover->isOpen());
        QVERIFY(app.store->isPopoverPresented);
        // The tray sits at the top left: the popover hangs below the icon.
        QTRY_VERIFY(popover->geometry().top() > icon.bottom());
        QVERIFY(popover->geometry().left() <= icon.center().x());

        // A second click within the double-click time is a double click,
        // which leaves the popover as it is.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        QVERIFY(click(icon.center(), 1));
        QTRY_VERIFY(!popover->isOpen());
    }

    // A right click opens the menu and leaves the popover alone.
    void rightClickOpensTheMenu()
    {
        App app;
        app.store->setFigures({2, {}, {}});
        QTRY_VERIFY(app.fallback() && app.fallback()->iconGeometry());
        const QRect icon = *app.fallback()->iconGeometry();

        QVERIFY(click(icon.center(), 3));
        QTRY_VERIFY(visibleMenu());
        QMenu *menu = visibleMenu();
        QStringList texts;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        QCOMPARE(texts.mid(1), QStringList({u"Turn off all lights"_s, u"Sync now"_s, u"Settings…"_s,
                                            u"Open in browser"_s, u"Quit Moxel"_s}));
        QVERIFY(!app.delegate->popover()->isOpen());

        // Choosing an entry reaches the store.
        app.store->clearCalls();
        menu->actions().at(3)->trigger(); // Sync now
        QCOMPARE(app.store->calls(), QStringList{u"connectToHomeAssistant(false)"_s});
        menu->close();
    }

    // The right-click menu is drawn in the colours of the theme the user
    // chose, like every other menu, even where the desktop's theme gives
    // menus a light palette of its own. No window tells the theme the choice
    // (the stand-in views bind nothing), as when the menu opens before the
    // first window is made.
    void theMenuIsDrawnInTheTheme_data() { ForeignMenuPalette::addRows(); }

    void theMenuIsDrawnInTheTheme()
    {
        QFETCH(AppThemeMode, launchedWith);
        QFETCH(AppThemeMode, chosen);
        QFETCH(bool, desktopIsDark);
        QFETCH(bool, dark);
        const ForeignMenuPalette palette(desktopIsDark);
        QCOMPARE(AppTheme::instance()->isDark(), desktopIsDark);
        App app([&](FakeShellStore &store) { store.setThemeMode(launchedWith); });
        app.store->setThemeMode(chosen);
        QTRY_VERIFY(app.fallback() && app.fallback()->iconGeometry());

        // The tray may still be placing the icon it was just given: a click
        // that found nothing there is repeated. The attempts share one limit.
        constexpr int attempts = 5;
        for (int attempt = 0; attempt < attempts && !visibleMenu(); ++attempt) {
            QVERIFY(click(app.fallback()->iconGeometry()->center(), 3));
            (void)QTest::qWaitFor([] { return visibleMenu() != nullptr; }, TestWait::ms() / attempts);
        }
        QMenu *menu = visibleMenu();
        QVERIFY(menu);
        const MenuLook look = MenuLook::of(menu);
        menu->close();
        if (const QByteArray folder = qgetenv("MOXEL_TEST_ROOT"); !folder.isEmpty())
            look.picture.save(QString::fromLocal8Bit(folder) + (dark ? u"/menu-dark.png"_s : u"/menu-light.png"_s));
        QVERIFY2(dark ? look.isDark() : look.isLight(), qPrintable(look.describe()));
    }

    // The figure is painted onto the icon, and the tooltip carries it too.
    void badgeCarriesTheFigure()
    {
        App app;
        QTRY_VERIFY(app.fallback() && app.fallback()->iconGeometry());
        const QImage plain = TrayIconRenderer::badged(StatusItemAppearance::Icon::Connected, QString(), 64);
        const QImage badged = TrayIconRenderer::badged(StatusItemAppearance::Icon::Connected, u" 3"_s, 64);
        QCOMPARE(plain, TrayIconRenderer::icon(StatusItemAppearance::Icon::Connected, 64));
        QVERIFY(plain != badged);
        // The pill is amber at the lower right, where the plain icon is not.
        QCOMPARE(QColor(badged.pixel(58, 58)).name(), u"#f5a623"_s);

        app.store->setFigures({3, {}, {}});
        QTRY_COMPARE(app.delegate->statusItem()->appearance().title, u" 3"_s);
        QCOMPARE(SystemTrayFallback::toolTipText(app.delegate->statusItem()->appearance()),
                 u"Moxel — Demo mode (homeassistant.local)\n3"_s);

        if (const QByteArray folder = qgetenv("MOXEL_TEST_ROOT"); !folder.isEmpty())
            badged.save(QString::fromLocal8Bit(folder) + u"/badge.png"_s);
    }
};

QTEST_MAIN(TestTrayFallback)
#include "tst_trayfallback.moc"
