// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreFixture.h"
#include "store/queries/StatusFigures.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

HADeviceItem light(const QString &id, bool on, QStringList members = {},
                   HAAvailability availability = HAAvailability::Available)
{
    return HADeviceItem{.id = id,
                        .domain = HADomain::Light,
                        .isOn = on,
                        .availability = availability,
                        .memberEntityIds = std::move(members)};
}

HADeviceItem sensor(const QString &id, const QString &deviceClass, double value, const QString &unit)
{
    return HADeviceItem{.id = id,
                        .domain = HADomain::Sensor,
                        .deviceClass = deviceClass,
                        .rawState = QString::number(value),
                        .sensorValue = value,
                        .sensorUnit = unit};
}

HADeviceItem switchOn(const QString &id)
{
    return HADeviceItem{.id = id, .domain = HADomain::Switch, .isOn = true};
}

} // namespace

Q_DECLARE_METATYPE(QList<HADeviceItem>)

class StatusFiguresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void activeLights_data()
    {
        QTest::addColumn<QList<HADeviceItem>>("devices");
        QTest::addColumn<int>("lights");
        QTest::addColumn<int>("active");

        const QStringList members{u"light.a"_s, u"light.b"_s};
        QTest::newRow("a group and its two members, all on")
            << QList<HADeviceItem>{light(u"light.g"_s, true, members), light(u"light.a"_s, true),
                                   light(u"light.b"_s, true)}
            << 2 << 3;
        QTest::newRow("only the group reports on")
            << QList<HADeviceItem>{light(u"light.g"_s, true, members), light(u"light.a"_s, false),
                                   light(u"light.b"_s, false)}
            << 0 << 1;
        QTest::newRow("a light whose members are switches counts")
            << QList<HADeviceItem>{light(u"light.g"_s, true, {u"switch.a"_s}), switchOn(u"switch.a"_s)} << 1 << 2;
        QTest::newRow("members missing from the list count as an ordinary light")
            << QList<HADeviceItem>{light(u"light.g"_s, true, members)} << 1 << 1;
        QTest::newRow("unavailable and unknown lights that report on")
            << QList<HADeviceItem>{light(u"light.a"_s, true, {}, HAAvailability::Unavailable),
                                   light(u"light.b"_s, true, {}, HAAvailability::Unknown)}
            << 0 << 0;
        QTest::newRow("covers, locks and sensors are never active")
            << QList<HADeviceItem>{HADeviceItem{.id = u"cover.a"_s, .domain = HADomain::Cover, .isOn = true},
                                   HADeviceItem{.id = u"lock.a"_s, .domain = HADomain::Lock, .isOn = true},
                                   sensor(u"sensor.w"_s, u"power"_s, 5, u"W"_s)}
            << 0 << 0;
    }

    void activeLights()
    {
        QFETCH(QList<HADeviceItem>, devices);
        QFETCH(int, lights);
        QFETCH(int, active);
        const StatusFigures figures = StatusFigures::compute(devices, {}, {});
        QCOMPARE(figures.activeLightsCount, lights);
        QCOMPARE(figures.activeDevicesCount, active);

        // The same through a lookup of members, as the store counts.
        const StatusFigures looked = StatusFigures::compute(devices, {}, {}, [&devices](const QString &id) {
            const auto found = std::find_if(devices.cbegin(), devices.cend(),
                                            [&id](const HADeviceItem &device) { return device.id == id; });
            return found == devices.cend() ? nullptr : &*found;
        });
        QCOMPARE(looked.activeLightsCount, lights);
        QCOMPARE(looked.activeDevicesCount, active);
    }

    void sensorChoice_data()
    {
        QTest::addColumn<QList<HADeviceItem>>("devices");
        QTest::addColumn<QString>("powerChoice");
        QTest::addColumn<QString>("temperatureChoice");
        QTest::addColumn<QVariant>("watts");
        QTest::addColumn<QVariant>("celsius");

        const auto w1 = sensor(u"sensor.w1"_s, u"power"_s, 120, u"W"_s);
        const auto w2 = sensor(u"sensor.w2"_s, u"power"_s, 1.5, u"kW"_s);
        const auto t1 = sensor(u"sensor.t1"_s, u"temperature"_s, 71.6, u"°F"_s);
        const auto h1 = sensor(u"sensor.h1"_s, u"humidity"_s, 40, u"%"_s);
        QTest::newRow("the only sensor of each class")
            << QList<HADeviceItem>{w1, t1} << QString() << QString() << QVariant(120.0) << QVariant(22.0);
        QTest::newRow("two power sensors and no choice")
            << QList<HADeviceItem>{w1, w2, t1} << QString() << QString() << QVariant() << QVariant(22.0);
        QTest::newRow("the chosen one of two, in kW")
            << QList<HADeviceItem>{w1, w2} << u"sensor.w2"_s << QString() << QVariant(1500.0) << QVariant();
        QTest::newRow("a choice of another class gives nothing")
            << QList<HADeviceItem>{w1, t1, h1} << QString() << u"sensor.h1"_s << QVariant(120.0) << QVariant();
        QTest::newRow("a choice naming no device gives nothing")
            << QList<HADeviceItem>{w1, t1} << u"sensor.gone"_s << QString() << QVariant() << QVariant(22.0);
        QTest::newRow("no sensors") << QList<HADeviceItem>{} << QString() << QString() << QVariant() << QVariant();
    }

    void sensorChoice()
    {
        QFETCH(QList<HADeviceItem>, devices);
        QFETCH(QString, powerChoice);
        QFETCH(QString, temperatureChoice);
        QFETCH(QVariant, watts);
        QFETCH(QVariant, celsius);
        const StatusFigures figures = StatusFigures::compute(devices, powerChoice, temperatureChoice);
        QCOMPARE(figures.powerReadingWatts.has_value(), watts.isValid());
        if (watts.isValid()) {
            QCOMPARE(*figures.powerReadingWatts, watts.toDouble());
            QCOMPARE(figures.totalPowerWatts(), watts.toDouble());
        } else {
            QCOMPARE(figures.totalPowerWatts(), 0.0);
        }
        QCOMPARE(figures.primaryTemperatureCelsius.has_value(), celsius.isValid());
        if (celsius.isValid())
            QVERIFY(qAbs(*figures.primaryTemperatureCelsius - celsius.toDouble()) < 1e-9);
    }

    void theStoreRecomputesOnlyWhenDevicesOrChoicesChange()
    {
        StoreFixture fx;
        QJsonArray states{StoreFixture::state(u"sensor.w1"_s, u"100"_s,
                                              {{u"device_class"_s, u"power"_s}, {u"unit_of_measurement"_s, u"W"_s}}),
                          StoreFixture::state(u"sensor.w2"_s, u"200"_s,
                                              {{u"device_class"_s, u"power"_s}, {u"unit_of_measurement"_s, u"W"_s}}),
                          StoreFixture::state(u"light.a"_s, u"on"_s)};
        HomeAssistantStore &s = fx.startSynced(states);
        QCOMPARE(s.figures().activeLightsCount, 1);
        QCOMPARE(s.figures().powerReadingWatts, std::nullopt);
        QSignalSpy figures(&s, &HomeAssistantStore::figuresChanged);
        s.settings()->setPowerSensorId(u"sensor.w2"_s);
        QCOMPARE(figures.count(), 1);
        QCOMPARE(s.figures().powerReadingWatts, 200.0);
        // What QML reads: store.figures.powerReadingWatts.
        const StatusFigures published = s.property("figures").value<StatusFigures>();
        const QMetaObject &meta = StatusFigures::staticMetaObject;
        QCOMPARE(meta.property(meta.indexOfProperty("powerReadingWatts")).readOnGadget(&published).toDouble(), 200.0);
        QCOMPARE(fx.defaults.stringValue(u"moxel.powerSensor"_s), u"sensor.w2"_s);
        s.clientDidReceiveStateUpdate(StoreFixture::state(u"light.a"_s, u"off"_s));
        fx.scheduler.advance(std::chrono::milliseconds(35));
        QCOMPARE(figures.count(), 2);
        QCOMPARE(s.figures().activeLightsCount, 0);
        QVERIFY(!s.hasActiveDevice(u"__unassigned__"_s));
    }
};

QTEST_GUILESS_MAIN(StatusFiguresTest)
#include "tst_statusfigures.moc"
