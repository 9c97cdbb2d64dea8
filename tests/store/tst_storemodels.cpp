// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/models/DeviceListModel.h"
#include "store/models/FilteredDeviceModel.h"
#include "store/models/RoomListModel.h"
#include "store/queries/DeviceFilter.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using R = DeviceListModel::Role;
using Tester = QAbstractItemModelTester;

namespace {

// Ids are plain strings and names are capitalised, so a test that looks up a room by its name
// instead of its id finds nothing.
const HARoom kSala{u"sala"_s, u"Sala"_s};
const HARoom kQuarto{u"quarto"_s, u"Quarto"_s};

// The domain is Light whatever the id says, so "switch.cafeteira" is a light here too. Tests built
// on this helper can tell devices apart by id, name, room and favourite flag, not by domain.
HADeviceItem device(const QString &id, const QString &name, const HARoom &room = kSala, bool favorite = false)
{
    return HADeviceItem{.id = id, .name = name, .domain = HADomain::Light, .room = room, .isFavorite = favorite};
}

// The row order is part of the contract, because tests below use literal rows: 0 is light.sala, 1
// is light.quarto, 2 is switch.cafeteira and 3 is light.abajur. Rows 0 and 3 are favourites, rows
// 1 and 3 share the room quarto, and row 2 has no room. Adding or moving a device here changes the
// expectations of many tests.
QList<HADeviceItem> home()
{
    return {device(u"light.sala"_s, u"Sala"_s, kSala, true), device(u"light.quarto"_s, u"Quarto"_s, kQuarto),
            device(u"switch.cafeteira"_s, u"Cafeteira"_s, HARoom::unassigned()),
            device(u"light.abajur"_s, u"Abajur do Quarto"_s, kQuarto, true)};
}

// A device list whose index a test can leave behind, as an edit that forgot
// to rebuild it would.
class DriftingDeviceList : public DeviceListModel
{
public:
    // Writes straight through the item reference, so no edit goes through mutate() and the id
    // index keeps pointing the old id at this row.
    void renameBehindTheIndex(qsizetype row, const QString &id) { itemAt(row).id = id; }
};

// Reads through the public model interface, so the same helper serves a device list and a filtered
// grid. The ids come out in row order, and comparisons made with it check order as well as
// membership.
QStringList idsOf(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.data(model.index(row, 0), R::IdRole).toString();
    return ids;
}

// Every change a list model announces, in order, as text.
class SignalLog : public QObject
{
public:
    // Create the log after the first publish, or its entries will include the initial fill. The
    // log is the context object of each connection, so the connections end with it.
    explicit SignalLog(QAbstractItemModel &model)
    {
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                    QStringList names;
                    for (int role : roles)
                        names << QString::number(role);
                    // Rows 0 to 1 changing with a single role numbered 257 would read "changed 0-1
                    // [257]". Keeping the range and roles in the text means that two logs differ
                    // when one model splits a run or reports other roles.
                    entries << u"changed %1-%2 [%3]"_s.arg(from.row()).arg(to.row()).arg(names.join(u','));
                });
        // Structural signals are logged by kind alone, without rows or parents. Comparing two logs
        // therefore checks their number and their order relative to the data changes.
        connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { entries << u"layout"_s; });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { entries << u"reset"_s; });
        connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { entries << u"inserted"_s; });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] { entries << u"removed"_s; });
    }
    QStringList entries;
};

// Takes the list by value, so the edit works on a copy and the caller's list stays as it was. This
// lets a data row describe its next list as home() plus a small change.
QList<HADeviceItem> edited(QList<HADeviceItem> devices, const std::function<void(QList<HADeviceItem> &)> &edit)
{
    edit(devices);
    return devices;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Models are local to each test, so no
// state passes between tests or rows. Where a Tester is created, it is attached before the model
// is filled, so it checks the fill as well as later changes and reports a broken model rule as a
// test failure.
class StoreModelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A lookup must confirm that the row it found still carries the id asked for. Here the index
    // still says light.quarto is row 1 while that row now holds light.outra, so trusting the index
    // alone would return or edit the wrong device.
    void aStaleIndexNeverNamesAnotherDevice()
    {
        DriftingDeviceList model;
        Tester tester(&model, Tester::FailureReportingMode::QtTest);
        model.publish(home());
        QCOMPARE(model.rowOf(u"light.quarto"_s), 1);

        model.renameBehindTheIndex(1, u"light.outra"_s);
        // The three lookups report a miss in different forms: an empty optional, -1 and a false
        // result. They must agree that the id is gone.
        QCOMPARE(model.rowOf(u"light.quarto"_s), std::nullopt);
        QCOMPARE(model.rowOfDevice(u"light.quarto"_s), -1);
        QVERIFY(!model.find(u"light.quarto"_s));
        bool ran = false;
        // A false result alone would not show that the device was left alone, so the flag proves
        // the edit was never called on whatever now sits in row 1.
        QVERIFY(!model.mutate(u"light.quarto"_s, [&](HADeviceItem &) { ran = true; }));
        QVERIFY(!ran);
        QCOMPARE(model.items().at(1).id, u"light.outra"_s);
    }

    // home() fills rows 0 to 3, so the repeated light.sala lands in row 4 and the index resolves
    // to it. Both rows stay in the list; only lookup by id prefers the later one.
    void twoDevicesWithOneIdIndexTheLaterOne()
    {
        DeviceListModel model;
        QList<HADeviceItem> twice = home();
        twice.append(device(u"light.sala"_s, u"Sala de novo"_s));
        model.publish(twice);
        QCOMPARE(model.rowOf(u"light.sala"_s), 4);
        QCOMPARE(model.find(u"light.sala"_s)->name, u"Sala de novo"_s);
    }

    void anEditChangesOneRowWithItsRoles()
    {
        DeviceListModel model;
        Tester tester(&model, Tester::FailureReportingMode::QtTest);
        model.publish(home());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // mutate() hands back the device as it stands after the edit, which is compared below with
        // what the model serves for that row.
        const auto edited = model.mutate(u"light.quarto"_s, [](HADeviceItem &d) { d.isOn = true; });
        QVERIFY(edited && edited->isOn);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        // Neither its id nor its command status changed.
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{R::DeviceRole});
        QCOMPARE(model.index(1).data(R::DeviceRole).value<HADeviceItem>(), *edited);

        // The result says whether the id was found, not whether something changed. An unknown id
        // gives false, while turning on a light that is already on gives true and still emits
        // nothing, so the count stays at 1.
        QVERIFY(!model.mutate(u"light.nenhuma"_s, [](HADeviceItem &d) { d.isOn = true; }));
        QVERIFY(model.mutate(u"light.quarto"_s, [](HADeviceItem &d) { d.isOn = true; }));
        QCOMPARE(changed.count(), 1); // an edit that changes nothing announces nothing
    }

    // Publishing the same set of ids in a new order must be a layout change, because a reset would
    // drop persistent indexes held by a view. Reversing home() gives abajur, cafeteira, quarto,
    // sala, so light.quarto goes from row 1 to row 2.
    void sameIdsInAnotherOrderMoveRowsWithoutAReset()
    {
        DeviceListModel model;
        Tester tester(&model, Tester::FailureReportingMode::QtTest);
        model.publish(home());
        // Taken before the second publish, so the model has to carry it along to the device's new
        // row.
        QPersistentModelIndex quarto(model.index(1));
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QList<HADeviceItem> reordered = home();
        std::reverse(reordered.begin(), reordered.end());
        // After the reversal, index 0 is light.abajur. Moving and renaming it in one publish
        // checks that a move does not swallow the change of content.
        reordered[0].name = u"Abajur"_s;
        model.publish(reordered);

        QCOMPARE(layout.count(), 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(quarto.row(), 2);
        QCOMPARE(quarto.data(R::IdRole).toString(), u"light.quarto"_s);
        // The move is covered by the layout signal, so the only data change left to announce is
        // the renamed device.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.rowOf(u"light.abajur"_s), 0);
        QCOMPARE(model.data(model.index(0), R::DeviceRole).value<HADeviceItem>().name, u"Abajur"_s);
    }

    void aListComparedElsewhereIsAnnouncedAsIfComparedHere_data()
    {
        QTest::addColumn<QList<HADeviceItem>>("next");
        QTest::newRow("nothing changed") << home();
        // The smallest change: one device in the middle of the list, with ids and order untouched.
        QTest::newRow("one row changed") << edited(home(), [](QList<HADeviceItem> &d) { d[2].isOn = true; });
        // Rows 0 and 1 touch and row 3 stands apart, so both neighbouring and separated changes
        // are covered. Row 2 stays equal between them.
        QTest::newRow("two neighbouring rows and one further on changed") << edited(home(), [](QList<HADeviceItem> &d) {
            d[0].isOn = true;
            d[1].name = u"Quarto grande"_s;
            d[3].brightnessPct = 40;
        });
        // The flag is set after the reversal, so index 1 is switch.cafeteira, which is not a
        // favourite in home(). Both a move and a content change have to be announced.
        QTest::newRow("the same ids in another order, one changed") << edited(home(), [](QList<HADeviceItem> &d) {
            std::reverse(d.begin(), d.end());
            d[1].isFavorite = true;
        });
        // The length stays at four while light.abajur gives way to light.nova, so comparing sizes
        // would not reveal that the set of ids differs.
        QTest::newRow("another set of ids")
            << edited(home(), [](QList<HADeviceItem> &d) { d[3].id = u"light.nova"_s; });
        // Row 3 takes the id of row 0, leaving four rows but three distinct ids. Rows can no
        // longer be matched one to one by id.
        QTest::newRow("a repeated id") << edited(home(), [](QList<HADeviceItem> &d) { d[3].id = d[0].id; });
        QTest::newRow("an empty list") << QList<HADeviceItem>{};
    }

    // Publishing with a ready comparison must be indistinguishable from letting publish() compare
    // for itself. Two models start from the same list and receive the same next list by the two
    // routes. Then the return values, signal logs, contents and id lookups are compared.
    void aListComparedElsewhereIsAnnouncedAsIfComparedHere()
    {
        QFETCH(QList<HADeviceItem>, next);
        DeviceListModel here;
        DeviceListModel elsewhere;
        Tester hereTester(&here, Tester::FailureReportingMode::QtTest);
        Tester elsewhereTester(&elsewhere, Tester::FailureReportingMode::QtTest);
        here.publish(home());
        elsewhere.publish(home());
        // Follows light.abajur through the update on the route with a ready comparison, where rows
        // could be moved without their persistent indexes.
        QPersistentModelIndex abajur(elsewhere.index(3));
        SignalLog hereLog(here);
        SignalLog elsewhereLog(elsewhere);

        const bool changedHere = here.publish(next);
        // compare() works from a list and its version rather than from a model, and the version
        // ties the result to that state of the list. Nothing edits the model before the publish
        // here, so the result is still current.
        auto changes = DeviceListModel::compare(elsewhere.items(), elsewhere.version(), next);
        const bool changedElsewhere = elsewhere.publish(next, std::move(changes));

        QCOMPARE(changedElsewhere, changedHere);
        QCOMPARE(elsewhereLog.entries, hereLog.entries);
        QCOMPARE(elsewhere.items(), next);
        for (const HADeviceItem &device : std::as_const(next))
            QCOMPARE(elsewhere.rowOf(device.id), here.rowOf(device.id));
        // Some updates, such as emptying the list, leave no row to point at. The index may become
        // invalid, but while it is valid it must still name the same device.
        if (abajur.isValid())
            QCOMPARE(abajur.data(R::IdRole).toString(), u"light.abajur"_s);
    }

    // A ready comparison is only good for the version it was made from. It finds row 0 different,
    // then the rename gives row 1 a name that the next list does not have. Using the old result
    // would replace row 1 without announcing it, whereas comparing again finds rows 0 and 1.
    void aListThatChangedSinceItWasComparedIsComparedAgain()
    {
        DeviceListModel model;
        Tester tester(&model, Tester::FailureReportingMode::QtTest);
        model.publish(home());
        const QList<HADeviceItem> next = edited(home(), [](QList<HADeviceItem> &d) { d[0].isOn = true; });
        auto changes = DeviceListModel::compare(model.items(), model.version(), next);
        // Edited after the comparison: the new list puts the name back.
        model.mutate(u"light.quarto"_s, [](HADeviceItem &d) { d.name = u"Quarto grande"_s; });

        // Created after the rename, so the signal from that edit is not counted with those of the
        // publish.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.publish(next, std::move(changes)));
        QCOMPARE(model.items(), next);
        QCOMPARE(changed.count(), 1); // one run of two rows
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{R::DeviceRole});
        QCOMPARE(model.data(model.index(1), R::DeviceRole).value<HADeviceItem>().name, u"Quarto"_s);
    }

    void theRolesAreTheIdTheWholeDeviceAndItsCommandStatus()
    {
        DeviceListModel model;
        // Fills in the nested climate settings and sets a non-default-looking state, so that the
        // comparison through DeviceRole below covers more than an id and a name.
        HADeviceItem climate{.id = u"climate.sala"_s,
                             .name = u"Ar"_s,
                             .domain = HADomain::Climate,
                             .climate = HAClimateSettings{.targetTemperature = 21.5,
                                                          .hvacMode = u"cool"_s,
                                                          .hvacModes = {u"off"_s, u"cool"_s},
                                                          .fanMode = u"auto"_s,
                                                          .fanModes = {u"auto"_s}},
                             .deviceClass = std::nullopt,
                             .availability = HAAvailability::Unavailable};
        model.publish({climate});
        const QHash<int, QByteArray> names = model.roleNames();
        // The custom roles form one unbroken range from IdRole to DeviceRole. A role added inside
        // it without a name makes this fail.
        QCOMPARE(names.size(), int(R::DeviceRole - R::IdRole + 1));
        QCOMPARE(names.value(R::IdRole), "entityId");
        QCOMPARE(names.value(R::CommandStatusRole), "commandStatus");
        QCOMPARE(names.value(R::DeviceRole), "device");

        const QModelIndex ar = model.index(0);
        QCOMPARE(ar.data(R::IdRole).toString(), u"climate.sala"_s);
        QCOMPARE(ar.data(R::DeviceRole).value<HADeviceItem>(), climate);
        // No status lookup has been set on this model, and the role then yields an invalid value.
        // Roles outside the model's own range, on either side, do the same.
        QVERIFY(!ar.data(R::CommandStatusRole).isValid());
        QVERIFY(!ar.data(Qt::DisplayRole).isValid());
        QVERIFY(!ar.data(R::DeviceRole + 1).isValid());
    }

    void theCommandStatusIsARoleOfItsDevice()
    {
        DeviceListModel model;
        Tester tester(&model, Tester::FailureReportingMode::QtTest);
        QHash<QString, DeviceCommandStatus> statuses;
        // The lookup captures the hash by reference and returns a pointer into it, or null when
        // the device has no status. Inserting into a QHash can move its values, so such a pointer
        // is only good until the next insertion.
        model.setStatusLookup([&](const QString &id) -> const DeviceCommandStatus * {
            const auto it = statuses.constFind(id);
            return it == statuses.cend() ? nullptr : &it.value();
        });
        model.publish(home());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        statuses.insert(u"light.sala"_s, DeviceCommandStatus::failed(u"Nope."_s));
        // Filling the hash tells the model nothing, so the change has to be announced by id. It
        // reaches row 0 alone and names only the status role, sparing a view from treating the
        // whole device as changed.
        model.commandStatusChanged(u"light.sala"_s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{R::CommandStatusRole});
        QCOMPARE(model.index(0).data(R::CommandStatusRole).value<DeviceCommandStatus>(),
                 DeviceCommandStatus::failed(u"Nope."_s));
        QVERIFY(!model.index(1).data(R::CommandStatusRole).isValid());
    }

    void theGridFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QStringList>("shown");
        // The special room id picks rows 0 and 3, which belong to different rooms, and keeps them
        // in device order.
        QTest::newRow("favourites in device order")
            << QString() << u"__favorites__"_s << QStringList{u"light.sala"_s, u"light.abajur"_s};
        QTest::newRow("one room") << QString() << u"quarto"_s << QStringList{u"light.quarto"_s, u"light.abajur"_s};
        QTest::newRow("devices without a room")
            << QString() << u"__unassigned__"_s << QStringList{u"switch.cafeteira"_s};
        QTest::newRow("a room that does not exist") << QString() << u"garagem"_s << QStringList{};
        // The text is trimmed and case is ignored, giving "quarto". The selected room sala plays
        // no part once there is text; otherwise neither result could appear, as both devices are
        // in quarto.
        QTest::newRow("a search spans every room, ignoring case and blanks")
            << u"  QUARTO "_s << u"sala"_s << QStringList{u"light.quarto"_s, u"light.abajur"_s};
        // No name in home() contains "switch.", so the match can only come from the id.
        QTest::newRow("a search matches the entity id too")
            << u"switch."_s << u"sala"_s << QStringList{u"switch.cafeteira"_s};
        // Trimming leaves an empty text, which counts as no search, so the room decides again.
        QTest::newRow("a search of blanks shows the room") << u"   "_s << u"sala"_s << QStringList{u"light.sala"_s};
        // The case of "CAFÉ" is ignored but its accent is not, so it does not match "Cafeteira" or
        // "switch.cafeteira".
        QTest::newRow("accents and case") << u"CAFÉ"_s << u"sala"_s << QStringList{};
    }

    void theGridFilter()
    {
        QFETCH(QString, search);
        QFETCH(QString, room);
        QFETCH(QStringList, shown);
        DeviceListModel devices;
        // The grid is attached to an empty list that is filled afterwards, so it also has to
        // follow the publish before it is filtered.
        FilteredDeviceModel grid(&devices);
        Tester tester(&grid, Tester::FailureReportingMode::QtTest);
        devices.publish(home());
        grid.setFilter(DeviceFilter(search, room));
        QCOMPARE(idsOf(grid), shown);
    }

    void theGridFollowsEditsOfItsDevices()
    {
        DeviceListModel devices;
        FilteredDeviceModel grid(&devices);
        Tester tester(&grid, Tester::FailureReportingMode::QtTest);
        devices.publish(home());
        grid.setFilter(DeviceFilter({}, HARoom::favoritesId));
        QCOMPARE(grid.rowCount(), 2);
        // The device enters the grid because of an edit, without the filter being set again. It
        // appears between the other two, where row 1 belongs in device order, not at the end.
        devices.mutate(u"light.quarto"_s, [](HADeviceItem &d) { d.isFavorite = true; });
        QCOMPARE(idsOf(grid), (QStringList{u"light.sala"_s, u"light.quarto"_s, u"light.abajur"_s}));
        devices.removeId(u"light.sala"_s);
        QCOMPARE(idsOf(grid), (QStringList{u"light.quarto"_s, u"light.abajur"_s}));
    }

    // The grid keeps each device's search key between keystrokes: a device
    // renamed, added or removed while the search stays is matched as it is now.
    void aSearchFollowsDevicesEditedWhileItStays()
    {
        DeviceListModel devices;
        FilteredDeviceModel grid(&devices);
        Tester tester(&grid, Tester::FailureReportingMode::QtTest);
        devices.publish(home());
        grid.setFilter(DeviceFilter(u"quar"_s, u"sala"_s));
        QCOMPARE(idsOf(grid), (QStringList{u"light.quarto"_s, u"light.abajur"_s}));
        grid.setFilter(DeviceFilter(u"quart"_s, u"sala"_s));
        // Same length, other text: the key made from the old name must not serve.
        devices.mutate(u"light.abajur"_s, [](HADeviceItem &d) { d.name = u"Abajur da Varanda"_s; });
        // The opposite case to the rename above: a device that did not match starts to match, so a
        // rejected device has to be looked at again as well.
        devices.mutate(u"light.sala"_s, [](HADeviceItem &d) { d.name = u"Sala e Quarto"_s; });
        QCOMPARE(idsOf(grid), (QStringList{u"light.sala"_s, u"light.quarto"_s}));
        devices.removeId(u"light.sala"_s);
        QCOMPARE(idsOf(grid), (QStringList{u"light.quarto"_s}));
        // The name "Teto" does not contain the text, so this new device shows through its id,
        // under a search that was set before it existed.
        devices.appendItems({device(u"light.quarto_2"_s, u"Teto"_s, kQuarto)});
        QCOMPARE(idsOf(grid), (QStringList{u"light.quarto"_s, u"light.quarto_2"_s}));
        // Only the removed light.sala, as "Sala e Quarto", would match this text. An empty grid
        // shows that its key went with it.
        grid.setFilter(DeviceFilter(u"SALA E"_s, u"sala"_s));
        QCOMPARE(idsOf(grid), QStringList{});
        // Kept while the field shows, through an empty text and a rename.
        grid.setKeepsSearchKeys(true);
        grid.setFilter(DeviceFilter({}, u"quarto"_s));
        QCOMPARE(idsOf(grid), (QStringList{u"light.quarto"_s, u"light.abajur"_s, u"light.quarto_2"_s}));
        // Renamed while there is no search text, when the room alone decides what shows. The
        // search that follows must use the new name and not a key kept from before.
        devices.mutate(u"light.quarto_2"_s, [](HADeviceItem &d) { d.name = u"Varanda"_s; });
        grid.setFilter(DeviceFilter(u"varanda"_s, u"quarto"_s));
        QCOMPARE(idsOf(grid), (QStringList{u"light.abajur"_s, u"light.quarto_2"_s}));
        // Once keys are no longer kept, the same search in capitals must give the same rows.
        // Keeping them may change the work done, not the result.
        grid.setKeepsSearchKeys(false);
        grid.setFilter(DeviceFilter(u"VARANDA"_s, u"sala"_s));
        QCOMPARE(idsOf(grid), (QStringList{u"light.abajur"_s, u"light.quarto_2"_s}));
    }

    // A key typed after the text only looks again at the devices that
    // matched it; any other change of text looks at every device.
    void whenASearchNarrowsThePreviousOne_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("narrows");
        QTest::newRow("a letter typed at the end") << u"quar"_s << u"quart"_s << true;
        // Narrowing depends on the new text containing the old one, not on where the letter was
        // typed. Whatever contains "quar" also contains "uar".
        QTest::newRow("a letter typed at the start") << u"uar"_s << u"quar"_s << true;
        QTest::newRow("in another case") << u"QUAR"_s << u"quarto"_s << true;
        QTest::newRow("a letter erased") << u"quart"_s << u"quar"_s << false;
        QTest::newRow("another text") << u"sala"_s << u"salt"_s << false;
        // The empty text is contained in "quar", yet this must not count as narrowing. Room sala
        // shows only light.sala, while "quar" matches light.quarto and light.abajur, which a
        // search limited to the shown rows would miss.
        QTest::newRow("from a room") << QString() << u"quar"_s << false;
        QTest::newRow("back to a room") << u"quar"_s << QString() << false;
    }

    void whenASearchNarrowsThePreviousOne()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, narrows);
        QCOMPARE(DeviceFilter(after, u"sala"_s).narrows(DeviceFilter(before, u"sala"_s)), narrows);

        // Typed one after the other, the grid shows what the last text alone shows.
        DeviceListModel devices;
        devices.publish(home());
        FilteredDeviceModel typed(&devices);
        typed.setFilter(DeviceFilter(before, u"sala"_s));
        // A row count cannot be negative, so the call matters more than the check: it asks the
        // grid for its rows under the first text before the second one is set.
        QVERIFY(typed.rowCount() >= 0);
        typed.setFilter(DeviceFilter(after, u"sala"_s));
        // A fresh grid has no earlier search to build on, which makes it the reference for the one
        // that was filtered twice.
        FilteredDeviceModel alone(&devices);
        alone.setFilter(DeviceFilter(after, u"sala"_s));
        QCOMPARE(idsOf(typed), idsOf(alone));
    }

    // Case is ignored letter by letter beyond ASCII too, as a comparison
    // ignoring case does; accents still count.
    void searchFoldingMatchesACaseInsensitiveComparison_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("search");
        QTest::newRow("ascii") << u"Living Room Lamp"_s << u"ROOM l"_s;
        QTest::newRow("accented capitals") << u"Luz do SÓTÃO"_s << u"sótão"_s;
        QTest::newRow("accents count") << u"Sotao"_s << u"sótão"_s;
        // Capital sigma lowercases to σ, while the search ends its word in ς. Plain lowercasing
        // would keep the two apart; case folding brings Σ, σ and ς together.
        QTest::newRow("greek") << u"ΦΩΣ κουζίνας"_s << u"φως ΚΟΥΖΊΝΑΣ"_s;
        QTest::newRow("cyrillic") << u"Лампа"_s << u"ЛАМП"_s;
        // These are the capital and small forms of one letter, each stored as two UTF-16 units.
        // Folding unit by unit would leave them different.
        QTest::newRow("outside the basic plane") << u"Lamp \U00010400"_s << u"\U00010428"_s;
        // A lone high surrogate has no partner, so folding must neither join it to the next letter
        // nor stop there, and "A" must still match "a".
        QTest::newRow("unpaired surrogate") << QString(QChar(0xd800)) + u"A"_s << QString(QChar(0xd800)) + u"a"_s;
        // Full case folding would turn ß into "ss" and make this match. The folding expected here
        // maps one letter to one letter, so it does not.
        QTest::newRow("sharp s is not two letters") << u"Straße"_s << u"STRASSE"_s;
    }

    void searchFoldingMatchesACaseInsensitiveComparison()
    {
        QFETCH(QString, name);
        QFETCH(QString, search);
        // The expected answer comes from Qt's own comparison instead of a table column, so the
        // filter is held to exactly that behaviour.
        const bool expected = name.contains(search, Qt::CaseInsensitive);
        // A search also looks at the id, so this one is chosen to contain none of the searched
        // texts. Otherwise the filter could accept a device whose name does not match.
        HADeviceItem item = device(u"light.x"_s, name, kSala);
        QCOMPARE(DeviceFilter(search, {}).accepts(item), expected);
        // The prepared key is a second route to the same answer, and both must agree with Qt's
        // comparison.
        QCOMPARE(DeviceFilter(search, {}).accepts(item, DeviceFilter::SearchKey::of(item)), expected);
    }

    void roomsAnnounceOnlyTheActivityThatFlipped()
    {
        RoomListModel rooms;
        Tester tester(&rooms, Tester::FailureReportingMode::QtTest);
        QSet<QString> active{u"sala"_s};
        rooms.setActivityProbe([&](const HARoom &room) { return active.contains(room.id); });
        rooms.publish({HARoom::favorites(), kSala, kQuarto});
        // Sets the starting state, with sala active, before the spy exists. The probe reads the
        // set by reference, so reassigning it later changes nothing in the model until the next
        // refresh.
        rooms.refreshActivity();
        QSignalSpy changed(&rooms, &QAbstractItemModel::dataChanged);
        // Sala stays active and quarto becomes active. Only quarto's row, 2 after favourites and
        // sala, may be announced.
        active = {u"quarto"_s, u"sala"_s};
        rooms.refreshActivity();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QVERIFY(rooms.index(2).data(RoomListModel::HasActiveDeviceRole).toBool());
    }
};

// Runs without a GUI application, which is enough for models with no view. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(StoreModelsTest)
#include "tst_storemodels.moc"
