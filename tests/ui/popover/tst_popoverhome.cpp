// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The popover as someone meets it without a pointer: on the real sample home
// (444 entities, eleven rooms) and on a home of 5,000 entities, the room
// tabs built as the list reaches them, with key events delivered as the
// window system delivers them (shortcuts first). Tab and Shift+Tab go
// through every block in reading order, and every switch tells a screen
// reader its state from the start.

#include "PopoverHarness.h"
#include "SyntheticHome.h"
#include "TestData.h"
#include "UiTestSupport.h"
#include "ui/kit/TabKeys.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QQuickItem>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// The area of `areas` that holds `entityId`.
QString areaOf(const QJsonArray &areas, const QString &entityId)
{
    for (const QJsonValue &area : areas) {
        if (area[u"entities"_s].toArray().contains(entityId))
            return area[u"id"_s].toString();
    }
    return {};
}

// The area of `areas` with the fewest entities, but at least one.
QString smallestArea(const QJsonArray &areas)
{
    QString smallest;
    qsizetype fewest = std::numeric_limits<qsizetype>::max();
    for (const QJsonValue &area : areas) {
        const qsizetype count = area[u"entities"_s].toArray().size();
        if (count > 0 && count < fewest) {
            fewest = count;
            smallest = area[u"id"_s].toString();
        }
    }
    return smallest;
}

// The blocks of the popover in reading order.
enum class Block { Header, Banners, Rooms, Devices, Scenes, Footer, Elsewhere };

const char *blockName(Block block)
{
    static const char *const names[] = {"header", "banners", "rooms", "devices", "scenes", "footer", "elsewhere"};
    return names[int(block)];
}

Block blockOf(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        const QString name = at->objectName();
        if (name == u"header")
            return Block::Header;
        if (name == u"demoCard" || name == u"connectionBanner" || name == u"updateBanner" || name == u"searchSection")
            return Block::Banners;
        if (name == u"roomTabs")
            return Block::Rooms;
        if (name == u"devicesSection" || name.startsWith(u"deviceCard:"))
            return Block::Devices;
        if (name == u"scenesSection")
            return Block::Scenes;
        if (name == u"footer")
            return Block::Footer;
    }
    return Block::Elsewhere;
}

// The device whose card holds `item`, or "" outside the cards.
QString cardOf(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->objectName().startsWith(u"deviceCard:"))
            return at->objectName().mid(11);
    }
    return {};
}

QString describe(QQuickItem *item)
{
    if (!item)
        return u"(nothing)"_s;
    const QString card = cardOf(item);
    return QString::fromLatin1(blockName(blockOf(item))) + u' ' + item->objectName() +
           (card.isEmpty() ? QString() : u" of "_s + card);
}

// A key as the window system delivers it: the window's shortcuts see it
// first, as they do in the program.
void key(PopoverHarness &popover, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(popover.view.get(), key, modifiers);
    popover.settle();
}

void forward(PopoverHarness &popover)
{
    key(popover, Qt::Key_Tab);
}

// Shift+Tab reaches an X11 window as Backtab with Shift held.
void backward(PopoverHarness &popover)
{
    key(popover, Qt::Key_Backtab, Qt::ShiftModifier);
}

// One control the keyboard reached, noted as it had the focus: the list
// destroys rows that scroll far out of view.
struct Step {
    QQuickItem *item = nullptr; // compared, never followed
    QString text;
    Block block = Block::Elsewhere;
    QString roomTab; // the room of a room tab
    QString card; // the device of a card's control
};

Step stepAt(QQuickItem *item)
{
    const QString name = item ? item->objectName() : QString();
    return {item, describe(item), blockOf(item), name.startsWith(u"roomTab:") ? name.mid(8) : QString(), cardOf(item)};
}

// The controls Tab (or Shift+Tab) visits from the one that has the keyboard
// until it comes back there, `presses` at most; empty when a key leaves the
// keyboard where it was.
QList<Step> walk(PopoverHarness &popover, bool onwards, int presses, QString *stuck)
{
    QQuickItem *first = popover.view->activeFocusItem();
    QList<Step> visited{stepAt(first)};
    for (int pressed = 0; pressed < presses; ++pressed) {
        const Step before = stepAt(popover.view->activeFocusItem());
        onwards ? forward(popover) : backward(popover);
        QQuickItem *focused = popover.view->activeFocusItem();
        if (focused == before.item) {
            *stuck = before.text;
            return {};
        }
        if (focused == first)
            return visited;
        visited.append(stepAt(focused));
    }
    *stuck = u"no way back to the start after %1 presses"_s.arg(presses);
    return {};
}

// Tab from the popover's first control round to it again visits the blocks
// in reading order, every room tab in the rooms' order and every card of
// the selected room in the grid's order; Shift+Tab visits the same controls
// in the reverse order.
void checkReadingOrder(PopoverHarness &popover, int presses)
{
    QVERIFY(QMetaObject::invokeMethod(popover.root(), "prepareForOpening"));
    popover.settle();
    QQuickItem *start = popover.view->activeFocusItem();
    QCOMPARE(blockOf(start), Block::Header);

    QString stuck;
    const QList<Step> onwards = walk(popover, true, presses, &stuck);
    QVERIFY2(!onwards.isEmpty(), qPrintable(u"Tab stays on "_s + stuck));
    QCOMPARE(popover.view->activeFocusItem(), start);

    QStringList rooms;
    QStringList cards;
    Block last = Block::Header;
    for (const Step &step : onwards) {
        QVERIFY2(step.block != Block::Elsewhere, qPrintable(step.text));
        QVERIFY2(step.block >= last, qPrintable(step.text + u" after the "_s + QString::fromLatin1(blockName(last))));
        last = step.block;
        if (!step.roomTab.isEmpty())
            rooms.append(step.roomTab);
        if (!step.card.isEmpty() && (cards.isEmpty() || cards.last() != step.card))
            cards.append(step.card);
    }
    QCOMPARE(last, Block::Footer);

    QStringList expectedRooms;
    for (const HARoom &room : popover.store().rooms())
        expectedRooms.append(room.id);
    QCOMPARE(rooms, expectedRooms);
    QStringList expectedCards;
    for (const HADeviceItem &device : popover.store().filteredDevices())
        expectedCards.append(device.id);
    QVERIFY(!expectedCards.isEmpty());
    QCOMPARE(cards, expectedCards);

    const QList<Step> backwards = walk(popover, false, presses, &stuck);
    QVERIFY2(!backwards.isEmpty(), qPrintable(u"Shift+Tab stays on "_s + stuck));
    QStringList reversed{onwards.first().text};
    for (qsizetype i = onwards.size() - 1; i > 0; --i)
        reversed.append(onwards.at(i).text);
    QStringList back;
    for (const Step &step : backwards)
        back.append(step.text);
    QCOMPARE(back, reversed);
}

// The sample home, synced, with the room of `entityId` selected.
[[nodiscard]] bool showSample(PopoverHarness &popover, const QString &entityId)
{
    const QJsonArray areas = arrayOf(TestData::readSample(u"areas-real.json"_s));
    if (!popover.showSynced(arrayOf(TestData::readSample(u"states-real.json"_s)), areas))
        return false;
    popover.store().view()->selectRoomById(areaOf(areas, entityId));
    popover.settle();
    return true;
}

// The tabs of the room grid, and the grid's own height, in the grid's
// coordinates.
QList<QRectF> shapeOf(QQuickItem *grid)
{
    QList<QRectF> shape{QRectF(0, 0, grid->width(), grid->height())};
    for (QQuickItem *child : grid->childItems()) {
        if (child->objectName().startsWith(u"roomTab:"))
            shape.append(QRectF(child->x(), child->y(), child->width(), child->height()));
    }
    return shape;
}

QString describe(const QList<QRectF> &shape)
{
    QStringList parts;
    for (const QRectF &rect : shape)
        parts.append(u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
    return parts.join(u"; "_s);
}

// The first text under `item` (itself included).
QQuickItem *findText(QQuickItem *item)
{
    if (!item || item->property("lineCount").isValid())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findText(child))
            return found;
    }
    return nullptr;
}

} // namespace

class PopoverHomeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PopoverHarness::prepareTestCase(); }

    // Which key presses move the keyboard on or back: Shift+Tab arrives as
    // Backtab from X11, as Tab with Shift from elsewhere.
    void tabKeysKnowTheirDirection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("direction"); // 1 on, -1 back, 0 none
        QTest::newRow("Tab goes on") << int(Qt::Key_Tab) << int(Qt::NoModifier) << 1;
        QTest::newRow("Shift+Tab goes back") << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << -1;
        QTest::newRow("Backtab with Shift goes back") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << -1;
        QTest::newRow("Backtab alone goes back") << int(Qt::Key_Backtab) << int(Qt::NoModifier) << -1;
        QTest::newRow("Tab on the keypad goes on") << int(Qt::Key_Tab) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Ctrl+Tab is left alone") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Alt+Shift+Tab is left alone")
            << int(Qt::Key_Backtab) << int(Qt::AltModifier | Qt::ShiftModifier) << 0;
        QTest::newRow("Return is left alone") << int(Qt::Key_Return) << int(Qt::NoModifier) << 0;
    }

    void tabKeysKnowTheirDirection()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, direction);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        const std::optional<bool> forward = TabKeys::direction(event);
        QCOMPARE(forward ? (*forward ? 1 : -1) : 0, direction);
    }

    // The sample home: header, room tabs, the living room's cards, scenes
    // and footer, both ways.
    void tabGoesThroughTheSampleHomeInReadingOrder()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        PopoverHarness popover;
        QVERIFY2(showSample(popover, u"light.bar_lamp"_s), qPrintable(popover.error()));
        checkReadingOrder(popover, 2000);
    }

    // A home of 5,000 entities, most of its room tabs not built when the
    // popover opens.
    void tabGoesThroughALargeHomeInReadingOrder()
    {
        const SyntheticHome::Installation home = SyntheticHome::generate(5000);
        const QJsonArray areas = arrayOf(home.areasJson);
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(arrayOf(home.statesJson), areas), qPrintable(popover.error()));
        popover.store().view()->selectRoomById(smallestArea(areas));
        popover.settle();
        checkReadingOrder(popover, 3000);
    }

    // From the header's last button Tab goes on to the first room tab, and
    // Shift+Tab from a tab, a card or a scene goes back one control.
    void backtabLeavesNoControlBehind()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        PopoverHarness popover;
        QVERIFY2(showSample(popover, u"light.bar_lamp"_s), qPrintable(popover.error()));
        QQuickItem *search = popover.item(u"searchButton"_s);
        search->forceActiveFocus(Qt::TabFocusReason);
        // On through the blocks above the rooms (the rooms' menu button) to
        // the first room's tab, and back the same way.
        QQuickItem *firstTab = popover.item(u"roomTab:"_s + popover.store().rooms().first().id);
        int presses = 0;
        for (; presses < 10 && popover.view->activeFocusItem() != firstTab; ++presses) {
            forward(popover);
            const Block block = blockOf(popover.view->activeFocusItem());
            QVERIFY2(block == Block::Banners || block == Block::Rooms,
                     qPrintable(describe(popover.view->activeFocusItem())));
        }
        QCOMPARE(popover.view->activeFocusItem(), firstTab);
        for (int back = 0; back < presses; ++back)
            backward(popover);
        QCOMPARE(popover.view->activeFocusItem(), search);

        for (QQuickItem *from :
             {popover.item(u"roomTab:"_s + popover.store().rooms().at(2).id),
              UiTestSupport::findItem(popover.card(popover.store().filteredDevices().first().id), u"toggleButton"_s),
              popover.item(u"scenePill:"_s + popover.store().scenes().first().id)}) {
            QVERIFY(from);
            from->forceActiveFocus(Qt::TabFocusReason);
            popover.settle();
            backward(popover);
            QVERIFY2(popover.view->activeFocusItem() != from, qPrintable(describe(from)));
            forward(popover);
            QCOMPARE(describe(popover.view->activeFocusItem()), describe(from));
        }
    }

    // A screen reader hears whether a device is on from the first frame:
    // lights that are on when the popover opens (the bar lamp, the bedroom
    // lights dimmed low), whether assistive technology was running before
    // the popover was built or starts afterwards.
    void togglesTellTheirStateFromTheStart_data()
    {
        QTest::addColumn<QString>("entityId");
        QTest::addColumn<bool>("readerFirst");
        QTest::newRow("the bar lamp, reader running") << u"light.bar_lamp"_s << true;
        QTest::newRow("the bedroom lights, reader running") << u"light.bedroom_group"_s << true;
        QTest::newRow("the bar lamp, reader started later") << u"light.bar_lamp"_s << false;
        QTest::newRow("the bedroom lights, reader started later") << u"light.bedroom_group"_s << false;
    }

    void togglesTellTheirStateFromTheStart()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        QFETCH(QString, entityId);
        QFETCH(bool, readerFirst);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        if (readerFirst)
            QAccessible::setActive(true);
        PopoverHarness popover;
        QVERIFY2(showSample(popover, entityId), qPrintable(popover.error()));
        QAccessible::setActive(true);
        QVERIFY(popover.store().device(entityId)->isOn);
        // The card in view.
        const QList<HADeviceItem> devices = popover.store().filteredDevices();
        const qsizetype index =
            std::find_if(devices.begin(), devices.end(),
                         [&entityId](const HADeviceItem &device) { return device.id == entityId; }) -
            devices.begin();
        QVERIFY(index < devices.size());
        QVERIFY(QMetaObject::invokeMethod(popover.item(u"dashboardList"_s), "focusCard",
                                          Q_ARG(QVariant, int(index / 2)), Q_ARG(QVariant, int(index % 2))));
        popover.settle();
        QQuickItem *card = popover.card(entityId);
        QVERIFY(card);
        const auto stateOf = [&popover](const QString &id) {
            return QAccessible::queryAccessibleInterface(UiTestSupport::findItem(popover.card(id), u"toggleButton"_s))
                ->state();
        };
        QVERIFY(stateOf(entityId).checkable);
        QVERIFY(stateOf(entityId).checked);
        // Every switch of the room, on or off.
        for (const HADeviceItem &device : popover.store().filteredDevices()) {
            if (!popover.card(device.id))
                continue;
            const QAccessible::State state = stateOf(device.id);
            QVERIFY2(state.checkable, qPrintable(device.id));
            QVERIFY2(bool(state.checked) == device.isOn, qPrintable(device.id));
        }
        // Switched off and on again by the switch itself: the state follows.
        popover.click(UiTestSupport::findItem(card, u"toggleButton"_s));
        popover.settle();
        QVERIFY(!popover.store().device(entityId)->isOn);
        QVERIFY(!stateOf(entityId).checked);
    }
    // A room name of hundreds or ten thousand letters is cut in its tab and
    // in its tooltip, and the grid keeps its shape: no column lost or
    // pushed out, no blank band under it, before the tooltip, while it
    // shows, and after it went.
    void longRoomNamesLeaveTheGridAlone_data()
    {
        QTest::addColumn<QString>("longName");
        QTest::newRow("four hundred letters") << QString(u"Wide hall "_s).repeated(40);
        QTest::newRow("two thousand letters") << QString(u"Wide hall "_s).repeated(200);
        QTest::newRow("ten thousand letters in words") << QString(u"Wide hall "_s).repeated(1000);
        QTest::newRow("ten thousand letters in one word") << QString(10000, u'W');
    }

    void longRoomNamesLeaveTheGridAlone()
    {
        QFETCH(QString, longName);
        const QStringList names{u"Hall"_s, longName, u"Loft"_s, u"Study"_s, u"Attic"_s, u"Porch"_s, u"Den"_s};
        QJsonArray states;
        QJsonArray areas;
        for (qsizetype n = 0; n < names.size(); ++n) {
            const QString id = u"light.l%1"_s.arg(n);
            states.append(StoreFixture::state(id, u"off"_s, {{u"friendly_name"_s, u"Lamp %1"_s.arg(n)}}));
            areas.append(StoreFixture::area(u"room%1"_s.arg(n), names.at(n), {id}));
        }
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states, areas), qPrintable(popover.error()));
        QQuickItem *grid = popover.item(u"roomGrid"_s);
        QQuickItem *longTab = popover.item(u"roomTab:room1"_s);
        QVERIFY(grid && longTab);
        const QList<QRectF> before = shapeOf(grid);
        QCOMPARE(before.size(), popover.store().rooms().size() + 1);

        // Every tab as high as the others, the grid as high as its rows,
        // every tab inside it.
        double bottom = 0;
        for (qsizetype i = 1; i < before.size(); ++i) {
            QVERIFY2(before.at(i).height() == before.at(1).height(), qPrintable(describe(before)));
            QVERIFY2(before.at(i).right() <= grid->width() + 0.5, qPrintable(describe(before)));
            bottom = std::max(bottom, before.at(i).bottom());
        }
        QVERIFY2(grid->height() == bottom, qPrintable(describe(before)));
        QQuickItem *label = findText(longTab);
        QVERIFY(label);
        QVERIFY2(label->property("lineCount").toInt() <= 2, qPrintable(label->property("lineCount").toString()));
        QVERIFY(label->height() < 60);

        // The tooltip over the long tab, cut too.
        const QPointF centre = longTab->mapToScene(QPointF(longTab->width() / 2, longTab->height() / 2));
        QTest::mouseMove(popover.view.get(), (centre - QPointF(3, 0)).toPoint());
        QTest::mouseMove(popover.view.get(), centre.toPoint());
        QQuickItem *tip = nullptr;
        QTRY_VERIFY((tip = UiTestSupport::findItem(popover.view->contentItem(), u"plainToolTipBackground"_s)) &&
                    tip->isVisible());
        popover.settle();
        QVERIFY2(tip->width() <= 280 && tip->height() <= 100,
                 qPrintable(u"%1x%2"_s.arg(tip->width()).arg(tip->height())));
        QVERIFY(UiTestSupport::findItem(tip, u"plainToolTipLabel"_s)->property("truncated").toBool());
        QCOMPARE(describe(shapeOf(grid)), describe(before));

        // The pointer leaves for the header: the tooltip goes, the grid stays.
        QTest::mouseMove(popover.view.get(), QPoint(20, 20));
        QTRY_VERIFY(!(tip = UiTestSupport::findItem(popover.view->contentItem(), u"plainToolTipBackground"_s)) ||
                    !tip->isVisible());
        popover.settle();
        QCOMPARE(describe(shapeOf(grid)), describe(before));
        // Every tab still answers the pointer.
        for (qsizetype n = names.size() - 1; n >= 0; --n) {
            popover.click(u"roomTab:room%1"_s.arg(n));
            QCOMPARE(popover.store().view()->selectedRoomId(), u"room%1"_s.arg(n));
        }
        QCOMPARE(describe(shapeOf(grid)), describe(before));
    }
};

QTEST_MAIN(PopoverHomeTest)
#include "tst_popoverhome.moc"
