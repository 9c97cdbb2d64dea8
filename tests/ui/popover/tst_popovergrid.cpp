// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The device grid on the real store: rows that stay in place, the cards'
// slider, heights, status and menu, and dragging a slider.

#include "PopoverHarness.h"
#include "UiTestSupport.h"
#include "store/models/DeviceListModel.h"
#include "store/models/FilteredDeviceModel.h"
#include "ui/kit/AppTheme.h"
#include "ui/popover/DeviceGridModel.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject dimmer(const QString &id, const QString &name, bool on, int brightness = 128)
{
    QJsonObject attributes{{u"friendly_name"_s, name}, {u"supported_color_modes"_s, QJsonArray{u"brightness"_s}}};
    if (on)
        attributes.insert(u"brightness"_s, brightness);
    return StoreFixture::state(id, on ? u"on"_s : u"off"_s, attributes);
}

QJsonObject entity(const QString &id, const QString &state, const QString &name, const QJsonObject &more = {})
{
    QJsonObject attributes = more;
    attributes.insert(u"friendly_name"_s, name);
    return StoreFixture::state(id, state, attributes);
}

QQuickItem *child(QQuickItem *card, const QString &name)
{
    return card ? UiTestSupport::findItem(card, name) : nullptr;
}

// The device whose card holds `item`, or "" outside the cards.
QString cardOf(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->objectName().startsWith(u"deviceCard:"_s))
            return at->objectName().mid(11);
    }
    return {};
}

// A hall of `count` dimmable lights, named so they sort as they are numbered.
QJsonArray lamps(int count)
{
    QJsonArray states;
    for (int n = 0; n < count; ++n)
        states.append(dimmer(u"light.l%1"_s.arg(n, 2, 10, QLatin1Char('0')),
                             u"Lamp %1"_s.arg(n, 2, 10, QLatin1Char('0')), n % 3 != 1));
    return states;
}

QString lamp(int n)
{
    return u"light.l%1"_s.arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

class PopoverGridTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PopoverHarness::prepareTestCase(); }

    // The rows model stays consistent while the list it pairs changes in
    // every way, and one device's change touches one cell of one row.
    void gridRowsStayInPlace()
    {
        StoreFixture fixture;
        QJsonArray states;
        for (int n = 0; n < 7; ++n)
            states.append(dimmer(u"light.l%1"_s.arg(n), u"Lamp %1"_s.arg(n), n % 2 == 0));
        HomeAssistantStore &store = fixture.startSynced(states, PopoverHarness::hallOf(states));
        store.view()->selectRoomById(u"hall"_s);
        DeviceGridModel grid;
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.setSourceModel(store.filteredDeviceModel());
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.deviceCount(), 7);
        QCOMPARE(grid.index(3).data(DeviceGridModel::SecondRole), QVariant());

        QSignalSpy changes(&grid, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&grid, &QAbstractItemModel::modelReset);
        QSignalSpy removals(&grid, &QAbstractItemModel::rowsRemoved);
        store.setBrightness(u"light.l2"_s, 30);
        // The edit and its command's status: each touches that one cell.
        QVERIFY(!changes.isEmpty());
        for (const QList<QVariant> &change : std::as_const(changes)) {
            QCOMPARE(change.at(0).toModelIndex().row(), 1);
            QCOMPARE(change.at(1).toModelIndex().row(), 1);
            QCOMPARE(change.at(2).value<QList<int>>(), QList<int>{DeviceGridModel::FirstRole});
        }
        QCOMPARE(grid.index(1).data(DeviceGridModel::FirstRole).value<DeviceCardCell>().brightness, 30.0);

        // A search narrows the list: rows go from the end, the rest show
        // their new devices; nothing is reset.
        store.view()->setSearchQuery(u"Lamp 6"_s);
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.index(0).data(DeviceGridModel::FirstRole).value<DeviceCardCell>().id, u"light.l6"_s);
        store.view()->setSearchQuery({});
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(resets.count(), 0);
        QVERIFY(removals.count() > 0);
    }

    // Tab goes through the cards in reading order, from the room tabs down,
    // however the list was scrolled and its rows built meanwhile.
    void tabFollowsReadingOrderWhateverWasScrolled()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showHall(lamps(40)), qPrintable(popover.error()));
        auto *list = popover.item(u"dashboardList"_s);
        QVERIFY(list);
        for (int pass = 0; pass < 4; ++pass) {
            list->setProperty("contentY", list->property("contentHeight").toDouble());
            popover.settle();
        }
        list->setProperty("contentY", list->property("originY").toDouble() - list->property("topMargin").toDouble());
        popover.settle();
        // The keyboard on the search button's neighbour above the grid, the
        // selected room's tab, which a reader reaches before the cards.
        popover.item(u"roomTab:hall"_s)->forceActiveFocus(Qt::TabFocusReason);
        QStringList order;
        for (int presses = 0; presses < 80 && order.size() < 12; ++presses) {
            // Through the window, as a keyboard does: shortcuts see it first.
            QTest::keyClick(popover.view.get(), Qt::Key_Tab);
            popover.settle();
            QQuickItem *focused = popover.view->activeFocusItem();
            if (focused && focused->objectName() == u"toggleButton"_s)
                order.append(cardOf(focused));
        }
        QStringList expected;
        for (int n = 0; n < 12; ++n)
            expected.append(lamp(n));
        QCOMPARE(order, expected);

        // And back with Shift+Tab, card by card.
        QStringList back;
        for (int presses = 0; presses < 80 && back.size() < 11; ++presses) {
            QTest::keyClick(popover.view.get(), Qt::Key_Backtab);
            popover.settle();
            QQuickItem *focused = popover.view->activeFocusItem();
            if (focused && focused->objectName() == u"toggleButton"_s)
                back.append(cardOf(focused));
        }
        QStringList expectedBack;
        for (int n = 10; n >= 0; --n)
            expectedBack.append(lamp(n));
        QCOMPARE(back, expectedBack);
    }

    // The arrow keys move between the cards of the grid.
    void arrowKeysMoveBetweenCards()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showHall(lamps(10)), qPrintable(popover.error()));
        child(popover.card(lamp(0)), u"toggleButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        const auto focusedCard = [&popover] { return cardOf(popover.view->activeFocusItem()); };
        popover.press(Qt::Key_Right);
        QCOMPARE(focusedCard(), lamp(1));
        popover.press(Qt::Key_Down);
        QCOMPARE(focusedCard(), lamp(3));
        popover.press(Qt::Key_Left);
        QCOMPARE(focusedCard(), lamp(2));
        popover.press(Qt::Key_Left); // the edge: stays
        QCOMPARE(focusedCard(), lamp(2));
        for (int n = 0; n < 6; ++n)
            popover.press(Qt::Key_Down);
        QCOMPARE(focusedCard(), lamp(8));
        popover.press(Qt::Key_Up);
        QCOMPARE(focusedCard(), lamp(6));
    }

    // A screen reader hears whether a device is on, and which device each
    // slider dims.
    void theToggleIsCheckableAndSlidersAreNamed()
    {
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        PopoverHarness popover;
        QVERIFY2(popover.showHall({dimmer(u"light.a"_s, u"Desk"_s, true), dimmer(u"light.b"_s, u"Sofa"_s, false)}),
                 qPrintable(popover.error()));
        for (const auto &[id, on] : {std::pair{u"light.a"_s, true}, std::pair{u"light.b"_s, false}}) {
            QAccessibleInterface *toggle =
                QAccessible::queryAccessibleInterface(child(popover.card(id), u"toggleButton"_s));
            QVERIFY(toggle);
            QVERIFY(toggle->state().checkable);
            QCOMPARE(bool(toggle->state().checked), on);
        }
        popover.store().toggleDevice(u"light.b"_s);
        popover.settle();
        QVERIFY(QAccessible::queryAccessibleInterface(child(popover.card(u"light.b"_s), u"toggleButton"_s))
                    ->state()
                    .checked);
        QAccessibleInterface *slider =
            QAccessible::queryAccessibleInterface(child(popover.card(u"light.a"_s), u"brightnessSlider"_s));
        QVERIFY(slider);
        QCOMPARE(slider->text(QAccessible::Name), u"Brightness of \u2068Desk\u2069"_s);
    }

    void sliderShowsForDimmableLightsThatAreOn_data()
    {
        QTest::addColumn<QJsonObject>("state");
        QTest::addColumn<bool>("slider");
        QTest::newRow("dimmable light on") << dimmer(u"light.a"_s, u"A"_s, true) << true;
        QTest::newRow("dimmable light off") << dimmer(u"light.a"_s, u"A"_s, false) << false;
        QTest::newRow("light without brightness")
            << entity(u"light.a"_s, u"on"_s, u"A"_s, {{u"supported_color_modes"_s, QJsonArray{u"onoff"_s}}}) << false;
        QTest::newRow("unavailable light") << entity(u"light.a"_s, u"unavailable"_s, u"A"_s) << false;
        QTest::newRow("switch on") << entity(u"switch.a"_s, u"on"_s, u"A"_s) << false;
        QTest::newRow("cover opening") << entity(u"cover.a"_s, u"opening"_s, u"A"_s) << false;
        QTest::newRow("temperature sensor")
            << entity(u"sensor.a"_s, u"21.5"_s, u"A"_s,
                      {{u"device_class"_s, u"temperature"_s}, {u"unit_of_measurement"_s, u"°C"_s}})
            << false;
    }

    // The slider, and the card's minimum height that goes with it.
    void sliderShowsForDimmableLightsThatAreOn()
    {
        QFETCH(QJsonObject, state);
        QFETCH(bool, slider);
        PopoverHarness popover;
        QVERIFY2(popover.showHall({state}), qPrintable(popover.error()));
        QQuickItem *card = popover.card(state[u"entity_id"_s].toString());
        QVERIFY(card);
        // A card that never showed its slider has not built it.
        const QQuickItem *shownSlider = child(card, u"brightnessSlider"_s);
        QCOMPARE(shownSlider && shownSlider->isVisible(), slider);
        QVERIFY(card->height() >= (slider ? 84.0 : 56.0));
        if (!slider)
            QVERIFY(card->implicitHeight() < 84.0);
    }

    // A sensor: nothing to switch, no hint, but still a favourite item.
    void readOnlyDevicesOfferNoToggle()
    {
        const QJsonObject sensor = entity(u"sensor.t"_s, u"21.5"_s, u"Hall temperature"_s,
                                          {{u"device_class"_s, u"temperature"_s}, {u"unit_of_measurement"_s, u"°C"_s}});
        PopoverHarness popover;
        QVERIFY2(popover.showHall({sensor}), qPrintable(popover.error()));
        QQuickItem *card = popover.card(u"sensor.t"_s);
        QVERIFY(!child(card, u"toggleButton"_s)->isEnabled());
        QCOMPARE(card->property("cell").value<DeviceCardCell>().accessibilityHint, QString());
        QVERIFY(QMetaObject::invokeMethod(card, "openMenu", Q_ARG(QVariant, 10), Q_ARG(QVariant, 10)));
        QObject *menu = card->findChild<QObject *>(u"deviceMenu"_s);
        QVERIFY(menu->property("visible").toBool());
        QVERIFY(!menu->findChild<QObject *>(u"menuPower"_s)->property("visible").toBool());
        QVERIFY(menu->findChild<QObject *>(u"menuFavorite"_s)->property("visible").toBool());
    }

    void contextMenu_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("power");
        QTest::addColumn<bool>("webPage");
        QTest::newRow("on, with a server page") << true << u"http://casa.lan:8123"_s << u"Turn off / close"_s << true;
        QTest::newRow("off, with a server page") << false << u"https://ha.example.org"_s << u"Turn on / open"_s << true;
        QTest::newRow("a server address that is no web page")
            << true << u"file:///etc"_s << u"Turn off / close"_s << false;
    }

    // The card's context menu, opened from the keyboard (the Menu key).
    void contextMenu()
    {
        QFETCH(bool, on);
        QFETCH(QString, server);
        QFETCH(QString, power);
        QFETCH(bool, webPage);
        PopoverHarness popover;
        popover.fixture.credentials.stored.serverURL = server;
        QVERIFY2(popover.showHall({dimmer(u"light.a"_s, u"Desk"_s, on)}), qPrintable(popover.error()));
        QQuickItem *card = popover.card(u"light.a"_s);
        // The menu is built each time it opens, and goes when it closes.
        const auto openMenu = [&popover, card]() -> QObject * {
            child(card, u"toggleButton"_s)->forceActiveFocus();
            popover.press(Qt::Key_Menu);
            QObject *menu = card->findChild<QObject *>(u"deviceMenu"_s);
            return menu && menu->property("visible").toBool() ? menu : nullptr;
        };
        const auto itemOf = [](QObject *menu, const QString &name) { return menu->findChild<QObject *>(name); };

        QObject *menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(itemOf(menu, u"menuPower"_s)->property("text").toString(), power);
        // A light with brightness alone starts as no favourite.
        QCOMPARE(itemOf(menu, u"menuFavorite"_s)->property("text").toString(), u"Add to favorites"_s);
        QCOMPARE(itemOf(menu, u"menuWebPage"_s)->property("visible").toBool(), webPage);

        QMetaObject::invokeMethod(itemOf(menu, u"menuFavorite"_s), "triggered");
        popover.settle();
        QVERIFY(popover.store().device(u"light.a"_s)->isFavorite);
        menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(itemOf(menu, u"menuFavorite"_s)->property("text").toString(), u"Remove from favorites"_s);
        if (webPage) {
            QMetaObject::invokeMethod(itemOf(menu, u"menuWebPage"_s), "triggered");
            QCOMPARE(popover.fixture.opener.opened, QList<QUrl>{QUrl(server + u"/config/entities"_s)});
            popover.settle();
            menu = openMenu();
            QVERIFY(menu);
        }
        QMetaObject::invokeMethod(itemOf(menu, u"menuPower"_s), "triggered");
        popover.settle();
        QCOMPARE(popover.store().device(u"light.a"_s)->isOn, !on);
    }

    // A failed command shows its message and the retry button; a command on
    // its way shows only its progress.
    void commandStatusRow()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showHall({dimmer(u"light.a"_s, u"Desk"_s, true)}), qPrintable(popover.error()));
        QQuickItem *card = popover.card(u"light.a"_s);
        QVERIFY(!child(card, u"commandStatusRow"_s)->isVisible());

        popover.store().commands().setStatus(u"light.a"_s, DeviceCommandStatus::failed(u"Desk did not answer"_s));
        popover.settle();
        QVERIFY(child(card, u"commandStatusRow"_s)->isVisible());
        QCOMPARE(child(card, u"commandStatusText"_s)->property("text").toString(), u"Desk did not answer"_s);
        QVERIFY(child(card, u"retryButton"_s)->isVisible());

        popover.store().commands().setStatus(u"light.a"_s, DeviceCommandStatus::sending());
        popover.settle();
        QCOMPARE(child(card, u"commandStatusText"_s)->property("text").toString(), u"Sending…"_s);
        QVERIFY(!child(card, u"retryButton"_s)->isVisible());
        QCOMPARE(popover.card(u"light.a"_s), card);
    }

    // The regression test for rebuilding: a drag reaches the store with every
    // move, and the card under the pointer is the same item all along.
    void draggingASliderKeepsItsCard()
    {
        const QJsonArray states{dimmer(u"light.a"_s, u"Desk"_s, true, 128), dimmer(u"light.b"_s, u"Shelf"_s, true),
                                dimmer(u"light.c"_s, u"Floor"_s, false)};
        PopoverHarness popover;
        QVERIFY2(popover.showHall(states), qPrintable(popover.error()));
        QPointer<QQuickItem> card = popover.card(u"light.a"_s);
        QPointer<QQuickItem> neighbour = popover.card(u"light.b"_s);
        QPointer<QQuickItem> row = card->parentItem();
        QQuickItem *slider = child(card, u"brightnessSlider"_s);
        const auto at = [slider](double fraction) {
            return slider->mapToScene(QPointF(slider->width() * fraction, slider->height() / 2)).toPoint();
        };

        QTest::mousePress(popover.view.get(), Qt::LeftButton, Qt::NoModifier, at(0.5));
        popover.settle();
        QCOMPARE(popover.store().device(u"light.a"_s)->brightnessPct, 50.0);
        for (const double fraction : {0.6, 0.7, 0.8}) {
            QTest::mouseMove(popover.view.get(), at(fraction));
            popover.settle();
            QCOMPARE(popover.store().device(u"light.a"_s)->brightnessPct, std::round(fraction * 100));
            QVERIFY(slider->property("isDragging").toBool());
        }
        // A live update of another light meanwhile changes nothing here.
        popover.store().clientDidReceiveStateUpdate(dimmer(u"light.b"_s, u"Shelf"_s, true, 20));
        popover.fixture.scheduler.advance(std::chrono::milliseconds(50));
        popover.settle();
        QTest::mouseRelease(popover.view.get(), Qt::LeftButton, Qt::NoModifier, at(0.8));
        popover.settle();

        QVERIFY(card && neighbour && row);
        QCOMPARE(popover.card(u"light.a"_s), card.data());
        QCOMPARE(popover.card(u"light.b"_s), neighbour.data());
        QCOMPARE(card->parentItem(), row.data());
        QCOMPARE(slider->property("percentage").toDouble(), 80.0);
        QVERIFY(!slider->property("isDragging").toBool());
        QCOMPARE(popover.store().device(u"light.b"_s)->brightnessPct, 20 / 255.0 * 100);
    }

    // Down to 0 the light goes off and its slider goes away under the
    // pointer; the press ends cleanly and the card lives on.
    void draggingToZeroTurnsTheLightOff()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showHall({dimmer(u"light.a"_s, u"Desk"_s, true)}), qPrintable(popover.error()));
        QPointer<QQuickItem> card = popover.card(u"light.a"_s);
        QQuickItem *slider = child(card, u"brightnessSlider"_s);
        const QPoint middle = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2)).toPoint();
        const QPoint beyondLeft = slider->mapToScene(QPointF(-30, slider->height() / 2)).toPoint();

        QTest::mousePress(popover.view.get(), Qt::LeftButton, Qt::NoModifier, middle);
        QTest::mouseMove(popover.view.get(), beyondLeft);
        popover.settle();
        QVERIFY(!popover.store().device(u"light.a"_s)->isOn);
        QCOMPARE(popover.store().device(u"light.a"_s)->brightnessPct, 0.0);
        QVERIFY(!slider->isVisible());
        QTest::mouseMove(popover.view.get(), beyondLeft - QPoint(10, 0));
        QTest::mouseRelease(popover.view.get(), Qt::LeftButton, Qt::NoModifier, beyondLeft);
        popover.settle();
        QVERIFY(card);
        QCOMPARE(popover.card(u"light.a"_s), card.data());
        QVERIFY(card->implicitHeight() < 84.0);
    }

    // With motion on, a card switched while the popover is closed takes its
    // new colours at once: no animation runs where nobody sees it.
    void aClosedPopoverSwitchesColoursAtOnce()
    {
        AppTheme::instance()->setReduceMotionOverride(false);
        const auto restore = qScopeGuard([] { AppTheme::instance()->setReduceMotionOverride(true); });
        PopoverHarness popover;
        QVERIFY2(popover.showHall({dimmer(u"light.a"_s, u"Desk"_s, false)}), qPrintable(popover.error()));
        QPointer<QQuickItem> card = popover.card(u"light.a"_s);
        QVERIFY(card);
        const QColor offFill = card->property("fill").value<QColor>();

        popover.view->hide();
        popover.store().toggleDevice(u"light.a"_s);
        QCoreApplication::processEvents(); // a hidden window draws no frame to wait for
        QVERIFY(popover.store().device(u"light.a"_s)->isOn);
        const QColor onFill = card->property("fill").value<QColor>();
        QVERIFY(onFill != offFill);
        TestWait::nothingArrivesWithin();
        QCOMPARE(card->property("fill").value<QColor>(), onFill);
    }

    // A live update of one device redraws its card; no card is built anew.
    void aLiveUpdateChangesOneCard()
    {
        QJsonArray states;
        for (int n = 0; n < 6; ++n)
            states.append(dimmer(u"light.l%1"_s.arg(n), u"Lamp %1"_s.arg(n), true, 100));
        PopoverHarness popover;
        QVERIFY2(popover.showHall(states), qPrintable(popover.error()));
        QList<QPointer<QQuickItem>> cards;
        for (int n = 0; n < 6; ++n)
            cards.append(popover.card(u"light.l%1"_s.arg(n)));

        popover.store().clientDidReceiveStateUpdate(dimmer(u"light.l3"_s, u"Lamp 3"_s, false));
        popover.fixture.scheduler.advance(std::chrono::milliseconds(50));
        popover.settle();

        for (int n = 0; n < 6; ++n)
            QCOMPARE(popover.card(u"light.l%1"_s.arg(n)), cards.at(n).data());
        QCOMPARE(child(cards.at(3), u"deviceStatusLine"_s)->property("text").toString(), u"Off"_s);
        QVERIFY(!child(cards.at(3), u"brightnessSlider"_s)->isVisible());
    }

    // The icon switches the device; the name and the chevron open its page.
    void cardButtons()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showHall({dimmer(u"light.a"_s, u"Desk"_s, false)}), qPrintable(popover.error()));
        QQuickItem *card = popover.card(u"light.a"_s);
        popover.click(child(card, u"toggleButton"_s));
        QVERIFY(popover.store().device(u"light.a"_s)->isOn);
        popover.click(child(card, u"chevronButton"_s));
        QCOMPARE(popover.store().view()->selectedDeviceForDetailId(), u"light.a"_s);
        popover.press(Qt::Key_Escape);
        popover.click(child(popover.card(u"light.a"_s), u"detailArea"_s));
        QCOMPARE(popover.store().view()->selectedDeviceForDetailId(), u"light.a"_s);
    }

    // Server names are shown as they are, never as markup.
    void namesArePlainText()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showHall({dimmer(u"light.a"_s, u"<img src=\"http://x/y.png\"><b>Desk</b>"_s, true)}),
                 qPrintable(popover.error()));
        QQuickItem *name = child(popover.card(u"light.a"_s), u"deviceName"_s);
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(name->property("text").toString(), u"<img src=\"http://x/y.png\"><b>Desk</b>"_s);

        // Hovering the name shows it whole in a tooltip, as it is too.
        QQuickItem *area = child(popover.card(u"light.a"_s), u"detailArea"_s);
        QVERIFY(area);
        const QPoint centre = area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
        QTest::mouseMove(popover.view.get(), centre - QPoint(5, 0));
        QTest::mouseMove(popover.view.get(), centre);
        QTRY_VERIFY(area->property("hovered").toBool());
        QQuickItem *tip = nullptr;
        QTRY_VERIFY((tip = UiTestSupport::findItem(popover.view->contentItem(), u"plainToolTipLabel"_s)));
        QCOMPARE(tip->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(tip->property("text").toString(), u"<img src=\"http://x/y.png\"><b>Desk</b>"_s);
    }
};

QTEST_MAIN(PopoverGridTest)
#include "tst_popovergrid.moc"
