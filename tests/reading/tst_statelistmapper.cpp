// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Ids.h"
#include "model/HAEntityMapper.h"
#include "model/L10n.h"
#include "reading/HomeWorker.h"
#include "reading/StateListMapper.h"

#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

using namespace HAEntityMapper;

namespace {

const HATimestamp kNow = *HATimestamp::parse(u"2024-03-01T10:00:00Z"_s);
const QString kUnit = u"°F"_s;

MappedStates map(const QJsonArray &states)
{
    return StateListMapper::map(HAStateList(states), {}, {}, kNow, kUnit);
}

} // namespace

// The states list mapped as the program maps it: a long one in stretches on
// the home's mapping threads, which must give what one pass gives.
class TestStateListMapper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void longListsMapLikeShortOnes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("onWorker");
        QTest::newRow("a short list, mapped on the calling thread") << 100 << false;
        QTest::newRow("a long list, mapped in stretches on several threads") << 5000 << false;
        QTest::newRow("a long list, mapped from the home's worker as the store maps it") << 5000 << true;
    }

    // Long lists are mapped in stretches at the same time; the result must
    // not show it: repeated ids keep their first state object even across
    // stretches, an id that gave no device still hides its later repeats,
    // and the order is the single-pass order.
    void longListsMapLikeShortOnes()
    {
        QFETCH(int, count);
        QFETCH(bool, onWorker);
        QJsonArray states;
        for (int i = 0; i < count; ++i) {
            states.append(QJsonObject{{"entity_id", u"switch.outlet_%1"_s.arg(i)},
                                      {"state", i % 2 ? "on" : "off"},
                                      {"attributes", QJsonObject{{"friendly_name", u"Outlet %1"_s.arg(i)}}}});
        }
        states.append(QJsonObject{{"entity_id", "sensor.hall_battery"},
                                  {"state", "80"},
                                  {"attributes", QJsonObject{{"device_class", "battery"}}}});
        // Repeats at the very end, far from the first objects.
        states.append(QJsonObject{{"entity_id", "switch.outlet_0"}, {"state", "on"}});
        states.append(QJsonObject{{"entity_id", "sensor.hall_battery"},
                                  {"state", "21"},
                                  {"attributes", QJsonObject{{"device_class", "temperature"}}}});
        states.append(QJsonObject{{"entity_id", "scene.evening"}, {"state", "unknown"}});
        states.append(QJsonObject{{"entity_id", "scene.evening"}, {"state", "unknown"}});

        const MappedStates mapped =
            onWorker ? QtConcurrent::run(HomeWorker::pool(), [&] { return map(states); }).result() : map(states);
        const MappedStates inOnePass = mapStates(states, {}, {}, kNow, kUnit);
        QVERIFY(mapped.devices == inOnePass.devices);
        QVERIFY(mapped.scenes == inOnePass.scenes);
        QCOMPARE(mapped.devices.size(), count);
        QCOMPARE(idsOf(mapped.scenes), QStringList{"scene.evening"});
        const auto first = std::find_if(mapped.devices.cbegin(), mapped.devices.cend(),
                                        [](const HADeviceItem &d) { return d.id == "switch.outlet_0"; });
        QVERIFY(first != mapped.devices.cend());
        QCOMPARE(first->rawState, u"off"_s);
        QVERIFY(std::none_of(mapped.devices.cbegin(), mapped.devices.cend(),
                             [](const HADeviceItem &d) { return d.id == "sensor.hall_battery"; }));
        // Natural order of the names: Outlet 0, Outlet 1, Outlet 2, ... Outlet 10.
        for (int i = 0; i < count; ++i)
            QCOMPARE(mapped.devices[i].name, u"Outlet %1"_s.arg(i));
    }
};

QTEST_GUILESS_MAIN(TestStateListMapper)
#include "tst_statelistmapper.moc"
