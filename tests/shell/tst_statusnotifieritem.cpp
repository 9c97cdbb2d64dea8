// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tray item as a desktop's tray host sees it: a StatusNotifierItem on a
// private session bus, read back by a fake StatusNotifierWatcher over the
// bus. Runs inside run-with-desktop.sh.

#include "FakeShellStore.h"
#include "FakeStatusNotifierWatcher.h"
#include "MenuLook.h"
#include "TestWait.h"
#include "TrayOnSessionBus.h"
#include "model/L10n.h"
#include "shell/AppDelegate.h"
#include "shell/tray/DBusTrayTypes.h"
#include "shell/tray/StatusItem.h"
#include "shell/windows/PopoverWindow.h"
#include "shell/windows/SettingsWindow.h"
#include "store/state/AppThemeMode.h"
#include "ui/kit/AppTheme.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString itemPath = u"/StatusNotifierItem"_s;
const QString itemInterface = u"org.kde.StatusNotifierItem"_s;
const QString menuPath = u"/MenuBar"_s;
const QString menuInterface = u"com.canonical.dbusmenu"_s;

template <typename T> T demarshall(const QVariant &value)
{
    T result{};
    value.value<QDBusArgument>() >> result;
    return result;
}

// Records the item's signals as a host receives them.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    QStringList labels;
    int newIcon = 0;
    int newTitle = 0;
    int newToolTip = 0;
    QList<uint> layoutRevisions;

public Q_SLOTS:
    void onLabel(const QString &label, const QString &) { labels << label; }
    void onNewIcon() { ++newIcon; }
    void onNewTitle() { ++newTitle; }
    void onNewToolTip() { ++newToolTip; }
    void onLayoutUpdated(uint revision, int) { layoutRevisions << revision; }
};

struct App : TrayOnSessionBus {
    using TrayOnSessionBus::TrayOnSessionBus;
    StatusItem::Backend backend() const { return delegate->statusItem()->backend(); }
};

DBusMenuLayoutItem layout(FakeStatusNotifierWatcher &watcher, QString *signature = nullptr)
{
    const QDBusMessage reply = watcher.callItem(menuPath, menuInterface, u"GetLayout"_s, {0, -1, QStringList()});
    if (signature)
        *signature = reply.signature();
    if (reply.arguments().size() < 2)
        return {};
    return demarshall<DBusMenuLayoutItem>(reply.arguments().at(1));
}

// Every warning Qt or Moxel prints while it lives.
class WarningRecorder
{
public:
    WarningRecorder() { s_current = this, m_previous = qInstallMessageHandler(record); }
    ~WarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList warnings;

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // The offscreen platform of the tests says so whenever a window is
        // raised or grabs the keyboard; a desktop's platform does not.
        const bool offscreenPlatform = message.startsWith(u"This plugin does not support"_s);
        if (type >= QtWarningMsg && s_current && !offscreenPlatform)
            s_current->warnings.append(message);
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }
    static inline WarningRecorder *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestStatusNotifierItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run this test through run-with-desktop.sh");
        registerDBusTrayTypes();
    }

    void init() { L10n::setForcedLanguage(u"en"_s); }

    void registersAndShowsItsState()
    {
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        App app;
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
        QCOMPARE(watcher.registeredItems().size(), 1);
        QVERIFY(watcher.registeredItems().first().startsWith(u"org.kde.StatusNotifierItem-"_s));

        QCOMPARE(watcher.itemProperty(u"Id"_s).toString(), u"moxel"_s);
        QCOMPARE(watcher.itemProperty(u"Category"_s).toString(), u"ApplicationStatus"_s);
        QCOMPARE(watcher.itemProperty(u"Status"_s).toString(), u"Active"_s);
        QCOMPARE(watcher.itemProperty(u"ItemIsMenu"_s).toBool(), false);
        QCOMPARE(watcher.itemProperty(u"Menu"_s).value<QDBusObjectPath>().path(), menuPath);
        QCOMPARE(watcher.itemProperty(u"IconName"_s).toString(), u"moxel-connected-symbolic"_s);
        QVERIFY(QFileInfo::exists(watcher.itemProperty(u"IconThemePath"_s).toString() +
                                  u"/hicolor/scalable/status/moxel-connected-symbolic.svg"_s));
        QCOMPARE(watcher.itemProperty(u"Title"_s).toString(), u"Moxel"_s);
        QCOMPARE(watcher.itemProperty(u"XAyatanaLabel"_s).toString(), QString());

        const auto pixmaps = demarshall<SniIconPixmapList>(watcher.itemProperty(u"IconPixmap"_s));
        QCOMPARE(pixmaps.size(), 4);
        QCOMPARE(pixmaps.first().width, 16);
        QCOMPARE(pixmaps.first().argb.size(), 16 * 16 * 4);
        // Network byte order: the alpha byte of an opaque pixel comes first.
        QVERIFY(std::ranges::any_of(pixmaps.last().argb, [](char byte) { return byte != 0; }));

        const auto toolTip = demarshall<SniToolTip>(watcher.itemProperty(u"ToolTip"_s));
        QCOMPARE(toolTip.title, u"Moxel — Demo mode (homeassistant.local)"_s);
        QCOMPARE(toolTip.iconName, u"moxel-connected-symbolic"_s);
    }

    // A state update reaching the store shows at once in the label, the
    // title and the tooltip, announced with the item's signals.
    void labelFollowsTheStore()
    {
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        App app;
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
        SignalRecorder recorder;
        QDBusConnection bus = watcher.connection();
        const QString owner = watcher.lastItemOwner();
        QVERIFY(bus.connect(owner, itemPath, itemInterface, u"XAyatanaNewLabel"_s, &recorder,
                            SLOT(onLabel(QString, QString))));
        QVERIFY(bus.connect(owner, itemPath, itemInterface, u"NewIcon"_s, &recorder, SLOT(onNewIcon())));
        QVERIFY(bus.connect(owner, itemPath, itemInterface, u"NewTitle"_s, &recorder, SLOT(onNewTitle())));
        QVERIFY(bus.connect(owner, itemPath, itemInterface, u"NewToolTip"_s, &recorder, SLOT(onNewToolTip())));

        app.store->setMode(MenuBarDisplayMode::LightsAndPower);
        app.store->setFigures({3, 1250.7, {}});
        QTRY_COMPARE(recorder.labels, QStringList{u"3 • 1250W"_s});
        QCOMPARE(watcher.itemProperty(u"XAyatanaLabel"_s).toString(), u"3 • 1250W"_s);
        QCOMPARE(watcher.itemProperty(u"Title"_s).toString(), u"Moxel 3 • 1250W"_s);
        QCOMPARE(demarshall<SniToolTip>(watcher.itemProperty(u"ToolTip"_s)).description, u"3 • 1250W"_s);
        QCOMPARE(recorder.newIcon, 0);

        app.store->setStatus(ShellConnectionStatus::unauthorized());
        QTRY_COMPARE(recorder.newIcon, 1);
        QCOMPARE(watcher.itemProperty(u"IconName"_s).toString(), u"moxel-unauthorized-symbolic"_s);

        // A new device list with the same figures changes nothing on the bus.
        const int titles = recorder.newTitle;
        app.store->setFigures({3, 1250.2, {}});
        TestWait::nothingArrivesWithin();
        QCOMPARE(recorder.newTitle, titles);
        QCOMPARE(recorder.labels.size(), 1);
    }

    void toolTipTextIsEscaped()
    {
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        App app;
        app.store->setStatus(ShellConnectionStatus::connected(u"<b>ha</b>&co"_s));
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
        QTRY_COMPARE(demarshall<SniToolTip>(watcher.itemProperty(u"ToolTip"_s)).title,
                     u"Moxel — Connected to &lt;b&gt;ha&lt;/b&gt;&amp;co"_s);
    }

    void activateTogglesThePopover()
    {
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        App app;
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
        PopoverWindow *popover = app.delegate->popover();

        QCOMPARE(watcher.callItem(itemPath, itemInterface, u"Activate"_s, {500, 12}).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_VERIFY(popover->isOpen());
        QVERIFY(app.store->isPopoverPresented);
        watcher.callItem(itemPath, itemInterface, u"Activate"_s, {500, 12});
        QTRY_VERIFY(!popover->isOpen());
        QVERIFY(!app.store->isPopoverPresented);

        // A right click that the host leaves to us neither opens nor closes it.
        watcher.callItem(itemPath, itemInterface, u"ContextMenu"_s, {500, 12});
        TestWait::nothingArrivesWithin();
        QVERIFY(!popover->isOpen());
    }

    // Qt's own tray icon registers an item of its own where a watcher runs,
    // and a panel would flash it beside ours: it is not made while the
    // watcher has yet to answer, nor after it answered with a host.
    void noSecondItemWhileTheWatcherAnswers()
    {
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        StatusItem item([] { return QList<ContextMenuEntry>(); });
        QSignalSpy backends(&item, &StatusItem::backendChanged);
        item.start(QDBusConnection::sessionBus());
        QVERIFY(!item.fallback());
        QCOMPARE(item.backend(), StatusItem::Backend::None);

        QTRY_COMPARE(item.backend(), StatusItem::Backend::StatusNotifier);
        QVERIFY(!item.fallback());
        QCOMPARE(backends.count(), 1);
        QCOMPARE(watcher.registeredItems().size(), 1);
    }

    // With no watcher on the bus, the answer (an error) comes at once and
    // the fallback stands in.
    void theFallbackStandsInOnceNoWatcherAnswered()
    {
        StatusItem item([] { return QList<ContextMenuEntry>(); });
        item.start(QDBusConnection::sessionBus());
        QTRY_VERIFY(item.fallback());
        QVERIFY(item.backend() != StatusItem::Backend::StatusNotifier);
    }

    // A host that draws no menu itself asks for ours: it is drawn in the
    // colours of the theme the user chose, like every other menu, even where
    // the desktop's theme gives menus a light palette of its own. No window
    // tells the theme the choice (the stand-in views bind nothing), as when
    // the menu opens before the first window is made.
    void theOwnMenuIsDrawnInTheTheme_data() { ForeignMenuPalette::addRows(); }

    void theOwnMenuIsDrawnInTheTheme()
    {
        QFETCH(AppThemeMode, launchedWith);
        QFETCH(AppThemeMode, chosen);
        QFETCH(bool, desktopIsDark);
        QFETCH(bool, dark);
        const ForeignMenuPalette palette(desktopIsDark);
        QCOMPARE(AppTheme::instance()->isDark(), desktopIsDark);
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        App app([&](FakeShellStore &store) { store.setThemeMode(launchedWith); });
        app.store->setThemeMode(chosen);
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);

        watcher.callItem(itemPath, itemInterface, u"ContextMenu"_s, {500, 12});
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        const MenuLook look = MenuLook::of(menu);
        menu->close();
        if (const QByteArray folder = qgetenv("MOXEL_TEST_ROOT"); !folder.isEmpty())
            look.picture.save(QString::fromLocal8Bit(folder) + (dark ? u"/menu-dark.png"_s : u"/menu-light.png"_s));
        QVERIFY2(dark ? look.isDark() : look.isLight(), qPrintable(look.describe()));
    }

    // The menu interface as hosts use it, whole: EventGroup clicks through,
    // ItemsPropertiesUpdated is announced, and clicks print nothing.
    void theWholeMenuInterfaceIsExportedQuietly()
    {
        WarningRecorder recorder;
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        App app;
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);

        const QDBusMessage introspection =
            watcher.callItem(menuPath, u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s);
        const QString xml = introspection.arguments().value(0).toString();
        QVERIFY2(xml.contains(u"<method name=\"EventGroup\">"_s), qPrintable(xml));
        QVERIFY2(xml.contains(u"<signal name=\"ItemsPropertiesUpdated\">"_s), qPrintable(xml));
        QVERIFY2(xml.contains(u"<method name=\"AboutToShowGroup\">"_s), qPrintable(xml));
        QVERIFY2(xml.contains(u"<method name=\"GetGroupProperties\">"_s), qPrintable(xml));

        // "Sync now" (entry 4) clicked through EventGroup; an unknown id
        // comes back as an error.
        const DBusMenuEventList events{{4, u"clicked"_s, QDBusVariant(QVariant(0)), 0u},
                                       {99, u"clicked"_s, QDBusVariant(QVariant(0)), 0u}};
        const QDBusMessage reply =
            watcher.callItem(menuPath, menuInterface, u"EventGroup"_s, {QVariant::fromValue(events)});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(qdbus_cast<QList<int>>(reply.arguments().value(0)), QList<int>{99});
        QTRY_COMPARE(app.store->count(u"connectToHomeAssistant(false)"_s), 1);

        watcher.callItem(itemPath, itemInterface, u"Activate"_s, {500, 12});
        watcher.callItem(itemPath, itemInterface, u"Activate"_s, {0, 0});
        watcher.callItem(itemPath, itemInterface, u"ContextMenu"_s, {500, 12});
        TestWait::nothingArrivesWithin();
        QVERIFY2(recorder.warnings.isEmpty(), qPrintable(recorder.warnings.join(u'\n')));
    }

    void menuLayoutAndEnabledStates()
    {
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        App app;
        app.store->setFigures({2, {}, {}});
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);

        QCOMPARE(watcher.callItem(menuPath, menuInterface, u"AboutToShow"_s, {0}).type(), QDBusMessage::ReplyMessage);
        QString signature;
        const DBusMenuLayoutItem root = layout(watcher, &signature);
        QCOMPARE(signature, u"u(ia{sv}av)"_s);
        QCOMPARE(root.id, 0);
        QCOMPARE(root.properties.value(u"children-display"_s).toString(), u"submenu"_s);
        QCOMPARE(root.children.size(), 8);

        const QStringList labels{u"Moxel v"_s,         {}, u"Turn off all lights"_s, u"Sync now"_s, u"Settings…"_s,
                                 u"Open in browser"_s, {}, u"Quit Moxel"_s};
        for (int i = 0; i < 8; ++i) {
            const DBusMenuLayoutItem &item = root.children.at(i);
            QCOMPARE(item.id, i + 1);
            if (labels.at(i).isEmpty()) {
                QCOMPARE(item.properties.value(u"type"_s).toString(), u"separator"_s);
                continue;
            }
            QVERIFY2(item.properties.value(u"label"_s).toString().startsWith(labels.at(i)), qPrintable(labels.at(i)));
        }
        QCOMPARE(root.children.at(0).properties.value(u"enabled"_s).toBool(), false);
        QCOMPARE(root.children.at(2).properties.value(u"enabled"_s).toBool(), true);
        QCOMPARE(root.children.at(3).properties.value(u"enabled"_s).toBool(), true);
        const auto shortcut = demarshall<DBusMenuShortcut>(root.children.at(4).properties.value(u"shortcut"_s));
        QCOMPARE(shortcut, DBusMenuShortcut{QStringList({u"Control"_s, u"comma"_s})});
    }

    // Rebuilt every time it opens: the lights going off and a new language
    // show at the next opening, with a new revision announced.
    void menuIsRebuiltWhenItOpens()
    {
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        App app;
        app.store->setFigures({2, {}, {}});
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
        SignalRecorder recorder;
        QVERIFY(watcher.connection().connect(watcher.lastItemOwner(), menuPath, menuInterface, u"LayoutUpdated"_s,
                                             &recorder, SLOT(onLayoutUpdated(uint, int))));
        watcher.callItem(menuPath, menuInterface, u"AboutToShow"_s, {0});
        QCOMPARE(layout(watcher).children.at(2).properties.value(u"enabled"_s).toBool(), true);

        // Changed behind the shell's back, as if the change had not been
        // delivered yet: opening the menu still shows the truth.
        L10n::setForcedLanguage(u"pt"_s);
        app.store->blockSignals(true);
        app.store->setFigures({0, {}, {}});
        app.store->blockSignals(false);
        const QDBusMessage reply = watcher.callItem(menuPath, menuInterface, u"AboutToShow"_s, {0});
        QCOMPARE(reply.arguments().value(0).toBool(), true);
        const DBusMenuLayoutItem root = layout(watcher);
        QCOMPARE(root.children.at(2).properties.value(u"enabled"_s).toBool(), false);
        QCOMPARE(root.children.at(2).properties.value(u"label"_s).toString(), u"Apagar todas as luzes"_s);
        QCOMPARE(root.children.at(4).properties.value(u"label"_s).toString(), u"Ajustes..."_s);
        QTRY_VERIFY(!recorder.layoutRevisions.isEmpty());
    }

    void menuClicksReachTheStore()
    {
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        App app;
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
        const QVariant noData = QVariant::fromValue(QDBusVariant(QVariant(0)));

        // All lights off: the entry is disabled and a click does nothing.
        watcher.callItem(menuPath, menuInterface, u"AboutToShow"_s, {0});
        app.store->clearCalls();
        watcher.callItem(menuPath, menuInterface, u"Event"_s, {3, u"clicked"_s, noData, 0u});
        TestWait::nothingArrivesWithin();
        QCOMPARE(app.store->count(u"requestTurnOffAllLights"_s), 0);

        app.store->setFigures({1, {}, {}});
        watcher.callItem(menuPath, menuInterface, u"AboutToShow"_s, {0});
        watcher.callItem(menuPath, menuInterface, u"Event"_s, {3, u"clicked"_s, noData, 0u});
        QTRY_COMPARE(app.store->count(u"requestTurnOffAllLights"_s), 1);

        watcher.callItem(menuPath, menuInterface, u"Event"_s, {4, u"clicked"_s, noData, 0u});
        QTRY_COMPARE(app.store->count(u"connectToHomeAssistant(false)"_s), 1);
        // Hovering is no click; unknown ids are ignored.
        watcher.callItem(menuPath, menuInterface, u"Event"_s, {6, u"hovered"_s, noData, 0u});
        watcher.callItem(menuPath, menuInterface, u"Event"_s, {99, u"clicked"_s, noData, 0u});
        TestWait::nothingArrivesWithin();
        QCOMPARE(app.store->count(u"openHomeAssistantInBrowser"_s), 0);

        watcher.callItem(menuPath, menuInterface, u"Event"_s, {5, u"clicked"_s, noData, 0u});
        QTRY_VERIFY(app.delegate->settingsWindow() && app.delegate->settingsWindow()->isVisible());
        QVERIFY(app.store->isShowingSettings());
    }

    // No watcher: the fallback stands in; a tray host starting later gets
    // the item, and one that quits hands back to the fallback.
    void followsTheWatcherComingAndGoing()
    {
        App app;
        TestWait::nothingArrivesWithin();
        QVERIFY(app.backend() != StatusItem::Backend::StatusNotifier);

        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start());
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
        QCOMPARE(watcher.registeredItems().size(), 1);

        watcher.stop();
        QTRY_VERIFY(app.backend() != StatusItem::Backend::StatusNotifier);
    }

    // A panel that starts after Moxel brings its watcher and announces its
    // host in the same moment: the item is listed once, and once again by
    // the next watcher after the first one quits.
    void aLateWatcherListsTheItemOnce()
    {
        App app;
        TestWait::nothingArrivesWithin();
        QVERIFY(app.backend() != StatusItem::Backend::StatusNotifier);

        FakeStatusNotifierWatcher watcher(false);
        for (int appearance = 1; appearance <= 2; ++appearance) {
            QVERIFY(watcher.startWithHost());
            QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
            TestWait::nothingArrivesWithin();
            QCOMPARE(watcher.registeredItems().size(), 1);

            // A host that comes back to the same watcher finds the item listed.
            watcher.setHostRegistered(false);
            QTRY_VERIFY(app.backend() != StatusItem::Backend::StatusNotifier);
            watcher.setHostRegistered(true);
            QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
            TestWait::nothingArrivesWithin();
            QCOMPARE(watcher.registeredItems().size(), 1);

            watcher.stop();
            QTRY_VERIFY(app.backend() != StatusItem::Backend::StatusNotifier);
        }
    }

    void watcherWithoutHostMeansFallback()
    {
        FakeStatusNotifierWatcher watcher(false);
        QVERIFY(watcher.start());
        App app;
        QTRY_COMPARE(watcher.registeredItems().size(), 1);
        TestWait::nothingArrivesWithin();
        QVERIFY(app.backend() != StatusItem::Backend::StatusNotifier);
        watcher.setHostRegistered(true);
        QTRY_COMPARE(app.backend(), StatusItem::Backend::StatusNotifier);
    }
};

QTEST_MAIN(TestStatusNotifierItem)
#include "tst_statusnotifieritem.moc"
