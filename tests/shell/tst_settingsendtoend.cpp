// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A new user connects Moxel from the app alone: the real settings window of
// the real shell, offscreen, on the real store and client, against the fake
// Home Assistant server on 127.0.0.1, with a real unlocked keyring on a
// private bus and a private home folder; the launch's update check on the
// store, against the test build's feed on 127.0.0.1.

#include "FakeHomeAssistant.h"
#include "FakeSystemHooks.h"
#include "StandInViews.h"
#include "TempHome.h"
#include "TestWait.h"
#include "connection/storage/ConfigLocation.h"
#include "connection/storage/KeychainHelper.h"
#include "connection/storage/LibsecretSecretStore.h"
#include "model/L10n.h"
#include "shell/AppDelegate.h"
#include "shell/HomeAssistantShellStore.h"
#include "shell/login/LaunchAtLoginManager.h"
#include "shell/login/XdgAutostartService.h"
#include "shell/windows/SettingsWindow.h"
#include "store/HomeAssistantStore.h"
#include "store/settings/PersistedSettings.h"
#include "store/update/InAppUpdate.h"
#include "ui/kit/KitSetup.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// `services` with fakes for the hot key and the network, and the real
// settings window: what every run here starts the delegate with.
AppDelegate::Services withRealSettings(AppDelegate::Services services)
{
    services.hotKey = std::make_unique<FakeHotKey>();
    services.networkMonitor = std::make_unique<FakeNetworkPathMonitor>();
    services.settingsRoot = AppDelegate::settingsViewRoot();
    return services;
}

QQuickItem *find(SettingsWindow *window, const QString &name)
{
    QQuickItem *root = window ? window->rootObject() : nullptr;
    if (!root)
        return nullptr;
    return root->objectName() == name ? root : root->findChild<QQuickItem *>(name);
}

void click(SettingsWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    QVERIFY(item->isVisible());
    QVERIFY(item->isEnabled());
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Scrolls the settings form until the item is in view, as a person would.
void scrollIntoView(SettingsWindow *window, QQuickItem *item)
{
    QQuickItem *scroller = find(window, u"settingsScroller"_s);
    QVERIFY(scroller);
    const QRectF area = item->mapRectToItem(scroller, QRectF(0, 0, item->width(), item->height()));
    if (area.top() < 0 || area.bottom() > scroller->height()) {
        const qreal contentY = scroller->property("contentY").toReal() + area.top() - 20;
        scroller->setProperty("contentY", qMax<qreal>(0, contentY));
    }
}

void typeInto(SettingsWindow *window, QQuickItem *field, const QString &text)
{
    QVERIFY(field);
    field->forceActiveFocus();
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

class TestSettingsEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        L10n::setForcedLanguage(u"en"_s);
        KitSetup::prepareApplication();
    }

    void aNewUserConnectsFromTheSettingsWindow()
    {
        FakeHomeAssistant server;
        server.setToken(u"long-lived-token-0123456789"_s);
        QVERIFY(server.listen());

        AppDelegate::Services services = withRealSettings(StandInViews::services());
        auto ownedStore = std::make_unique<HomeAssistantShellStore>();
        HomeAssistantStore *store = ownedStore->store();
        AppDelegate delegate(std::move(ownedStore), std::move(services));
        QList<AppUpdateStatus::Kind> updateStatuses;
        connect(store->inAppUpdate(), &InAppUpdate::statusChanged, this,
                [&] { updateStatuses << store->inAppUpdate()->status().kind; });
        delegate.applicationDidFinishLaunching();

        // The launch's silent update check asks the store, which reads the
        // test build's feed on 127.0.0.1, gets no answer and says nothing.
        QTRY_COMPARE(updateStatuses,
                     (QList<AppUpdateStatus::Kind>{AppUpdateStatus::Kind::Checking, AppUpdateStatus::Kind::Idle}));
        QCOMPARE(store->inAppUpdate()->updateCheckMessage(), std::nullopt);

        // Without a token, Settings opens by itself.
        QTRY_VERIFY(delegate.settingsWindow() && delegate.settingsWindow()->isVisible());
        SettingsWindow *window = delegate.settingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window, TestWait::ms()));
        QQuickItem *urlField = find(window, u"urlField"_s);
        QQuickItem *tokenField = find(window, u"tokenField"_s);
        QVERIFY(urlField && tokenField);
        QCOMPARE(tokenField->property("length").toInt(), 0);

        // The address and the token, typed.
        urlField->setProperty("text", QString());
        QMetaObject::invokeMethod(urlField, "selectAll");
        typeInto(window, urlField, server.baseURL());
        typeInto(window, tokenField, server.token());
        QTRY_COMPARE(find(window, u"saveButton"_s)->isEnabled(), true);

        // The test shows the server's version and stores nothing.
        click(window, find(window, u"testButton"_s));
        QTRY_VERIFY(find(window, u"testResult"_s)->isVisible());
        QVERIFY(
            find(window, u"testResult"_s)->property("text").toString().startsWith(u"Connected to Home Assistant "_s));
        QVERIFY(store->accessToken().isEmpty());

        // Saved: the store connects with it, the window stays open.
        click(window, find(window, u"saveButton"_s));
        QTRY_VERIFY(find(window, u"savedLine"_s)->isVisible());
        QTRY_COMPARE(store->connectionStatus(), HAConnectionStatus::connected(u"127.0.0.1"_s));
        QVERIFY(window->isVisible());

        // The token is in the keyring, and in no file of the test's root
        // (home, configuration, the keyring's own files).
        LibsecretSecretStore keyring;
        const SecretStore::Lookup lookup = keyring.read(QString::fromLatin1(KeychainHelper::keychainService),
                                                        KeychainHelper::account(store->serverURLString()));
        QCOMPARE(lookup.secret, std::optional(server.token()));
        const QString root = qEnvironmentVariable("MOXEL_TEST_ROOT");
        QVERIFY(!root.isEmpty());
        QCOMPARE(TempHome::filesContaining(root, server.token().toUtf8()), QStringList());

        // Escape closes the window; opened again, the token is there, masked,
        // and assistive technology reads only the dots.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window, TestWait::ms()));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(!store->view()->isShowingSettings());
        QCOMPARE(tokenField->property("length").toInt(), 0);

        delegate.performMenuAction(ContextMenuEntry::Action::OpenSettings);
        QTRY_VERIFY(window->isVisible());
        QTRY_COMPARE(tokenField->property("length").toInt(), server.token().size());
        QCOMPARE(tokenField->property("echoMode").toInt(), 2); // TextInput.Password
        QVERIFY(!tokenField->property("text").toString().contains(server.token()));
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tokenField))
            QVERIFY(!iface->text(QAccessible::Value).contains(server.token()));
    }

    // The five switches of the real window, turned by the mouse, by Space
    // and by a screen reader's toggle action: each writes its setting to
    // settings.json (start with the system, the autostart entry), and the
    // switch shows what is stored, to the eye and to assistive technology,
    // also after the window is closed and opened again.
    void everySwitchWritesItsSetting_data()
    {
        QTest::addColumn<QString>("switchName");
        QTest::addColumn<QString>("key"); // empty: the autostart entry
        QTest::addColumn<bool>("fallback"); // the value while the key is absent
        QTest::addColumn<QString>("way");
        using Keys = PersistedSettings::Keys;
        const QList<std::tuple<QString, QString, QString, bool>> switches{
            {u"Global shortcut"_s, u"hotKeySwitch"_s, Keys::hotKeyEnabled, true},
            {u"Start with the system"_s, u"launchAtLoginSwitch"_s, QString(), false},
            {u"Require authentication"_s, u"authenticationSwitch"_s, Keys::requireBiometrics, true},
            {u"Confirm before turning off all lights"_s, u"confirmTurnOffAllSwitch"_s, Keys::confirmTurnOffAll, false},
            {u"Check for updates on launch"_s, u"autoCheckUpdatesSwitch"_s, Keys::autoCheckUpdates, true},
        };
        for (const QString &way : {u"mouse"_s, u"Space"_s, u"toggle action"_s}) {
            for (const auto &[title, name, key, fallback] : switches)
                QTest::addRow("%s, %s", qPrintable(title), qPrintable(way)) << name << key << fallback << way;
        }
    }

    void everySwitchWritesItsSetting()
    {
        QFETCH(QString, switchName);
        QFETCH(QString, key);
        QFETCH(bool, fallback);
        QFETCH(QString, way);
        LaunchAtLoginManager launchAtLogin(std::make_unique<XdgAutostartService>(
            XdgAutostartService::defaultEntryPath(), QCoreApplication::applicationFilePath()));
        AppDelegate::Services services = withRealSettings(StandInViews::services());
        services.launchAtLogin = &launchAtLogin;
        AppDelegate delegate(std::make_unique<HomeAssistantShellStore>(), std::move(services));
        delegate.applicationDidFinishLaunching();
        delegate.performMenuAction(ContextMenuEntry::Action::OpenSettings);
        QTRY_VERIFY(delegate.settingsWindow() && delegate.settingsWindow()->isVisible());
        SettingsWindow *window = delegate.settingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window, TestWait::ms()));
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window, TestWait::ms()));
        QQuickItem *control = find(window, switchName);
        QVERIFY(control && control->isVisible());

        // What is stored, read afresh: settings.json, or the autostart entry.
        const auto stored = [&]() -> bool {
            if (key.isEmpty()) {
                LaunchAtLoginManager reader(std::make_unique<XdgAutostartService>(
                    XdgAutostartService::defaultEntryPath(), QCoreApplication::applicationFilePath()));
                reader.refreshStatus();
                return reader.isEnabled();
            }
            QFile file(ConfigLocation::settingsFile());
            if (!file.open(QIODevice::ReadOnly))
                return fallback;
            const QJsonValue value = QJsonDocument::fromJson(file.readAll()).object().value(key);
            return value.isBool() ? value.toBool() : fallback;
        };
        const auto shows = [&](bool on) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            return control->property("checked").toBool() == on && control->property("value").toBool() == on &&
                   accessible && bool(accessible->state().checked) == on;
        };

        const bool before = stored();
        QVERIFY(shows(before));
        if (way == u"mouse"_s) {
            scrollIntoView(window, control);
            click(window, control);
        } else if (way == u"Space"_s) {
            control->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window, Qt::Key_Space);
        } else {
            QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(control)->actionInterface();
            QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            actions->doAction(QAccessibleActionInterface::toggleAction());
        }
        QTRY_COMPARE(stored(), !before);
        QVERIFY(shows(!before));

        // Closed with Escape and opened again from the menu.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
        delegate.performMenuAction(ContextMenuEntry::Action::OpenSettings);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window, TestWait::ms()));
        QCOMPARE(stored(), !before);
        QVERIFY(shows(!before));
        delegate.applicationWillTerminate();
    }

    // A config.json that is a link into another user's folder holds an
    // older version's token: Moxel neither writes there nor copies the token
    // into the keyring, and the settings window says why the saved
    // connection was not used.
    void aConfigurationLinkedIntoAnotherUsersFolderIsLeftAloneAndSettingsSaysWhy()
    {
        if (::geteuid() != 0)
            QSKIP("needs a folder of another user, which only root can make here");
        TempHome home;
        QVERIFY(home.isValid());
        const QString theirs = home.path() + u"/theirs/config.json"_s;
        const QByteArray content = R"({"server_url": "http://127.0.0.1:8123", "token": "their-old-token"})";
        QVERIFY(TempHome::writeFile(theirs, content));
        QCOMPARE(::chown(QFile::encodeName(home.path() + u"/theirs"_s).constData(), 65534, 65534), 0);
        QVERIFY(QDir().mkpath(home.moxelFolder()));
        QVERIFY(QFile::link(theirs, home.configFile()));

        AppDelegate::Services services = withRealSettings({});
        auto ownedStore = std::make_unique<HomeAssistantShellStore>();
        HomeAssistantStore *store = ownedStore->store();
        AppDelegate delegate(std::move(ownedStore), std::move(services));
        delegate.applicationDidFinishLaunching();

        QTRY_VERIFY(delegate.settingsWindow() && delegate.settingsWindow()->isVisible());
        SettingsWindow *window = delegate.settingsWindow();
        QTRY_VERIFY(find(window, u"storedConnectionProblem"_s) &&
                    find(window, u"storedConnectionProblem"_s)->isVisible());
        const QString shown = find(window, u"storedConnectionProblem"_s)->property("text").toString();
        QVERIFY2(shown.startsWith(u"The connection saved on this computer wasn't used. "_s), qPrintable(shown));
        QVERIFY2(shown.contains(u"symbolic link into another user's folder"_s), qPrintable(shown));
        QVERIFY(store->accessToken().isEmpty());

        // Nothing moved: the link, their file, and no token in the keyring.
        QVERIFY(QFileInfo(home.configFile()).isSymLink());
        QCOMPARE(TempHome::readFile(theirs), std::optional(content));
        LibsecretSecretStore keyring;
        const SecretStore::Lookup lookup = keyring.read(QString::fromLatin1(KeychainHelper::keychainService),
                                                        KeychainHelper::account(u"http://127.0.0.1:8123"_s));
        QVERIFY(!lookup.failure);
        QVERIFY(!lookup.secret);
        delegate.applicationWillTerminate();
    }
};

QTEST_MAIN(TestSettingsEndToEnd)
#include "tst_settingsendtoend.moc"
