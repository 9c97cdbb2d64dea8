// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders the main popover to PNG files for a person to look at: the sample
// home in both themes and both languages, a large home, the search with its
// commands, the transient pieces (toast, update banner, a failed command,
// the confirmation dialog), the update banner over each status, and the
// popups open in both themes (the room menu, also over a room of a long
// Portuguese name and over a room of a very long name, a card's menu,
// tooltips, a tooltip over a very long name, a room of a name ten thousand
// letters long with its tooltip):
//
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 popover_gallery OUTPUT_FOLDER
//
// The store is the real one, on the test doubles of its services.

#include "InAppUpdateDriver.h"
#include "StoreFixture.h"
#include "SyntheticHome.h"
#include "TestWait.h"
#include "store/models/SceneListModel.h"
#include "store/update/InAppUpdate.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitSetup.h"
#include "ui/kit/L10nBinding.h"
#include "ui/kit/WindowFrames.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(Moxel_UIPlugin)

using namespace Qt::StringLiterals;

namespace {

void waitForFrames(QQuickView &view, int frames = 2)
{
    (void)WindowFrames::waitFor(view, frames);
}

struct Shot {
    QString name;
    bool dark = true;
    bool portuguese = false;
    // Builds the store the popover shows, and dresses it up.
    std::function<void(StoreFixture &)> prepare;
    // Changes made once the popover shows (the search field, the banner...).
    std::function<void(StoreFixture &, QQuickView &)> after;
};

QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

bool render(const Shot &shot, const QDir &output)
{
    AppTheme::instance()->setMode(shot.dark ? AppTheme::Mode::Dark : AppTheme::Mode::Light);

    StoreFixture fixture;
    shot.prepare(fixture);
    fixture.store->settings()->setThemeMode(shot.dark ? AppThemeMode::Dark : AppThemeMode::Light);
    fixture.store->settings()->setLanguage(shot.portuguese ? AppLanguage::Pt : AppLanguage::En);
    L10nBinding::instance()->refresh();

    QQuickView view;
    KitSetup::prepareEngine(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{u"store"_s, QVariant::fromValue(fixture.store.get())},
                               {u"applicationIcon"_s, QUrl::fromLocalFile(QStringLiteral(MOXEL_APPLICATION_ICON))}});
    view.setSource(QUrl(u"qrc:/Moxel/UI/MainPopoverView.qml"_s));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return false;
    }
    view.resize(430, 680);
    view.show();
    waitForFrames(view);
    if (shot.after) {
        shot.after(fixture, view);
        fixture.runDue();
        waitForFrames(view);
    }
    const QString path = output.filePath(shot.name + u".png"_s);
    if (!view.grabWindow().save(path)) {
        std::fprintf(stderr, "popover_gallery: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

void demoHome(StoreFixture &fixture)
{
    fixture.start();
}

void largeHome(StoreFixture &fixture)
{
    const SyntheticHome::Installation home = SyntheticHome::generate(400);
    fixture.startSynced(arrayOf(home.statesJson), arrayOf(home.areasJson));
    // The first area: a room with many devices.
    if (fixture.store->rooms().size() > 1)
        fixture.store->view()->setSelectedRoom(fixture.store->rooms().at(1));
}

// A home whose second room has a name of ten thousand letters, between
// rooms of everyday names.
void longRoomNameHome(StoreFixture &fixture)
{
    const QStringList names{u"Hall"_s, QString(u"Conservatory "_s).repeated(834), u"Loft"_s, u"Study"_s, u"Attic"_s,
                            u"Porch"_s};
    QJsonArray states;
    QJsonArray areas;
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QString id = u"light.lamp_%1"_s.arg(n);
        states.append(StoreFixture::state(id, n % 2 ? u"on"_s : u"off"_s,
                                          {{u"friendly_name"_s, u"Lamp %1"_s.arg(n + 1)},
                                           {u"supported_color_modes"_s, QJsonArray{u"brightness"_s}},
                                           {u"brightness"_s, n % 2 ? 200 : 0}}));
        areas.append(StoreFixture::area(u"room_%1"_s.arg(n), names.at(n), {id}));
    }
    fixture.startSynced(states, areas);
    fixture.store->view()->selectRoomById(u"room_1"_s);
}

// Through the visual tree: a list's rows are not the QObject children of
// the list.
QQuickItem *findItemUnder(QQuickItem *item, const QString &name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItemUnder(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *findItem(QQuickView &view, const QString &name)
{
    return findItemUnder(view.contentItem(), name);
}

// How many tooltips show under `item`.
int shownToolTips(const QQuickItem *item)
{
    int shown = item->objectName() == u"plainToolTipBackground"_s && item->isVisible() ? 1 : 0;
    for (const QQuickItem *child : item->childItems())
        shown += shownToolTips(child);
    return shown;
}

// Runs until `count` tooltips show: each appears once its delay is over.
void waitForToolTips(QQuickView &view, int count)
{
    if (!QTest::qWaitFor([&view, count] { return shownToolTips(view.contentItem()) >= count; }, TestWait::ms()))
        std::fprintf(stderr, "popover_gallery: %d tooltips did not show\n", count);
    waitForFrames(view);
}

// The tooltip loader directly under `owner` (PlainToolTip), shown at once
// with `text` when one is given.
void showToolTip(QQuickItem *owner, const QString &text = {})
{
    if (!owner)
        return;
    for (QObject *child : owner->children()) {
        if (!child->property("shown").isValid() || !child->property("delay").isValid())
            continue;
        child->setProperty("delay", 0);
        if (!text.isEmpty())
            child->setProperty("text", text);
        child->setProperty("shown", true);
        return;
    }
}

// A home with one device of each kind the detail page draws differently.
void detailHome(StoreFixture &fixture)
{
    const auto entity = [](const QString &id, const QString &state, const QString &name, QJsonObject attributes) {
        attributes.insert(u"friendly_name"_s, name);
        return StoreFixture::state(id, state, attributes);
    };
    const QJsonArray states{
        entity(u"light.strip"_s, u"on"_s, u"Living room LED strip"_s,
               {{u"supported_color_modes"_s, QJsonArray{u"rgb"_s, u"color_temp"_s}},
                {u"brightness"_s, 180},
                {u"rgb_color"_s, QJsonArray{255, 118, 46}},
                {u"min_color_temp_kelvin"_s, 2000},
                {u"max_color_temp_kelvin"_s, 6500},
                {u"color_temp_kelvin"_s, 2700},
                {u"effect_list"_s, QJsonArray{u"off"_s, u"Rainbow"_s, u"Candle <flicker>"_s}},
                {u"effect"_s, u"off"_s}}),
        entity(u"light.porch"_s, u"unavailable"_s, u"Porch light"_s,
               {{u"supported_color_modes"_s, QJsonArray{u"rgb"_s, u"color_temp"_s}},
                {u"min_color_temp_kelvin"_s, 2000},
                {u"max_color_temp_kelvin"_s, 6500},
                {u"effect_list"_s, QJsonArray{u"off"_s, u"Rainbow"_s}}}),
        entity(u"light.desk"_s, u"off"_s, u"Desk lamp"_s,
               {{u"supported_color_modes"_s, QJsonArray{u"color_temp"_s}},
                {u"min_color_temp_kelvin"_s, 3000},
                {u"max_color_temp_kelvin"_s, 6500}}),
        entity(u"climate.hall"_s, u"heat"_s, u"Hall thermostat"_s,
               {{u"hvac_modes"_s, QJsonArray{u"off"_s, u"heat"_s, u"cool"_s, u"auto"_s}},
                {u"temperature"_s, 21.5},
                {u"current_temperature"_s, 20.1},
                {u"target_temp_step"_s, 0.5},
                {u"min_temp"_s, 7},
                {u"max_temp"_s, 30},
                {u"fan_modes"_s, QJsonArray{u"auto"_s, u"low"_s, u"high"_s}},
                {u"fan_mode"_s, u"auto"_s}}),
        entity(u"cover.garage"_s, u"closed"_s, u"Garage door"_s,
               {{u"device_class"_s, u"garage"_s}, {u"current_position"_s, 0}}),
        entity(u"lock.front"_s, u"locked"_s, u"Front door"_s, {}),
        entity(u"sensor.outside"_s, u"12.4"_s, u"Outside temperature"_s,
               {{u"device_class"_s, u"temperature"_s}, {u"unit_of_measurement"_s, u"°C"_s}}),
    };
    QStringList ids;
    for (const QJsonValue &state : states)
        ids.append(state[u"entity_id"_s].toString());
    fixture.startSynced(states, {StoreFixture::area(u"hall"_s, u"Hall"_s, ids)});
}

// The process's updaters, one whose build carries the update keys and one
// without; the stores of the shots borrow them.
AppUpdater *keyedUpdater()
{
    static const std::unique_ptr<AppUpdater> updater = InAppUpdateDriver::updater(true);
    return updater.get();
}

AppUpdater *keylessUpdater()
{
    static const std::unique_ptr<AppUpdater> updater = InAppUpdateDriver::updater(false);
    return updater.get();
}

// The update banner over `kind`, with the release's notes, on a build with
// the update keys or without.
std::function<void(StoreFixture &, QQuickView &)> updateBanner(AppUpdateStatus::Kind kind, bool keys = true)
{
    return [=](StoreFixture &fixture, QQuickView &) {
        InAppUpdate &update = *fixture.store->inAppUpdate();
        update.setUpdater(keys ? keyedUpdater() : keylessUpdater());
        InAppUpdateDriver::reach(update, kind, InAppUpdateDriver::release(u"1.4.0"_s), 0.426);
    };
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: popover_gallery OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "popover_gallery: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    KitSetup::prepareApplication();
    AppTheme::instance()->setReduceMotionOverride(true);

    const auto search = [](const QString &query) {
        return [query](StoreFixture &fixture, QQuickView &) {
            fixture.store->view()->setSearchVisible(true);
            fixture.store->view()->setSearchQuery(query);
        };
    };
    const auto transient = [](StoreFixture &fixture, QQuickView &) {
        HomeAssistantStore &store = *fixture.store;
        store.view()->showToast(u"Couldn't reach the server: the connection timed out after 10 seconds."_s, true);
        store.commands().setStatus(u"light.escritorio"_s,
                                   DeviceCommandStatus::failed(u"The server did not confirm the change."_s));
        store.commands().setStatus(u"switch.sala_tv"_s, DeviceCommandStatus::sending());
        store.inAppUpdate()->setUpdater(keyedUpdater());
        InAppUpdateDriver::reach(*store.inAppUpdate(), AppUpdateStatus::Kind::Available,
                                 InAppUpdateDriver::release(u"1.4.0"_s));
        store.view()->selectRoomById(u"escritorio"_s);
    };
    // The end of the list: the scenes, one of them running, all shown.
    const auto scenes = [](StoreFixture &fixture, QQuickView &view) {
        HomeAssistantStore &store = *fixture.store;
        store.commands().setStatus(store.scenes().first().id, DeviceCommandStatus::sending());
        store.view()->selectRoomById(u"escritorio"_s);
        // The list knows its full height once the rows near the end exist.
        auto *list = view.rootObject()->findChild<QQuickItem *>(u"dashboardList"_s);
        for (int pass = 0; list && pass < 4; ++pass) {
            const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble() +
                               list->property("bottomMargin").toDouble() - list->height();
            list->setProperty("contentY", end);
            waitForFrames(view, 1);
        }
    };
    const auto confirmation = [](StoreFixture &fixture, QQuickView &) {
        fixture.store->settings()->setConfirmTurnOffAll(true);
        fixture.store->requestTurnOffAllLights();
    };

    const auto roomMenu = [](StoreFixture &, QQuickView &view) {
        if (QQuickItem *button = findItem(view, u"roomMenuButton"_s))
            QMetaObject::invokeMethod(button, "clicked");
        waitForFrames(view);
    };
    // The room menu over another room: one of a long Portuguese name, the
    // one of the very long name.
    const auto roomMenuOf = [roomMenu](const QString &roomId) {
        return [=](StoreFixture &fixture, QQuickView &view) {
            fixture.store->view()->selectRoomById(roomId);
            waitForFrames(view);
            roomMenu(fixture, view);
        };
    };
    const auto cardMenu = [](StoreFixture &fixture, QQuickView &view) {
        fixture.store->view()->selectRoomById(u"escritorio"_s);
        waitForFrames(view);
        // The Menu key on the card's switch, as a keyboard opens it.
        if (QQuickItem *card = findItem(view, u"deviceCard:light.escritorio"_s)) {
            if (QQuickItem *toggle = findItemUnder(card, u"toggleButton"_s)) {
                toggle->forceActiveFocus();
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
                QCoreApplication::sendEvent(&view, &down);
            }
        }
        waitForFrames(view);
    };
    const auto toolTips = [](StoreFixture &fixture, QQuickView &view) {
        fixture.store->view()->selectRoomById(u"escritorio"_s);
        waitForFrames(view);
        showToolTip(findItem(view, u"settingsButton"_s));
        QQuickItem *card = findItem(view, u"deviceCard:light.escritorio"_s);
        if (card) {
            showToolTip(findItemUnder(card, u"detailArea"_s),
                        u"🎄 Christmas Tree "_s + QString(u"with a very long name from the server "_s).repeated(40));
        }
        waitForToolTips(view, card ? 2 : 1);
    };

    // The pointer resting on the room of the long name, its tooltip shown.
    const auto longRoomName = [](StoreFixture &, QQuickView &view) {
        if (QQuickItem *tab = findItem(view, u"roomTab:room_1"_s)) {
            for (const double offset : {0.0, 2.0}) {
                const QPointF at = tab->mapToScene(QPointF(tab->width() / 2 + offset, tab->height() / 2));
                QMouseEvent move(QEvent::MouseMove, view.mapFromGlobal(view.mapToGlobal(at.toPoint())), at,
                                 view.mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&view, &move);
                waitForFrames(view, 1);
            }
            waitForToolTips(view, 1);
        }
    };

    // A device's page, scrolled down by `scroll` (0...1 of the way), with
    // the picker named `openPicker` open.
    const auto detail = [](const QString &id, double scroll = 0, const QString &openPicker = {}) {
        return [=](StoreFixture &fixture, QQuickView &view) {
            fixture.store->view()->showDetailForDevice(id);
            if (id == u"light.strip"_s)
                fixture.store->commands().setStatus(
                    id, DeviceCommandStatus::failed(u"The server did not confirm the change."_s));
            waitForFrames(view, 1);
            if (auto *flick = view.rootObject()->findChild<QQuickItem *>(u"detailScroll"_s)) {
                const double end = flick->property("contentHeight").toDouble() - flick->height();
                flick->setProperty("contentY", std::max(0.0, end * scroll));
            }
            waitForFrames(view, 1);
            if (!openPicker.isEmpty()) {
                if (auto *picker = view.rootObject()->findChild<QQuickItem *>(openPicker)) {
                    if (auto *popup = picker->property("popup").value<QObject *>())
                        QMetaObject::invokeMethod(popup, "open");
                }
            }
        };
    };

    QList<Shot> shots{
        {u"popover-dark-en"_s, true, false, demoHome, {}},
        {u"popover-light-en"_s, false, false, demoHome, {}},
        {u"popover-dark-pt"_s, true, true, demoHome, {}},
        {u"popover-light-pt"_s, false, true, demoHome, {}},
        {u"popover-many-dark"_s, true, false, largeHome, {}},
        {u"popover-many-light-pt"_s, false, true, largeHome, {}},
        {u"popover-search-dark"_s, true, false, demoHome, search(u"light 50"_s)},
        {u"popover-search-light-pt"_s, false, true, demoHome, search(u"sala 40"_s)},
        {u"popover-search-many-dark"_s, true, false, largeHome, search(u"light"_s)},
        {u"popover-transient-dark"_s, true, false, demoHome, transient},
        {u"popover-transient-light-pt"_s, false, true, demoHome, transient},
        {u"popover-confirm-dark"_s, true, false, demoHome, confirmation},
        {u"popover-confirm-light"_s, false, false, demoHome, confirmation},
        {u"popover-roommenu-dark"_s, true, false, demoHome, roomMenu},
        {u"popover-roommenu-light"_s, false, false, demoHome, roomMenu},
        {u"popover-roommenu-service-dark-pt"_s, true, true, demoHome, roomMenuOf(u"area_de_servico"_s)},
        {u"popover-roommenu-service-light-pt"_s, false, true, demoHome, roomMenuOf(u"area_de_servico"_s)},
        {u"popover-roommenu-longname-dark"_s, true, false, longRoomNameHome, roomMenuOf(u"room_1"_s)},
        {u"popover-roommenu-longname-light-pt"_s, false, true, longRoomNameHome, roomMenuOf(u"room_1"_s)},
        {u"popover-cardmenu-dark"_s, true, false, demoHome, cardMenu},
        {u"popover-cardmenu-light-pt"_s, false, true, demoHome, cardMenu},
        {u"popover-tooltips-dark"_s, true, false, demoHome, toolTips},
        {u"popover-tooltips-light"_s, false, false, demoHome, toolTips},
        {u"popover-scenes-light"_s, false, false, largeHome, scenes},
        {u"popover-longname-dark"_s, true, false, longRoomNameHome, longRoomName},
        {u"popover-longname-light"_s, false, false, longRoomNameHome, longRoomName},
    };
    const QList<std::pair<QString, QString>> pages{
        {u"colour"_s, u"light.strip"_s},      {u"white"_s, u"light.desk"_s}, {u"climate"_s, u"climate.hall"_s},
        {u"cover"_s, u"cover.garage"_s},      {u"lock"_s, u"lock.front"_s},  {u"sensor"_s, u"sensor.outside"_s},
        {u"unavailable"_s, u"light.porch"_s},
    };
    for (const auto &[name, id] : pages) {
        for (const bool dark : {true, false}) {
            for (const bool portuguese : {false, true}) {
                shots.append(
                    {u"detail-%1-%2-%3"_s.arg(name, dark ? u"dark"_s : u"light"_s, portuguese ? u"pt"_s : u"en"_s),
                     dark, portuguese, detailHome, detail(id)});
            }
        }
    }
    for (const bool dark : {true, false}) {
        const QString theme = dark ? u"dark"_s : u"light"_s;
        shots.append({u"detail-colour-end-"_s + theme, dark, false, detailHome, detail(u"light.strip"_s, 1.0)});
        shots.append({u"detail-colour-effects-"_s + theme, dark, false, detailHome,
                      detail(u"light.strip"_s, 1.0, u"detailEffectPicker"_s)});
        shots.append({u"detail-climate-fans-"_s + theme, dark, !dark, detailHome,
                      detail(u"climate.hall"_s, 1.0, u"detailFanPicker"_s)});
        // A command failed: its error toast over the page, scrolled down so
        // far that the retry sits at the top.
        shots.append({u"detail-failed-toast-"_s + theme, dark, false, detailHome,
                      [open = detail(u"light.strip"_s)](StoreFixture &fixture, QQuickView &view) {
                          open(fixture, view);
                          auto *flick = view.rootObject()->findChild<QQuickItem *>(u"detailScroll"_s);
                          auto *retry = view.rootObject()->findChild<QQuickItem *>(u"detailRetryButton"_s);
                          if (flick && retry) {
                              auto *content = flick->property("contentItem").value<QQuickItem *>();
                              flick->setProperty("contentY", retry->mapToItem(content, QPointF(0, 0)).y() - 20);
                          }
                          fixture.store->view()->showToast(
                              u"Couldn't reach the server: the connection timed out after 10 seconds."_s, true);
                          waitForFrames(view, 1);
                      }});
    }
    const QList<std::pair<QString, AppUpdateStatus::Kind>> banners{
        {u"available"_s, AppUpdateStatus::Kind::Available},
        {u"downloading"_s, AppUpdateStatus::Kind::Downloading},
        {u"ready"_s, AppUpdateStatus::Kind::ReadyToInstall},
        {u"failed"_s, AppUpdateStatus::Kind::Failed},
    };
    for (const auto &[name, kind] : banners) {
        for (const bool dark : {true, false}) {
            for (const bool portuguese : {false, true}) {
                shots.append(
                    {u"update-%1-%2-%3"_s.arg(name, dark ? u"dark"_s : u"light"_s, portuguese ? u"pt"_s : u"en"_s),
                     dark, portuguese, demoHome, updateBanner(kind)});
            }
        }
    }
    shots.append({u"update-available-nokeys-dark"_s, true, false, demoHome,
                  updateBanner(AppUpdateStatus::Kind::Available, false)});
    shots.append({u"update-available-nokeys-light-pt"_s, false, true, demoHome,
                  updateBanner(AppUpdateStatus::Kind::Available, false)});
    for (const Shot &shot : shots) {
        if (!render(shot, output))
            return 1;
    }
    return 0;
}
