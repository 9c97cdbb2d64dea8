// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The popover's frame on the real store: keys, toast, confirmation dialog,
// header and banners, search button, scenes and room tabs.

#include "InAppUpdateDriver.h"
#include "PopoverHarness.h"
#include "UiTestSupport.h"
#include "model/L10n.h"
#include "store/models/RoomListModel.h"
#include "store/update/InAppUpdate.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/L10nBinding.h"
#include "ui/popover/PopoverController.h"
#include "ui/popover/PopoverRules.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Whether the item lies inside the window's area (a list builds a little
// more than it shows).
bool inView(QQuickItem *item, QQuickWindow *window)
{
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return area.intersects(QRectF(QPointF(0, 0), window->size()));
}

QJsonObject light(const QString &id, const QString &name, bool on)
{
    return StoreFixture::state(id, on ? u"on"_s : u"off"_s,
                               {{u"friendly_name"_s, name},
                                {u"supported_color_modes"_s, QJsonArray{u"brightness"_s}},
                                {u"brightness"_s, on ? 128 : 0}});
}

// Twelve lights in the Hall, every other one on.
QJsonArray twelveLights()
{
    QJsonArray states;
    for (int n = 0; n < 12; ++n)
        states.append(light(u"light.l%1"_s.arg(n), u"Lamp %1"_s.arg(n), n % 2 == 0));
    return states;
}

// A left click at `spot` of the window and what it did: the device whose
// switch it turned ("light.l4 off"), the page it opened, or nothing. A
// command it sent is answered and confirmed, as the server does.
QString whatAClickDid(PopoverHarness &popover, QPoint spot)
{
    using Operation = FakeHomeAssistantAPI::Operation;
    const int sent = popover.fixture.client->callCount(Operation::Service);
    QTest::mouseClick(popover.view.get(), Qt::LeftButton, Qt::NoModifier, spot);
    popover.settle();
    if (popover.fixture.client->callCount(Operation::Service) > sent) {
        const FakeHomeAssistantAPI::Call call = popover.fixture.client->lastCall(Operation::Service);
        const QString id = call.payload[u"entity_id"_s].toString();
        const bool on = call.service == u"turn_on"_s;
        popover.fixture.client->answerService();
        popover.store().clientDidReceiveStateUpdate(light(id, u"Lamp "_s + id.mid(7), on));
        popover.settle();
        return id + (on ? u" on"_s : u" off"_s);
    }
    const QString page = popover.store().view()->selectedDeviceForDetailId();
    if (!page.isEmpty()) {
        popover.store().view()->showDetailForDevice({});
        popover.settle();
        return u"opened "_s + page;
    }
    return u"nothing"_s;
}

// Ninety rooms of one light each, "Area 00" to "Area 89".
[[nodiscard]] bool showNinetyRooms(PopoverHarness &popover)
{
    QJsonArray states;
    QJsonArray areas;
    for (int n = 0; n < 90; ++n) {
        const QString id = u"light.l%1"_s.arg(n, 2, 10, QLatin1Char('0'));
        states.append(light(id, u"Lamp %1"_s.arg(n), false));
        areas.append(StoreFixture::area(u"area%1"_s.arg(n, 2, 10, QLatin1Char('0')),
                                        u"Area %1"_s.arg(n, 2, 10, QLatin1Char('0')), {id}));
    }
    return popover.showSynced(states, areas);
}

// Two areas of one name, "Office" upstairs (Lamp A, on or off) and
// downstairs (Lamp B, off).
[[nodiscard]] bool showTwoOffices(PopoverHarness &popover, bool lampAOn)
{
    const QJsonArray states{light(u"light.a"_s, u"Lamp A"_s, lampAOn), light(u"light.b"_s, u"Lamp B"_s, false)};
    const QJsonArray areas{StoreFixture::area(u"upstairs"_s, u"Office"_s, {u"light.a"_s}),
                           StoreFixture::area(u"downstairs"_s, u"Office"_s, {u"light.b"_s})};
    return popover.showSynced(states, areas);
}

QJsonObject scene(int n)
{
    return StoreFixture::state(u"scene.number_%1"_s.arg(n), u"scening"_s, {{u"friendly_name"_s, u"Scene %1"_s.arg(n)}});
}

ConfirmationRequest request(int *runs)
{
    return {.id = QUuid::createUuid(),
            .title = u"Unlock the front door?"_s,
            .message = u"It is late."_s,
            .confirmTitle = u"Unlock"_s,
            .action = [runs] { ++*runs; }};
}

// Every accessible object under `parent`, depth first.
void collectAccessible(QAccessibleInterface *parent, QList<QAccessibleInterface *> &all, int depth = 0)
{
    if (!parent || depth > 60)
        return;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface *child = parent->child(i);
        if (!child)
            continue;
        all.append(child);
        collectAccessible(child, all, depth + 1);
    }
}

// The colour a popup's background item shows in the window, a few pixels
// in from its left edge, where no text or icon lies.
QColor backdropOf(QQuickWindow *window, QQuickItem *background)
{
    const QImage shot = window->grabWindow();
    const QPointF point = background->mapToScene(QPointF(3, background->height() / 2));
    const qreal scale = shot.width() / qreal(window->width());
    return shot.pixelColor(int(point.x() * scale), int(point.y() * scale));
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

class PopoverViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PopoverHarness::prepareTestCase(); }

    void cleanup()
    {
        L10n::setForcedLanguage(u"en"_s);
        L10nBinding::instance()->refresh();
    }

    // The banners come and go on their own while the pointer rests on a
    // lamp's switch: every click there turns that lamp, before, while and
    // after each comes or goes. Once the pointer leaves the list, the
    // banner that is due shows.
    void bannersLeaveTheSwitchUnderARestingPointer_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("connectionBannerAtLast");
        QTest::addColumn<bool>("updateBannerAtLast");
        QTest::newRow("the connection drops and comes back") << QStringList{u"drop"_s, u"back"_s} << false << false;
        QTest::newRow("the connection drops") << QStringList{u"drop"_s} << true << false;
        QTest::newRow("a refresh connects afresh") << QStringList{u"refresh"_s, u"back"_s} << false << false;
        QTest::newRow("an update is found, downloaded, staged and installed")
            << QStringList{u"found"_s, u"downloading"_s, u"staged"_s, u"installing"_s} << false << false;
        QTest::newRow("an update is found and its download fails")
            << QStringList{u"found"_s, u"downloading"_s, u"failed"_s} << false << true;
    }

    void bannersLeaveTheSwitchUnderARestingPointer()
    {
        QFETCH(QStringList, events);
        QFETCH(bool, connectionBannerAtLast);
        QFETCH(bool, updateBannerAtLast);
        PopoverHarness popover;
        const QJsonArray states = twelveLights();
        QVERIFY2(popover.showHall(states), qPrintable(popover.error()));
        popover.store().clientDidAuthenticate(u"hall.local"_s);
        popover.settle();
        InAppUpdate &update = *popover.store().inAppUpdate();
        const std::unique_ptr<AppUpdater> updater = InAppUpdateDriver::updater(true);
        update.setUpdater(updater.get());
        const auto noUpdater = qScopeGuard([&update] { update.setUpdater(nullptr); });
        QVERIFY(!popover.isShown(u"connectionBanner"_s));

        // The pointer comes to rest on the fifth lamp's switch.
        QQuickItem *card = popover.card(u"light.l4"_s);
        QVERIFY(card && inView(card, popover.view.get()));
        QQuickItem *toggle = UiTestSupport::findItem(card, u"toggleButton"_s);
        const QRectF place = toggle->mapRectToScene(QRectF(0, 0, toggle->width(), toggle->height()));
        const QPoint spot = place.center().toPoint();
        QTest::mouseMove(popover.view.get(), spot);
        popover.settle();
        const auto turned = [&popover] {
            return popover.store().device(u"light.l4"_s)->isOn ? u"light.l4 off"_s : u"light.l4 on"_s;
        };
        QCOMPARE(whatAClickDid(popover, spot), turned());

        AppUpdater::Completion finishDownload;
        const ReleaseInfo release = InAppUpdateDriver::release(u"2.0.0"_s);
        for (const QString &event : std::as_const(events)) {
            if (event == u"drop") {
                popover.store().clientDidDisconnect();
            } else if (event == u"refresh") {
                popover.store().connectToHomeAssistant(false);
            } else if (event == u"back") {
                if (popover.fixture.client->waiting(FakeHomeAssistantAPI::Operation::States) == 0)
                    popover.store().connectToHomeAssistant(true);
                popover.fixture.completeSync(states, PopoverHarness::hallOf(states));
                popover.store().clientDidAuthenticate(u"hall.local"_s);
            } else if (event == u"found") {
                update.checkForUpdates(
                    false,
                    [&release](QObject *, std::function<void(std::optional<ReleaseInfo>)> done) { done(release); });
            } else if (event == u"downloading") {
                update.startInAppUpdate(
                    [&](const ReleaseInfo &, AppUpdater::ProgressHandler report, AppUpdater::Completion completion) {
                        report(0.4, 4, 10);
                        finishDownload = std::move(completion);
                    });
            } else if (event == u"staged") {
                finishDownload(u"/tmp/moxel-update-preview/Staged/Moxel.app"_s);
            } else if (event == u"failed") {
                finishDownload(AppUpdaterError::downloadFailed(u"Package checksum mismatch."_s));
            } else if (event == u"installing") {
                update.applyUpdateAndRestart([](const QString &) -> UpdateResult<void> { return {}; });
            }
            QCoreApplication::processEvents();
            popover.settle();
            QCOMPARE(whatAClickDid(popover, spot), turned());
            QCOMPARE(toggle->mapRectToScene(QRectF(0, 0, toggle->width(), toggle->height())), place);
        }

        // The pointer leaves the list for the footer: the banner due shows.
        QQuickItem *footer = popover.item(u"footer"_s);
        QTest::mouseMove(popover.view.get(), footer->mapToScene(QPointF(2, footer->height() / 2)).toPoint());
        popover.settle();
        QCOMPARE(popover.isShown(u"connectionBanner"_s), connectionBannerAtLast);
        QCOMPARE(popover.isShown(u"updateBanner"_s), updateBannerAtLast);
        // Whole, in the room it takes.
        QQuickItem *slot = popover.item(u"bannerSlot"_s);
        for (const QString &name : {u"connectionBanner"_s, u"updateBanner"_s}) {
            QQuickItem *banner = popover.item(name);
            if (banner->isVisible())
                QVERIFY(QRectF(0, 0, slot->width(), slot->height())
                            .contains(banner->mapRectToItem(slot, QRectF(0, 0, banner->width(), banner->height()))));
        }
    }

    // The whole popover loads on the demo store without a single warning.
    void loadsWithoutWarnings()
    {
        UiTestSupport::WarningRecorder recorder;
        {
            PopoverHarness popover;
            QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
            QCOMPARE(popover.root()->implicitWidth(), 430.0);
        }
        QCOMPARE(recorder.warnings(), QStringList());
    }

    // Each Escape undoes one layer, in order, and the last one asks the host
    // to close the popover.
    void escapeStepsBackOneLayerAtATime()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        HomeAssistantStore &store = popover.store();
        QSignalSpy closes(popover.root(), SIGNAL(closeRequested()));
        int runs = 0;
        store.view()->setSearchVisible(true);
        store.view()->setSearchQuery(u"lamp"_s);
        store.view()->showDetailForDevice(u"light.escritorio"_s);
        store.view()->setPendingConfirmation(request(&runs));
        popover.settle();

        popover.press(Qt::Key_Escape);
        QVERIFY(!store.view()->pendingConfirmation());
        QVERIFY(store.view()->isSearchVisible());
        QVERIFY(store.view()->selectedDeviceForDetail());
        QCOMPARE(runs, 0);

        popover.press(Qt::Key_Escape);
        QVERIFY(!store.view()->selectedDeviceForDetail());
        QVERIFY(popover.isShown(u"dashboardColumn"_s));
        QVERIFY(store.view()->isSearchVisible());
        QCOMPARE(store.view()->searchQuery(), u"lamp"_s);

        popover.press(Qt::Key_Escape);
        QVERIFY(!store.view()->isSearchVisible());
        QCOMPARE(store.view()->searchQuery(), QString());
        QCOMPARE(closes.count(), 0);

        popover.press(Qt::Key_Escape);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(runs, 0);
    }

    void digitKeysPickRooms_data()
    {
        QTest::addColumn<QString>("digit");
        QTest::addColumn<QString>("layer"); // what claims the keyboard
        QTest::addColumn<int>("selectedIndex"); // -1: the selection stays

        // The sample home has seven rooms, the favourites first.
        QTest::newRow("1 picks the favourites") << u"1"_s << QString() << 0;
        QTest::newRow("3 picks the third room") << u"3"_s << QString() << 2;
        QTest::newRow("7 picks the last room") << u"7"_s << QString() << 6;
        QTest::newRow("8 is beyond the rooms") << u"8"_s << QString() << -1;
        QTest::newRow("0 is no room") << u"0"_s << QString() << -1;
        QTest::newRow("a visible search field takes the digit") << u"3"_s << u"search"_s << -1;
        QTest::newRow("an open detail page keeps the room") << u"3"_s << u"detail"_s << -1;
        QTest::newRow("a pending confirmation keeps the room") << u"3"_s << u"confirmation"_s << -1;
    }

    void digitKeysPickRooms()
    {
        QFETCH(QString, digit);
        QFETCH(QString, layer);
        QFETCH(int, selectedIndex);
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        HomeAssistantStore &store = popover.store();
        QCOMPARE(store.rooms().size(), 7);
        store.view()->selectRoomById(u"cozinha"_s);
        int runs = 0;
        if (layer == u"search"_s)
            popover.click(u"searchButton"_s);
        else if (layer == u"detail"_s)
            store.view()->showDetailForDevice(u"light.escritorio"_s);
        else if (layer == u"confirmation"_s)
            store.view()->setPendingConfirmation(request(&runs));
        popover.settle();

        popover.press(Qt::Key(Qt::Key_0 + digit.toInt()), digit);

        const QString expected = selectedIndex >= 0 ? store.rooms().at(selectedIndex).id : u"cozinha"_s;
        QCOMPARE(store.view()->selectedRoomId(), expected);
        if (layer == u"search"_s)
            QCOMPARE(store.view()->searchQuery(), digit);
        QCOMPARE(runs, 0);
    }

    void popoverHeight_data()
    {
        QTest::addColumn<QVariant>("screenHeight");
        QTest::addColumn<double>("height");
        QTest::newRow("a tall screen is capped") << QVariant(1000.0) << 680.0;
        QTest::newRow("600 leaves 530") << QVariant(600.0) << 530.0;
        QTest::newRow("a short screen is raised") << QVariant(350.0) << 320.0;
        QTest::newRow("no screen") << QVariant() << 680.0;
        QTest::newRow("a screen with no height yet") << QVariant(0.0) << 680.0;
    }

    void popoverHeight()
    {
        QFETCH(QVariant, screenHeight);
        QFETCH(double, height);
        QCOMPARE(PopoverRules::popoverHeight(screenHeight), height);
    }

    void toastLooks_data()
    {
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("border");
        QTest::newRow("error") << true << u"exclamationmark.triangle.fill"_s << AppTheme::dangerRed();
        QTest::newRow("success") << false << u"checkmark.circle.fill"_s << AppTheme::greenOnline();
    }

    void toastLooks()
    {
        QFETCH(bool, isError);
        QFETCH(QString, symbol);
        QFETCH(QColor, border);
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        QVERIFY(!popover.isShown(u"toast"_s));
        // Server text is shown as it is: no markup, and a long one wraps.
        const QString text = u"<b>Kitchen</b> could not be reached because the server did not answer in time"_s;
        popover.store().view()->showToast(text, isError);
        popover.settle();

        QVERIFY(popover.isShown(u"toast"_s));
        QCOMPARE(popover.text(u"toastText"_s), text);
        QCOMPARE(popover.item(u"toastText"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(popover.item(u"toastText"_s)->property("lineCount").toInt() > 1);
        QCOMPARE(popover.item(u"toastSymbol"_s)->property("name").toString(), symbol);
        const QObject *outline = popover.item(u"toastBorder"_s)->property("border").value<QObject *>();
        const QColor drawn = outline->property("color").value<QColor>();
        QCOMPARE(drawn.rgb(), border.rgb());
        QVERIFY(qAbs(drawn.alphaF() - 0.6) < 0.01);

        popover.fixture.scheduler.advance(std::chrono::milliseconds(3500));
        popover.settle();
        QVERIFY(!popover.isShown(u"toast"_s));
    }

    // The dialog's buttons answer the request it shows, once.
    void confirmRunsOnceCancelRunsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("runs");
        QTest::newRow("confirm") << u"confirmationConfirm"_s << 1;
        QTest::newRow("cancel") << u"confirmationCancel"_s << 0;
    }

    void confirmRunsOnceCancelRunsNothing()
    {
        QFETCH(QString, button);
        QFETCH(int, runs);
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        int ran = 0;
        popover.store().view()->setPendingConfirmation(request(&ran));
        popover.settle();
        QVERIFY(popover.isShown(u"confirmationDialog"_s));
        QCOMPARE(popover.text(u"confirmationTitle"_s), u"Unlock the front door?"_s);
        QCOMPARE(popover.text(u"confirmationMessage"_s), u"It is late."_s);
        QCOMPARE(popover.text(u"confirmationConfirm"_s), u"Unlock"_s);
        QCOMPARE(popover.text(u"confirmationCancel"_s), u"Cancel"_s);

        popover.click(button);
        QCOMPARE(ran, runs);
        QVERIFY(!popover.store().view()->pendingConfirmation());
        QVERIFY(!popover.isShown(u"confirmationDialog"_s));
        // A second click lands on a closed dialog.
        popover.click(popover.item(button));
        QCOMPARE(ran, runs);
    }

    // A question whose "yes" cannot be taken back starts on "Cancel": a
    // hasty Return does no harm.
    void aDestructiveConfirmationOpensOnCancel()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        popover.store().settings()->setConfirmTurnOffAll(true);
        popover.store().requestTurnOffAllLights();
        popover.settle();
        QVERIFY(popover.store().view()->pendingConfirmation()->isDestructive);
        QVERIFY(popover.item(u"confirmationCancel"_s)->hasActiveFocus());
        const bool anyOn = popover.store().device(u"light.escritorio"_s)->isOn;
        popover.press(Qt::Key_Return);
        QVERIFY(!popover.store().view()->pendingConfirmation());
        QCOMPARE(popover.store().device(u"light.escritorio"_s)->isOn, anyOn);
    }

    // Every popup takes the theme's colours, in both themes: the room menu,
    // a card's menu, a tooltip. A tooltip stays within its width and lines
    // whatever the text.
    void popupsTakeTheThemesColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }

    void popupsTakeTheThemesColours()
    {
        QFETCH(bool, dark);
        PopoverHarness popover;
        popover.fixture.start();
        popover.store().settings()->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
        QVERIFY2(popover.show(), qPrintable(popover.error()));
        AppTheme *theme = AppTheme::instance();
        QCOMPARE(theme->isDark(), dark);
        QQuickWindow *window = popover.view.get();

        const auto checkMenu = [&](QObject *menu) {
            QVERIFY(menu && menu->property("visible").toBool());
            popover.settle();
            auto *background = menu->property("background").value<QQuickItem *>();
            QVERIFY(background);
            const QColor shown = backdropOf(window, background);
            QVERIFY2(near(shown, theme->solidBackground()),
                     qPrintable(shown.name() + u" is not "_s + theme->solidBackground().name()));
            QList<QQuickItem *> labels;
            const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                labels.append(item);
                for (QQuickItem *child : item->childItems())
                    collect(child);
            };
            collect(background->parentItem());
            int checked = 0;
            for (QQuickItem *label : labels) {
                if (label->property("textFormat").isValid() && label->isVisible() &&
                    !label->property("text").toString().isEmpty()) {
                    QCOMPARE(label->property("color").value<QColor>().name(QColor::HexArgb),
                             theme->text().name(QColor::HexArgb));
                    ++checked;
                }
            }
            QVERIFY(checked > 0);
            QMetaObject::invokeMethod(menu, "close");
            popover.settle();
        };

        popover.click(u"roomMenuButton"_s);
        checkMenu(popover.root()->findChild<QObject *>(u"roomMenu"_s));

        QQuickItem *card = popover.card(u"light.escritorio"_s);
        QVERIFY(card);
        UiTestSupport::findItem(card, u"toggleButton"_s)->forceActiveFocus();
        popover.press(Qt::Key_Menu);
        checkMenu(card->findChild<QObject *>(u"deviceMenu"_s));

        // The settings button's tooltip, then a name of ten thousand letters.
        QQuickItem *button = popover.item(u"settingsButton"_s);
        QObject *tip = nullptr;
        for (QObject *child : button->children()) {
            if (child->property("shown").isValid() && child->property("delay").isValid())
                tip = child;
        }
        QVERIFY(tip);
        tip->setProperty("delay", 0);
        tip->setProperty("shown", true);
        QQuickItem *tipBackground = nullptr;
        QTRY_VERIFY((tipBackground = UiTestSupport::findItem(window->contentItem(), u"plainToolTipBackground"_s)) &&
                    tipBackground->isVisible());
        popover.settle();
        const QColor shown = backdropOf(window, tipBackground);
        QVERIFY2(near(shown, theme->solidBackground()),
                 qPrintable(shown.name() + u" is not "_s + theme->solidBackground().name()));
        QCOMPARE(UiTestSupport::findItem(window->contentItem(), u"plainToolTipLabel"_s)
                     ->property("color")
                     .value<QColor>()
                     .name(QColor::HexArgb),
                 theme->text().name(QColor::HexArgb));

        tip->setProperty("text", QString(10000, u'W'));
        popover.settle();
        QVERIFY2(tipBackground->width() <= 280, qPrintable(QString::number(tipBackground->width())));
        QVERIFY2(tipBackground->height() <= 100, qPrintable(QString::number(tipBackground->height())));
        QVERIFY(tipBackground->height() < window->height());
    }

    // A home of many rooms: the popover is drawn with the first tabs and the
    // others follow; the selected room's tab, built or not yet, is there
    // and in view once the popover opens.
    void manyRoomsGetEveryTabAndTheSelectedOneAtOnce()
    {
        QJsonArray states;
        QJsonArray areas;
        for (int n = 0; n < 60; ++n) {
            const QString id = u"light.l%1"_s.arg(n, 2, 10, QLatin1Char('0'));
            states.append(light(id, u"Lamp %1"_s.arg(n), false));
            areas.append(StoreFixture::area(u"area%1"_s.arg(n), u"Area %1"_s.arg(n), {id}));
        }
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states, areas), qPrintable(popover.error()));
        popover.store().view()->selectRoomById(u"area58"_s);
        QVERIFY(QMetaObject::invokeMethod(popover.root(), "prepareForOpening"));
        QQuickItem *tab = popover.item(u"roomTab:area58"_s);
        QVERIFY(tab);
        QVERIFY(tab->property("selected").toBool());
        QTRY_VERIFY(popover.item(u"roomTab:area59"_s));
        popover.settle();
        // Opened again once every tab is there: the selected one comes into view.
        QVERIFY(QMetaObject::invokeMethod(popover.root(), "prepareForOpening"));
        popover.settle();
        auto *list = popover.item(u"dashboardList"_s);
        const QRectF area = tab->mapRectToItem(list, QRectF(0, 0, tab->width(), tab->height()));
        QVERIFY2(area.top() >= 0 && area.bottom() <= list->height(),
                 qPrintable(u"tab at %1..%2 of %3"_s.arg(area.top()).arg(area.bottom()).arg(list->height())));
    }

    // A home of many rooms builds the tabs the list shows and a little more;
    // the others keep their place until the list or the keyboard reaches
    // them, and the keyboard goes through all of them in order.
    void roomTabsAreBuiltAsTheyAreReached()
    {
        PopoverHarness popover;
        QVERIFY2(showNinetyRooms(popover), qPrintable(popover.error()));
        popover.settle();
        QQuickItem *grid = popover.item(u"roomGrid"_s);
        QVERIFY(grid);
        const auto tabs = [grid] {
            QList<QQuickItem *> found;
            for (QQuickItem *child : grid->childItems()) {
                if (child->objectName().startsWith(u"roomTab:"_s))
                    found.append(child);
            }
            std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
                return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
            });
            return found;
        };
        const qsizetype builtAtFirst = tabs().size();
        QVERIFY2(builtAtFirst >= PopoverRules::roomTabBatch() && builtAtFirst < 90,
                 qPrintable(QString::number(builtAtFirst)));
        QVERIFY(popover.isShown(u"unbuiltRoomRows"_s));
        // The rows not built yet keep their place: building them moves
        // nothing that follows the grid.
        QQuickItem *title = popover.item(u"devicesTitle"_s);
        const double titleBefore = title->mapToItem(grid, QPointF()).y();

        // Forward from the tab before the last one built, through it, on to
        // the first one that was not built.
        tabs().at(builtAtFirst - 2)->forceActiveFocus(Qt::TabFocusReason);
        popover.press(Qt::Key_Tab);
        QCOMPARE(popover.view->activeFocusItem(), tabs().at(builtAtFirst - 1));
        popover.press(Qt::Key_Tab);
        QVERIFY(tabs().size() > builtAtFirst);
        QCOMPARE(popover.view->activeFocusItem(), tabs().at(builtAtFirst));
        QCOMPARE(title->mapToItem(grid, QPointF()).y(), titleBefore);
        QVERIFY(!popover.isShown(u"unbuiltRoomRows"_s));
    }

    // The rooms' one tooltip follows the pointer from tab to tab: the name
    // of the tab under it, centred over that tab.
    void roomTooltipFollowsThePointer()
    {
        // Two rooms of one name: a tooltip of the same size, in another place.
        PopoverHarness popover;
        QVERIFY2(showTwoOffices(popover, false), qPrintable(popover.error()));
        for (const QString &room : {u"upstairs"_s, u"downstairs"_s}) {
            QQuickItem *tab = popover.item(u"roomTab:"_s + room);
            QVERIFY(tab);
            const QPointF centre = tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2));
            QTest::mouseMove(popover.view.get(), (centre - QPointF(3, 0)).toPoint());
            QTest::mouseMove(popover.view.get(), centre.toPoint());
            QQuickItem *tip = nullptr;
            QTRY_VERIFY((tip = UiTestSupport::findItem(popover.view->contentItem(), u"plainToolTipBackground"_s)) &&
                        tip->isVisible() &&
                        UiTestSupport::findItem(tip, u"plainToolTipLabel"_s)->property("text") ==
                            tab->property("name"));
            const double tipCentre = tip->mapToScene(QPointF(tip->width() / 2, 0)).x();
            QVERIFY2(std::abs(tipCentre - centre.x()) < 1.0,
                     qPrintable(u"tooltip at %1, tab at %2"_s.arg(tipCentre).arg(centre.x())));
        }
    }

    // Coming back with Shift+Tab from the first device card reaches the last
    // tab of all, built or not.
    void backtabFromTheGridReachesTheLastRoomTab()
    {
        PopoverHarness popover;
        QVERIFY2(showNinetyRooms(popover), qPrintable(popover.error()));
        popover.settle();
        // The first room's device; its tab is among the first built.
        popover.store().view()->selectRoomById(u"area00"_s);
        popover.settle();
        QVERIFY(popover.isShown(u"unbuiltRoomRows"_s));
        QVERIFY(QMetaObject::invokeMethod(popover.item(u"dashboardList"_s), "focusCard", Q_ARG(QVariant, 0),
                                          Q_ARG(QVariant, 0)));
        popover.settle();
        QQuickItem *focused = popover.view->activeFocusItem();
        QVERIFY(focused && focused->objectName() == u"toggleButton"_s);
        popover.press(Qt::Key_Backtab);
        QVERIFY(!popover.isShown(u"unbuiltRoomRows"_s));
        QQuickItem *last = nullptr;
        for (QQuickItem *child : popover.item(u"roomGrid"_s)->childItems()) {
            if (child->objectName().startsWith(u"roomTab:"_s) &&
                (!last || std::pair(child->y(), child->x()) > std::pair(last->y(), last->x())))
                last = child;
        }
        QVERIFY(last);
        QCOMPARE(popover.view->activeFocusItem(), last);
    }

    // Opening the popover brings the selected room's tab into view and gives
    // the keyboard to the first control.
    void openingShowsTheSelectedRoomAndFocusesTheFirstControl()
    {
        const QJsonArray states = [] {
            QJsonArray all;
            for (int n = 0; n < 40; ++n)
                all.append(light(u"light.l%1"_s.arg(n, 2, 10, QLatin1Char('0')), u"Lamp %1"_s.arg(n), true));
            return all;
        }();
        QJsonArray areas;
        for (int n = 0; n < 40; n += 4) {
            QStringList ids;
            for (int k = n; k < n + 4; ++k)
                ids.append(u"light.l%1"_s.arg(k, 2, 10, QLatin1Char('0')));
            areas.append(StoreFixture::area(u"area%1"_s.arg(n), u"Area %1"_s.arg(n), ids));
        }
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states, areas), qPrintable(popover.error()));
        popover.store().view()->selectRoomById(u"area36"_s);
        popover.settle();
        auto *list = popover.item(u"dashboardList"_s);
        QQuickItem *tab = popover.item(u"roomTab:area36"_s);
        QVERIFY(list && tab);
        // Scrolled to the end, then closed; the next opening selects
        // Favourites again.
        list->setProperty("contentY", list->property("contentHeight").toDouble());
        popover.settle();
        popover.store().toggleFavorite(u"light.l00"_s);
        popover.store().view()->selectRoomById(HARoom::favoritesId);
        popover.settle();

        QVERIFY(QMetaObject::invokeMethod(popover.root(), "prepareForOpening"));
        popover.settle();
        QQuickItem *selected = popover.item(u"roomTab:"_s + HARoom::favoritesId);
        QVERIFY(selected);
        const QRectF area = selected->mapRectToItem(list, QRectF(0, 0, selected->width(), selected->height()));
        QVERIFY2(area.top() >= 0 && area.bottom() <= list->height(),
                 qPrintable(u"tab at %1..%2 of %3"_s.arg(area.top()).arg(area.bottom()).arg(list->height())));

        QQuickItem *focused = popover.view->activeFocusItem();
        QVERIFY(focused && focused != popover.root());
        QVERIFY(focused->activeFocusOnTab());
        // The first control: nothing before it within the popover.
        QCOMPARE(popover.root()->nextItemInFocusChain(true), focused);
    }

    // Hidden things are not read out: a toast that has gone, a closed
    // dialog, the slider of a light that is off, a cleared status row.
    void hiddenItemsAreOutOfTheAccessibilityTree()
    {
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        HomeAssistantStore &store = popover.store();
        store.view()->showToast(u"Saved"_s, false);
        popover.settle();
        store.view()->dismissToast();
        int runs = 0;
        store.view()->setPendingConfirmation(request(&runs));
        popover.settle();
        store.view()->setPendingConfirmation(std::nullopt);
        store.commands().setStatus(u"light.escritorio"_s, DeviceCommandStatus::failed(u"No answer"_s));
        popover.settle();
        store.commands().setStatus(u"light.escritorio"_s, std::nullopt);
        popover.settle();
        // Animations are off in these tests: the toast goes as it is dismissed.
        QTRY_VERIFY(!popover.item(u"toast"_s)->isVisible());

        QList<QAccessibleInterface *> all;
        collectAccessible(QAccessible::queryAccessibleInterface(popover.view.get()), all);
        QVERIFY(all.size() > 20);
        QStringList hidden;
        for (QAccessibleInterface *accessible : std::as_const(all)) {
            if (accessible->state().invisible)
                hidden.append(accessible->text(QAccessible::Name));
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u" | "_s)));
    }

    // While the dialog shows, Tab goes round its buttons only; once it
    // closes, the keyboard is back in the search field it came from.
    void theDialogHoldsTheKeyboardAndGivesItBack()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        popover.click(u"searchButton"_s);
        QQuickItem *field = popover.item(u"searchField"_s);
        QVERIFY(field && field->hasActiveFocus());

        int ran = 0;
        popover.store().view()->setPendingConfirmation(request(&ran));
        popover.settle();
        QQuickItem *confirm = popover.item(u"confirmationConfirm"_s);
        QQuickItem *cancel = popover.item(u"confirmationCancel"_s);
        QVERIFY(confirm->hasActiveFocus());
        for (QQuickItem *next : {cancel, confirm, cancel}) {
            popover.press(Qt::Key_Tab);
            QVERIFY(next->hasActiveFocus());
        }
        popover.press(Qt::Key_Backtab);
        QVERIFY(confirm->hasActiveFocus());

        popover.press(Qt::Key_Escape);
        QVERIFY(!popover.store().view()->pendingConfirmation());
        QCOMPARE(ran, 0);
        QVERIFY(popover.store().view()->isSearchVisible()); // one layer at a time
        QVERIFY(field->hasActiveFocus());
        popover.type(u"x"_s);
        QCOMPARE(popover.store().view()->searchQuery(), u"x"_s);
    }

    // An answer for a request that was replaced meanwhile touches neither.
    void aLateAnswerNeverReachesANewerRequest()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        HomeAssistantStore &store = popover.store();
        int firstRuns = 0;
        int secondRuns = 0;
        const ConfirmationRequest first = request(&firstRuns);
        store.view()->setPendingConfirmation(first);
        const ConfirmationRequest second = request(&secondRuns);
        store.view()->setPendingConfirmation(second);

        for (const bool confirmed : {true, false})
            QVERIFY(!popover.controller()->answerConfirmation(QVariant::fromValue(first.id), confirmed));
        QVERIFY(!popover.controller()->answerConfirmation(QVariant(), true));
        QCOMPARE(store.view()->pendingConfirmation()->id, second.id);
        QCOMPARE(firstRuns + secondRuns, 0);

        QVERIFY(popover.controller()->answerConfirmation(QVariant::fromValue(second.id), true));
        QCOMPARE(secondRuns, 1);
        QVERIFY(!popover.controller()->answerConfirmation(QVariant::fromValue(second.id), true));
        QCOMPARE(secondRuns, 1);
        QCOMPARE(firstRuns, 0);
    }

    void headerAndBannersFollowTokenAndStatus_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("event"); // what the connection did
        QTest::addColumn<bool>("demoCard");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<bool>("greenDot");
        QTest::addColumn<QString>("status");

        QTest::newRow("no token: demo mode")
            << QString() << QString() << true << false << true << u"homeassistant.local • Demo mode"_s;
        QTest::newRow("a token of blanks counts as none")
            << u"   "_s << QString() << true << false << true << u"homeassistant.local • Demo mode"_s;
        QTest::newRow("connecting") << u"token"_s << QString() << false << true << false
                                    << u"Connecting to Home Assistant…"_s;
        QTest::newRow("connected") << u"token"_s << u"authenticated"_s << false << false << true
                                   << u"casa.lan • Connected"_s;
        QTest::newRow("token refused") << u"token"_s << u"refused"_s << false << true << false
                                       << u"Invalid or expired token"_s;
    }

    void headerAndBannersFollowTokenAndStatus()
    {
        QFETCH(QString, token);
        QFETCH(QString, event);
        QFETCH(bool, demoCard);
        QFETCH(bool, banner);
        QFETCH(bool, greenDot);
        QFETCH(QString, status);
        PopoverHarness popover;
        popover.fixture.credentials.stored.token = token;
        popover.fixture.start();
        QVERIFY2(popover.show(), qPrintable(popover.error()));
        if (event == u"authenticated"_s)
            popover.store().clientDidAuthenticate(u"casa.lan"_s);
        else if (event == u"refused"_s)
            popover.store().clientDidFailAuthentication();
        popover.settle();

        QCOMPARE(popover.isShown(u"demoCard"_s), demoCard);
        QCOMPARE(popover.isShown(u"connectionBanner"_s), banner);
        QCOMPARE(popover.text(u"statusText"_s), status);
        if (banner)
            QCOMPARE(popover.text(u"connectionBannerText"_s), status);
        const QColor dot = popover.item(u"statusDot"_s)->property("color").value<QColor>();
        QCOMPARE(dot.rgb() == AppTheme::greenOnline().rgb(), greenDot);
    }

    // The banner's and the demo card's buttons open the settings; neither
    // starts a connection.
    void connectButtonsOpenTheSettings()
    {
        PopoverHarness popover;
        popover.fixture.credentials.stored.token = u"token"_s;
        popover.fixture.start();
        QVERIFY2(popover.show(), qPrintable(popover.error()));
        popover.store().clientDidFailAuthentication();
        popover.settle();
        const int fetches = popover.fixture.client->callCount(FakeHomeAssistantAPI::Operation::States);
        popover.click(u"connectionBannerButton"_s);
        QVERIFY(popover.store().view()->isShowingSettings());
        QCOMPARE(popover.fixture.client->callCount(FakeHomeAssistantAPI::Operation::States), fetches);
    }

    // The magnifying glass shows the field (focused, the button highlighted)
    // and, pressed again, hides it and forgets the text.
    void searchButtonTogglesAndClears()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        HomeAssistantStore &store = popover.store();
        QVERIFY(popover.isShown(u"scenesSection"_s));

        popover.click(u"searchButton"_s);
        QVERIFY(store.view()->isSearchVisible());
        QVERIFY(popover.item(u"searchButton"_s)->property("isHighlighted").toBool());
        QQuickItem *field = popover.item(u"searchField"_s);
        QVERIFY(field && field->hasActiveFocus());
        QVERIFY(!popover.isShown(u"scenesSection"_s));
        popover.type(u"desk"_s);
        QCOMPARE(store.view()->searchQuery(), u"desk"_s);

        popover.click(u"clearSearchButton"_s);
        QCOMPARE(store.view()->searchQuery(), QString());
        QVERIFY(store.view()->isSearchVisible());

        // The clear button went with the text; the field kept the keys.
        popover.type(u"lamp"_s);
        QCOMPARE(store.view()->searchQuery(), u"lamp"_s);
        popover.click(u"searchButton"_s);
        QVERIFY(!store.view()->isSearchVisible());
        QCOMPARE(store.view()->searchQuery(), QString());
        QVERIFY(!popover.item(u"searchField"_s));
        QVERIFY(popover.root()->hasActiveFocus());
        QVERIFY(popover.isShown(u"scenesSection"_s));
    }

    void sceneCounts_data()
    {
        QTest::addColumn<int>("scenes");
        QTest::addColumn<int>("collapsed"); // pills shown
        QTest::addColumn<QString>("expandTitle"); // empty: no button
        QTest::newRow("4 scenes: all, no button") << 4 << 4 << QString();
        QTest::newRow("5 scenes: 4 and Show all (5)") << 5 << 4 << u"Show all (5)"_s;
        QTest::newRow("6 scenes: 4 and Show all (6)") << 6 << 4 << u"Show all (6)"_s;
    }

    void sceneCounts()
    {
        QFETCH(int, scenes);
        QFETCH(int, collapsed);
        QFETCH(QString, expandTitle);
        QJsonArray states;
        for (int n = 1; n <= scenes; ++n)
            states.append(scene(n));
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states), qPrintable(popover.error()));
        const auto shownPills = [&popover, scenes] {
            int shown = 0;
            for (int n = 1; n <= scenes; ++n)
                shown += popover.isShown(u"sceneCell:scene.number_%1"_s.arg(n)) ? 1 : 0;
            return shown;
        };
        QCOMPARE(shownPills(), collapsed);
        QCOMPARE(popover.isShown(u"expandScenesButton"_s), !expandTitle.isEmpty());
        if (expandTitle.isEmpty())
            return;
        QCOMPARE(popover.text(u"expandScenesButton"_s), expandTitle);
        popover.click(u"expandScenesButton"_s);
        QCOMPARE(shownPills(), scenes);
        QCOMPARE(popover.text(u"expandScenesButton"_s), u"Show 4"_s);
        popover.click(u"expandScenesButton"_s);
        QCOMPARE(shownPills(), collapsed);
    }

    // The caption under a pill: the command's progress or failure before
    // "Last activated".
    void sceneCaptionPriority()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        HomeAssistantStore &store = popover.store();
        const QString id = store.scenes().first().id;
        QQuickItem *cell = popover.item(u"sceneCell:"_s + id);
        const auto caption = [&popover, cell] {
            QQuickItem *label = UiTestSupport::findItem(cell, u"sceneCaption"_s);
            return label->isVisible() ? label->property("text").toString() : QString();
        };
        QCOMPARE(caption(), QString());

        popover.click(u"scenePill:"_s + id);
        QCOMPARE(store.commands().lastCommand(id)->service, u"turn_on"_s);
        store.commands().setStatus(id, DeviceCommandStatus::sending());
        popover.settle();
        QCOMPARE(caption(), u"Sending…"_s);
        store.commands().setStatus(id, DeviceCommandStatus::failed(u"Scene refused"_s));
        popover.settle();
        QCOMPARE(caption(), u"Scene refused"_s);
    }

    // "Turn off lights" is offered only while a light is on.
    void turnOffLightsAppearsWhenALightTurnsOn()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showSynced({light(u"light.desk"_s, u"Desk"_s, false), scene(1)}), qPrintable(popover.error()));
        QVERIFY(!popover.isShown(u"turnOffLightsButton"_s));
        popover.store().view()->selectRoomById(HARoom::unassignedId);
        popover.settle();
        popover.click(UiTestSupport::findItem(popover.card(u"light.desk"_s), u"toggleButton"_s));
        QVERIFY(popover.store().device(u"light.desk"_s)->isOn);
        QVERIFY(popover.isShown(u"turnOffLightsButton"_s));

        popover.click(u"turnOffLightsButton"_s);
        QVERIFY(!popover.store().device(u"light.desk"_s)->isOn);
        QVERIFY(!popover.isShown(u"turnOffLightsButton"_s));
    }

    // Two areas may share a name: the tabs compare ids.
    void roomsAreSelectedById()
    {
        PopoverHarness popover;
        QVERIFY2(showTwoOffices(popover, true), qPrintable(popover.error()));

        popover.click(u"roomTab:downstairs"_s);
        QCOMPARE(popover.store().view()->selectedRoomId(), u"downstairs"_s);
        QVERIFY(popover.item(u"roomTab:downstairs"_s)->property("selected").toBool());
        QVERIFY(!popover.item(u"roomTab:upstairs"_s)->property("selected").toBool());
        QVERIFY(popover.card(u"light.b"_s));
        QVERIFY(!popover.card(u"light.a"_s));
        QCOMPARE(popover.text(u"devicesTitle"_s), u"Lighting & Devices — \u2068Office\u2069"_s);

        // The same room again changes nothing.
        QSignalSpy selections(popover.store().view(), &ViewState::selectedRoomChanged);
        popover.click(u"roomTab:downstairs"_s);
        QCOMPARE(selections.count(), 0);
    }

    // A room tab takes Space, Return and Enter from the keyboard and reads
    // out as a button with its name and whether it is the selected room.
    void roomTabsAnswerTheKeyboardAndReadOutTheirState()
    {
        const QJsonArray states{light(u"light.a"_s, u"Lamp A"_s, true), light(u"light.b"_s, u"Lamp B"_s, false),
                                light(u"light.c"_s, u"Lamp C"_s, false)};
        const QJsonArray areas{StoreFixture::area(u"hall"_s, u"Hall"_s, {u"light.a"_s}),
                               StoreFixture::area(u"den"_s, u"Den"_s, {u"light.b"_s}),
                               StoreFixture::area(u"loft"_s, u"Loft"_s, {u"light.c"_s})};
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states, areas), qPrintable(popover.error()));
        const QList<std::pair<Qt::Key, QString>> presses{
            {Qt::Key_Space, u"hall"_s}, {Qt::Key_Return, u"den"_s}, {Qt::Key_Enter, u"loft"_s}};
        for (const auto &[key, room] : presses) {
            QQuickItem *tab = popover.item(u"roomTab:"_s + room);
            QVERIFY(tab && tab->activeFocusOnTab());
            tab->forceActiveFocus(Qt::TabFocusReason);
            popover.press(key);
            QCOMPARE(popover.store().view()->selectedRoomId(), room);
        }

        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        QAccessibleInterface *loft = QAccessible::queryAccessibleInterface(popover.item(u"roomTab:loft"_s));
        QAccessibleInterface *hall = QAccessible::queryAccessibleInterface(popover.item(u"roomTab:hall"_s));
        QVERIFY(loft && hall);
        QCOMPARE(loft->role(), QAccessible::Button);
        QCOMPARE(loft->text(QAccessible::Name), u"Loft"_s);
        QVERIFY(loft->state().selected);
        QVERIFY(!hall->state().selected);
    }

    // The room menu names the selected room and switches its devices.
    void roomMenuSwitchesTheSelectedRoom()
    {
        const QJsonArray states{light(u"light.a"_s, u"Lamp A"_s, false), light(u"light.b"_s, u"Lamp B"_s, false),
                                light(u"light.c"_s, u"Lamp C"_s, false)};
        const QJsonArray areas{StoreFixture::area(u"hall"_s, u"Hall"_s, {u"light.a"_s, u"light.b"_s}),
                               StoreFixture::area(u"den"_s, u"Den"_s, {u"light.c"_s})};
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states, areas), qPrintable(popover.error()));
        HomeAssistantStore &store = popover.store();
        popover.click(u"roomTab:hall"_s);
        // The menu is built each time it opens, and goes when it closes.
        const auto choose = [&popover](const QString &item, const QString &title) {
            popover.click(u"roomMenuButton"_s);
            QObject *menu = popover.root()->findChild<QObject *>(u"roomMenu"_s);
            QVERIFY(menu && menu->property("visible").toBool());
            QObject *entry = menu->findChild<QObject *>(item);
            QCOMPARE(entry->property("text").toString(), title);
            // The room's name is shown as it is, never as markup.
            const auto *label = entry->property("contentItem").value<QObject *>();
            QVERIFY(label);
            QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));
            QMetaObject::invokeMethod(entry, "triggered");
            popover.settle();
        };
        choose(u"roomTurnOnItem"_s, u"Turn on devices: \u2068Hall\u2069"_s);
        QVERIFY(store.device(u"light.a"_s)->isOn && store.device(u"light.b"_s)->isOn);
        QVERIFY(!store.device(u"light.c"_s)->isOn);
        choose(u"roomTurnOffItem"_s, u"Turn off devices: \u2068Hall\u2069"_s);
        QVERIFY(!store.device(u"light.a"_s)->isOn && !store.device(u"light.b"_s)->isOn);
    }

    // Every control is named for assistive technology, and Tab reaches
    // every one in view.
    void everyControlIsNamedAndReachable()
    {
        QAccessible::setActive(true);
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        popover.store().view()->showToast(u"Saved"_s, false);
        popover.store().commands().setStatus(u"light.escritorio"_s, DeviceCommandStatus::failed(u"No answer"_s));
        popover.click(u"searchButton"_s);
        const QList<QQuickItem *> controls = UiTestSupport::controls(popover.root());
        QVERIFY2(controls.size() > 20, qPrintable(QString::number(controls.size())));
        QSet<QQuickItem *> unreached;
        for (QQuickItem *control : std::as_const(controls)) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QVERIFY2(
                !accessible->text(QAccessible::Name).trimmed().isEmpty(),
                qPrintable(control->objectName() + u' ' + QString::fromLatin1(control->metaObject()->className())));
            if (inView(control, popover.view.get()))
                unreached.insert(control);
        }
        // Tab round the whole popover; the search field has the focus first.
        const QStringList unreachedNames = popover.notReachedByTab(unreached, 200);
        QVERIFY2(unreachedNames.isEmpty(), qPrintable(unreachedNames.join(u", "_s)));
        QAccessible::setActive(false);
    }

    // The popover wears the store's appearance setting.
    void themeFollowsTheStore()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        popover.store().settings()->setThemeMode(AppThemeMode::Light);
        popover.settle();
        QCOMPARE(AppTheme::instance()->mode(), AppTheme::Mode::Light);
        QVERIFY(!AppTheme::instance()->isDark());
        popover.store().settings()->setThemeMode(AppThemeMode::Dark);
        popover.settle();
        QVERIFY(AppTheme::instance()->isDark());
    }

    // Every text follows a change of language at once.
    void textsFollowTheLanguage()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        QCOMPARE(popover.text(u"devicesTitle"_s), u"Lighting & Devices — \u2068Favorites\u2069"_s);
        popover.store().settings()->setLanguage(AppLanguage::Pt);
        popover.settle();
        QCOMPARE(popover.text(u"devicesTitle"_s), u"Iluminação & Dispositivos — \u2068Favoritos\u2069"_s);
        QCOMPARE(popover.text(u"activeDevicesText"_s), u"2 dispositivos ativos"_s);
        QCOMPARE(popover.text(u"statusText"_s), u"homeassistant.local • Modo demo"_s);
    }
};

QTEST_MAIN(PopoverViewTest)
#include "tst_popoverview.moc"
