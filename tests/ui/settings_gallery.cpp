// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders the settings window to PNG files for a person to look at: the whole
// form and the window as it opens, in both themes and both languages, with a
// server found on the network, a test's outcome and a long history; the
// keyboard on the history's last button; the failures (a refused save, no
// discovery, an http address, a desktop without global shortcuts); a
// picker's list open, a tooltip, and the updates section over each status
// of the update (on a build with and without the update keys):
//
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 settings_gallery OUTPUT_FOLDER
//
// The store is the real one, on the test doubles of its services.

#include "InAppUpdateDriver.h"
#include "SettingsHarness.h"
#include "TestWait.h"
#include "UiTestSupport.h"
#include "store/audit/AuditLogger.h"
#include "store/update/InAppUpdate.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitSetup.h"
#include "ui/kit/L10nBinding.h"
#include "ui/screens/ConnectionForm.h"
#include "ui/screens/HistoryList.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Shot {
    QString name;
    bool dark = true;
    bool portuguese = false;
    // The whole form in one picture, or the window at its opening size.
    bool wholeForm = false;
    std::function<void(SettingsHarness &)> after;
    // What the storage holds before the store starts.
    std::function<void(StoreFixture &)> before = {};
};

QJsonObject sensor(const QString &id, const QString &name, const QString &deviceClass, const QString &unit)
{
    return StoreFixture::state(
        id, u"21"_s, {{u"friendly_name"_s, name}, {u"device_class"_s, deviceClass}, {u"unit_of_measurement"_s, unit}});
}

void fillHistory(AuditLogger &audit)
{
    const QStringList outcomes{u"requested"_s, u"accepted"_s, u"confirmed"_s, u"unconfirmed"_s, u"demo"_s, QString()};
    const QStringList names{u"Front door"_s, u"Garage"_s, u"Living room lamp with a rather long name"_s,
                            u"Kitchen ceiling"_s};
    for (int i = 0; i < 30; ++i) {
        AuditRecord record;
        record.entityName = names.at(i % names.size());
        record.entityId = u"light.l%1"_s.arg(i);
        record.action = i % 3 == 0 ? u"lock.unlock"_s : u"light.turn_on"_s;
        if (!outcomes.at(i % outcomes.size()).isEmpty())
            record.outcome = outcomes.at(i % outcomes.size());
        if (i % 3 == 0)
            record.authenticated = true;
        audit.log(record);
    }
}

// A home with rooms and sensors, a found server, a test that succeeded and
// a long history, open.
void richWindow(SettingsHarness &h, const std::function<void(StoreFixture &)> &before)
{
    h.fixture.credentials.stored.serverURL = u"https://home.example.com"_s;
    h.fixture.credentials.stored.token = u"eyJhbGciOiJIUzI1NiJ9.token"_s;
    if (before)
        before(h.fixture);
    h.fixture.startSynced(
        {sensor(u"sensor.living_temperature"_s, u"Living room temperature"_s, u"temperature"_s, u"°C"_s),
         sensor(u"sensor.attic_temperature"_s, u"Attic"_s, u"temperature"_s, u"°C"_s),
         sensor(u"sensor.meter"_s, u"House meter"_s, u"power"_s, u"W"_s),
         StoreFixture::state(u"light.kitchen"_s, u"on"_s, {{u"friendly_name"_s, u"Kitchen"_s}})},
        {StoreFixture::area(u"living"_s, u"Living room"_s, {u"sensor.living_temperature"_s}),
         StoreFixture::area(u"kitchen"_s, u"Kitchen"_s, {u"light.kitchen"_s})});
    h.store().view()->setShowingSettings(true);
    fillHistory(*h.audit);
}

void afterRich(SettingsHarness &h)
{
    h.discover(1, "Home Assistant", "192.168.1.20", 8123);
    h.discover(2, "Holiday cottage", "192.168.1.77", 8123);
    h.form()->testConnection();
    h.fixture.client->answerConnectionTest(ConnectionTestResult::success(u"2026.12.1"_s));
    h.history()->setExpanded(true);
}

bool render(const Shot &shot, const QDir &output)
{
    AppTheme::instance()->setMode(shot.dark ? AppTheme::Mode::Dark : AppTheme::Mode::Light);
    SettingsHarness h;
    richWindow(h, shot.before);
    h.store().settings()->setThemeMode(shot.dark ? AppThemeMode::Dark : AppThemeMode::Light);
    h.store().settings()->setLanguage(shot.portuguese ? AppLanguage::Pt : AppLanguage::En);
    L10nBinding::instance()->refresh();
    if (!h.show()) {
        std::fprintf(stderr, "%s\n", qPrintable(h.error()));
        return false;
    }
    afterRich(h);
    if (shot.after)
        shot.after(h);
    h.settle();
    if (shot.wholeForm) {
        const qreal content = h.item(u"settingsScroller"_s)->property("contentHeight").toReal();
        h.view->resize(560, int(content) + 80);
        h.settle();
    }
    h.settle();
    const QString path = output.filePath(shot.name + u".png"_s);
    if (!h.view->grabWindow().save(path)) {
        std::fprintf(stderr, "settings_gallery: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

void openPicker(SettingsHarness &h, const QString &name)
{
    QObject *popup = h.item(name)->property("popup").value<QObject *>();
    QMetaObject::invokeMethod(popup, "open");
    h.settle();
}

AppUpdater *galleryUpdater(bool keys)
{
    static const std::unique_ptr<AppUpdater> keyed = InAppUpdateDriver::updater(true);
    static const std::unique_ptr<AppUpdater> keyless = InAppUpdateDriver::updater(false);
    return keys ? keyed.get() : keyless.get();
}

// Long enough to be cut at six lines.
const QString releaseNotes = u"What's new in 1.4.0:\n"
                             u"- The tray menu opens twice as fast on large homes.\n"
                             u"- Thermostats show their humidity beside the temperature.\n"
                             u"- Scenes can be reordered by dragging.\n"
                             u"- Fixed: the popover could open on the wrong screen.\n"
                             u"- Fixed: a locked keyring no longer hides the token field.\n"
                             u"- Brazilian Portuguese texts reviewed."_s;

// The window scrolled to the updates section over `kind`.
std::function<void(SettingsHarness &)> updates(AppUpdateStatus::Kind kind, bool keys = true)
{
    return [=](SettingsHarness &h) {
        InAppUpdate &update = *h.store().inAppUpdate();
        update.setUpdater(galleryUpdater(keys));
        InAppUpdateDriver::reach(update, kind, InAppUpdateDriver::release(u"1.4.0"_s, true, releaseNotes), 0.426);
        h.settle();
        h.item(u"settingsScroller"_s)->setProperty("contentY", h.item(u"updatesSection"_s)->y());
    };
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: settings_gallery OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "settings_gallery: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    KitSetup::prepareApplication();
    AppTheme::instance()->setReduceMotionOverride(true);

    const auto failures = [](SettingsHarness &h) {
        h.form()->setUrlInput(u"http://homeassistant.local:8123"_s);
        h.fixture.credentials.saveError = u"The system keyring is locked. Unlock it and save again."_s;
        h.form()->save();
        h.fixture.runDue();
        h.discoveryBackend->fail();
        h.desktop.setStatus(DesktopIntegration::HotKeyStatus::Unsupported);
        h.desktop.error = u"Couldn't write ~/.config/autostart/moxel.desktop: permission denied."_s;
        Q_EMIT h.desktop.launchAtLoginChanged();
    };
    // A config.json linked into another user's folder kept the saved
    // connection from being used.
    const auto refusedConfiguration = [](StoreFixture &fixture) {
        fixture.credentials.stored.failure = KeychainHelper::SaveError{
            FileError{FileError::Step::ForeignLinkTarget, u"/home/ana/.config/moxel/config.json"_s, EPERM}};
    };
    const auto saved = [](SettingsHarness &h) {
        h.form()->setShowToken(true);
        h.form()->save();
        h.fixture.runDue();
    };
    const auto picker = [&](const QString &name) {
        return [name](SettingsHarness &h) {
            auto *scroller = h.item(u"settingsScroller"_s);
            scroller->setProperty("contentY", h.item(u"preferencesSection"_s)->y());
            h.settle();
            openPicker(h, name);
        };
    };
    // Nothing to test or save: no token, an address that is not a server's.
    const auto nothingToSend = [](SettingsHarness &h) {
        h.form()->setTokenInput(QString());
        h.form()->setUrlInput(u"ftp://homeassistant.local"_s);
    };
    // Choices made, a search that failed, then the language switched over.
    const auto languageSwitched = [](SettingsHarness &h) {
        h.discoveryBackend->fail();
        h.store().settings()->setMenuBarDisplayMode(MenuBarDisplayMode::PrimaryTemperature);
        h.store().settings()->setLanguage(AppLanguage::Pt);
        h.settle();
        h.item(u"settingsScroller"_s)->setProperty("contentY", h.item(u"preferencesSection"_s)->y() - 120);
    };
    // The tooltip shows once the pointer has rested a while.
    const auto toolTip = [](SettingsHarness &h) {
        h.item(u"showTokenButton"_s)->setProperty("toolTipShown", true);
        const bool shown = QTest::qWaitFor(
            [&h] {
                const QQuickItem *tip = UiTestSupport::findItem(h.view->contentItem(), u"plainToolTipBackground"_s);
                return tip && tip->isVisible();
            },
            TestWait::ms());
        if (!shown)
            std::fprintf(stderr, "settings_gallery: the tooltip did not show\n");
    };

    // The keyboard on "Clear history", the form's last control, at the foot
    // and edge of the open history: its focus ring is drawn whole.
    const auto clearHistoryFocused = [](SettingsHarness &h) {
        h.settle();
        QQuickItem *scroller = h.item(u"settingsScroller"_s);
        scroller->setProperty("contentY",
                              scroller->property("contentHeight").toReal() - scroller->property("height").toReal());
        h.item(u"clearHistoryButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        h.settle();
    };

    QList<Shot> shots{
        {u"settings-dark-en"_s, true, false, true, {}},
        {u"settings-light-en"_s, false, false, true, {}},
        {u"settings-dark-pt"_s, true, true, true, {}},
        {u"settings-light-pt"_s, false, true, true, {}},
        {u"settings-window-dark"_s, true, false, false, saved},
        {u"settings-window-light-pt"_s, false, true, false, saved},
        {u"settings-failures-dark"_s, true, false, true, failures},
        {u"settings-failures-light-pt"_s, false, true, false, failures},
        {u"settings-unused-connection-dark"_s, true, false, false, {}, refusedConfiguration},
        {u"settings-unused-connection-light-pt"_s, false, true, false, {}, refusedConfiguration},
        {u"settings-picker-dark"_s, true, false, false, picker(u"menuBarPicker"_s)},
        {u"settings-picker-light"_s, false, false, false, picker(u"temperatureSensorPicker"_s)},
        {u"settings-nothing-to-send-dark"_s, true, false, false, nothingToSend},
        {u"settings-nothing-to-send-light"_s, false, false, false, nothingToSend},
        {u"settings-language-switched-dark"_s, true, false, false, languageSwitched},
        {u"settings-language-switched-light"_s, false, false, false, languageSwitched},
        {u"settings-tooltip-dark"_s, true, false, false, toolTip},
        {u"settings-tooltip-light-pt"_s, false, true, false, toolTip},
        {u"settings-clear-history-focus-dark"_s, true, false, false, clearHistoryFocused},
        {u"settings-clear-history-focus-light-pt"_s, false, true, false, clearHistoryFocused},
    };
    const QList<std::pair<QString, AppUpdateStatus::Kind>> statuses{
        {u"idle"_s, AppUpdateStatus::Kind::Idle},
        {u"checking"_s, AppUpdateStatus::Kind::Checking},
        {u"uptodate"_s, AppUpdateStatus::Kind::UpToDate},
        {u"available"_s, AppUpdateStatus::Kind::Available},
        {u"downloading"_s, AppUpdateStatus::Kind::Downloading},
        {u"ready"_s, AppUpdateStatus::Kind::ReadyToInstall},
        {u"installing"_s, AppUpdateStatus::Kind::Installing},
        {u"failed"_s, AppUpdateStatus::Kind::Failed},
    };
    for (const auto &[name, kind] : statuses) {
        for (const bool dark : {true, false}) {
            for (const bool portuguese : {false, true}) {
                shots.append(
                    {u"updates-%1-%2-%3"_s.arg(name, dark ? u"dark"_s : u"light"_s, portuguese ? u"pt"_s : u"en"_s),
                     dark, portuguese, false, updates(kind)});
            }
        }
    }
    shots.append({u"updates-nokeys-dark"_s, true, false, false, updates(AppUpdateStatus::Kind::Available, false)});
    shots.append({u"updates-nokeys-light-pt"_s, false, true, false, updates(AppUpdateStatus::Kind::Available, false)});
    for (const Shot &shot : shots) {
        if (!render(shot, output))
            return 1;
    }
    return 0;
}
