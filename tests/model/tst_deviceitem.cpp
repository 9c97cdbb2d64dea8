// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HADeviceItem.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Rooms compare by more than their id: equalityComparesEveryField gives a copy this id with
// another name and expects the records to differ.
const HARoom kLivingRoom{u"living_room"_s, u"Living Room"_s};

// Fixes id, name, room and icon so that a test varies only the domain and isOn. The raw state does
// not follow isOn: baseRecord leaves it at "off" even for a record that is on, so a test that
// depends on rawState has to set it itself.
HADeviceItem device(HADomain domain, bool isOn)
{
    return HADeviceItem::baseRecord(u"x.test"_s, u"Test"_s, domain, kLivingRoom, u"lightbulb.fill"_s, isOn);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table for the slot of
// the same name without the suffix, which then runs once per row and reads the columns by name
// through QFETCH. A column's text and the fetched variable's name therefore have to stay
// identical. The tests share only constants and the device() helper, so they can run in any order.
class TestDeviceItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins both what baseRecord takes from its arguments and what it leaves at a default. The
    // mapper and the user interface may lean on these defaults, so changing one means changing it
    // here on purpose.
    void baseRecordDefaults()
    {
        const HADeviceItem item = HADeviceItem::baseRecord(u"light.living_room"_s, u"Living Room"_s, HADomain::Light,
                                                           kLivingRoom, u"lightbulb.fill"_s, true);
        QCOMPARE(item.id, u"light.living_room"_s);
        QCOMPARE(item.name, u"Living Room"_s);
        QCOMPARE(item.domain, HADomain::Light);
        QCOMPARE(item.room, kLivingRoom);
        QCOMPARE(item.iconSystemName, u"lightbulb.fill"_s);
        QVERIFY(item.isOn);
        // Favourite is on by default although no argument asks for it.
        QVERIFY(item.isFavorite);
        QVERIFY(!item.supportsBrightness);
        QVERIFY(!item.supportsColor);
        // Full brightness is stored even while supportsBrightness is false, so the number alone
        // does not say that a light can be dimmed.
        QCOMPARE(item.brightnessPct, 100.0);
        QCOMPARE(item.rgbColor, RGBColor::warmWhite);
        // The arrow has to yield default values here, as nothing has written either group through
        // edit() or an assignment.
        QVERIFY(item.lightExtras->activeEffect.isEmpty());
        QVERIFY(item.lightExtras->availableEffects.isEmpty());

        // Every other field at its default.
        QVERIFY(!item.lightExtras->colorTempKelvin);
        QVERIFY(!item.lightExtras->activePresetId);
        QVERIFY(!item.statusSubtitle);
        QVERIFY(!item.powerWatts);
        QVERIFY(!item.climate->targetTemperature);
        QCOMPARE(item.climate->minTemperature, 16.0);
        QCOMPARE(item.climate->maxTemperature, 30.0);
        QVERIFY(!item.climate->hvacMode);
        QVERIFY(item.climate->hvacModes.isEmpty());
        QVERIFY(!item.climate->fanMode);
        QVERIFY(item.climate->fanModes.isEmpty());
        QVERIFY(!item.isAssumedState);
        QVERIFY(!item.deviceClass);
        QVERIFY(!item.coverPosition);
        // The record was built with isOn true, yet the raw state reads "off": the two fields are
        // set independently.
        QCOMPARE(item.rawState, u"off"_s);
        QVERIFY(!item.updatedAt);
        QCOMPARE(item.availability, HAAvailability::Available);
        QVERIFY(!item.supportsRGB);
        QVERIFY(!item.supportsColorTemperature);
        QCOMPARE(item.lightExtras->minKelvin, qint64(2000));
        QCOMPARE(item.lightExtras->maxKelvin, qint64(6500));
        QCOMPARE(item.climate->temperatureUnit, u"°C"_s);
        QCOMPARE(item.climate->temperatureStep, 1.0);
        QVERIFY(!item.sensorValue);
        QVERIFY(item.sensorUnit.isEmpty());
        QVERIFY(item.memberEntityIds.isEmpty());
        QCOMPARE(item.supportedFeatures, qint64(0));
        // An empty reportedFeatures means nothing was reported, which differs from a reported 0.
        // The canToggle rows depend on this: a climate device without a report can be toggled
        // whatever its modes, while a cover that reports 0 cannot be opened.
        QVERIFY(!item.reportedFeatures);
        QVERIFY(item.mediaAttributes.isEmpty());

        // A designated initialiser naming the same six fields gives the same record.
        const HADeviceItem designated{.id = u"light.living_room"_s,
                                      .name = u"Living Room"_s,
                                      .domain = HADomain::Light,
                                      .room = kLivingRoom,
                                      .isOn = true,
                                      .iconSystemName = u"lightbulb.fill"_s};
        // Ties baseRecord to the member defaults of the struct: a value set in one and not in the
        // other breaks this comparison, even for a field the list above does not name.
        QCOMPARE(designated, item);
    }

    // Each step starts again from a fresh copy of item and changes a single field, so a failing
    // check points at that field and not at a leftover from the step before.
    void equalityComparesEveryField()
    {
        const HADeviceItem item = device(HADomain::Light, true);
        HADeviceItem other = item;
        QCOMPARE(other, item);
        other.updatedAt = HATimestamp::fromMicroseconds(1'700'000'000'000'000);
        QVERIFY(other != item);
        other = item;
        other.mediaAttributes.insert(u"source"_s, u"HDMI 1"_s);
        QVERIFY(other != item);
        other = item;
        // The original has no report at all, and supportedFeatures is 0 on both sides. Only the
        // difference between an empty optional and one holding 0 can make the records unequal.
        other.reportedFeatures = 0;
        QVERIFY(other != item);
        other = item;
        // The id stays the same and only the name changes, so a room comparison that looked at ids
        // alone would fail here.
        other.room = HARoom{kLivingRoom.id, u"Renamed"_s};
        QVERIFY(other != item);
    }

    // The fields only lights and climate devices use sit in groups held
    // apart; whether a record holds a group must not show in any comparison.
    void groupsCompareByContentNotByHolding()
    {
        const HADeviceItem plain = device(HADomain::Climate, false);
        QVERIFY(!plain.climate.isSet());
        QVERIFY(!plain.lightExtras.isSet());

        HADeviceItem withDefaults = plain;
        // There are two ways to end up holding a group full of defaults: assigning a default-built
        // value, as here, and calling edit(), which creates the group even when nothing is written
        // through the reference it returns.
        withDefaults.climate = HAClimateSettings{};
        (void)withDefaults.lightExtras.edit();
        QVERIFY(withDefaults.climate.isSet());
        QVERIFY(withDefaults.lightExtras.isSet());
        // Compared in both directions because one side holds the groups and the other does not. A
        // comparison that handled a missing group on one side only would pass one of these lines
        // and fail the other.
        QCOMPARE(withDefaults, plain);
        QCOMPARE(plain, withDefaults);

        HADeviceItem climate = plain;
        climate.climate.edit().fanModes = {u"low"_s};
        QVERIFY(climate != plain);
        QVERIFY(plain != climate);
        HADeviceItem light = plain;
        // The default is 2000, so 2200 is a real difference. It has to show against plain, which
        // holds no light group, and against withDefaults, which holds one with the default value.
        light.lightExtras.edit().minKelvin = 2200;
        QVERIFY(light != plain);
        QVERIFY(light != withDefaults);
    }

    // Copies share a group until one of them writes it.
    void editingACopysGroupLeavesTheOriginalAlone()
    {
        HADeviceItem original = device(HADomain::Climate, true);
        original.climate = HAClimateSettings{.targetTemperature = 21.0, .hvacMode = u"heat"_s};
        original.lightExtras = HALightExtras{.colorTempKelvin = 3000, .activeEffect = u"off"_s};
        // A second copy taken before the edits, for a comparison of the whole record afterwards.
        const HADeviceItem kept = original;

        HADeviceItem copy = original;
        // The first edit() finds a group shared with original and kept, so it has to give copy a
        // group of its own before the write. The next edit() must go on with that same group, or
        // the 23.5 checked below would be lost.
        copy.climate.edit().targetTemperature = 23.5;
        copy.climate.edit().hvacMode = u"cool"_s;
        copy.lightExtras.edit().colorTempKelvin.reset();
        copy.lightExtras.edit().activeEffect = u"Candle"_s;

        // This alone is not enough: kept shares its groups with original, so a write that went
        // into the shared group would change both alike and they would still be equal. The literal
        // values that follow catch that case.
        QCOMPARE(original, kept);
        QCOMPARE(original.climate->targetTemperature, std::optional<double>(21.0));
        QCOMPARE(original.climate->hvacMode, std::optional<QString>(u"heat"_s));
        QCOMPARE(original.lightExtras->colorTempKelvin, std::optional<qint64>(3000));
        QCOMPARE(original.lightExtras->activeEffect, u"off"_s);
        QCOMPARE(copy.climate->targetTemperature, std::optional<double>(23.5));
        QCOMPARE(copy.lightExtras->activeEffect, u"Candle"_s);
        QVERIFY(copy != original);
    }

    // QML reads the grouped fields through the gadget's properties, by name.
    void groupedFieldsKeepTheirPropertyNames_data()
    {
        // Every value in this table differs from the default of its field, for example 7.0 against
        // 16.0 for the lowest set point. A property that returned the default instead of the
        // stored value would fail its row.
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("effect") << "activeEffect"_ba << QVariant(u"Candle"_s);
        QTest::newRow("effects") << "availableEffects"_ba << QVariant(QStringList{u"Candle"_s, u"off"_s});
        QTest::newRow("warmest white") << "minKelvin"_ba << QVariant(qint64(2200));
        QTest::newRow("coldest white") << "maxKelvin"_ba << QVariant(qint64(6000));
        QTest::newRow("lowest set point") << "minTemperature"_ba << QVariant(7.0);
        QTest::newRow("highest set point") << "maxTemperature"_ba << QVariant(35.0);
        QTest::newRow("modes") << "hvacModes"_ba << QVariant(QStringList{u"off"_s, u"heat"_s});
        QTest::newRow("fan modes") << "fanModes"_ba << QVariant(QStringList{u"low"_s});
        QTest::newRow("unit") << "temperatureUnit"_ba << QVariant(u"°F"_s);
        QTest::newRow("step") << "temperatureStep"_ba << QVariant(0.5);
    }

    // Looks the property up by its text in the meta object. Renaming a property would still
    // compile on the C++ side, so this test is what notices that bindings using the old name would
    // stop working.
    void groupedFieldsKeepTheirPropertyNames()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        HADeviceItem item = device(HADomain::Climate, true);
        // Both groups are filled on one record, so the same item serves every row, whichever group
        // the property reads from.
        item.lightExtras = HALightExtras{.activeEffect = u"Candle"_s,
                                         .availableEffects = {u"Candle"_s, u"off"_s},
                                         .minKelvin = 2200,
                                         .maxKelvin = 6000};
        item.climate = HAClimateSettings{.minTemperature = 7.0,
                                         .maxTemperature = 35.0,
                                         .hvacModes = {u"off"_s, u"heat"_s},
                                         .fanModes = {u"low"_s},
                                         .temperatureUnit = u"°F"_s,
                                         .temperatureStep = 0.5};
        const QMetaObject &meta = HADeviceItem::staticMetaObject;
        const int index = meta.indexOfProperty(property.constData());
        // indexOfProperty returns -1 for a name it does not know. QVERIFY leaves the slot at that
        // point, so the line below is reached only with a valid index.
        QVERIFY(index >= 0);
        QCOMPARE(meta.property(index).readOnGadget(&item), value);
    }

    // The four moving states are matched exactly, case included: "Unlocking" counts as settled.
    // The settled rows include "open", which shares its beginning with "opening".
    void transitioning_data()
    {
        QTest::addColumn<QString>("rawState");
        QTest::addColumn<bool>("transitioning");
        QTest::newRow("locking") << u"locking"_s << true;
        QTest::newRow("unlocking") << u"unlocking"_s << true;
        QTest::newRow("opening") << u"opening"_s << true;
        QTest::newRow("closing") << u"closing"_s << true;
        QTest::newRow("capitalised Unlocking is not") << u"Unlocking"_s << false;
        QTest::newRow("open is settled") << u"open"_s << false;
        QTest::newRow("on is settled") << u"on"_s << false;
    }

    void transitioning()
    {
        QFETCH(QString, rawState);
        QFETCH(bool, transitioning);
        // A lock suits this test because its features do not limit toggling, as the canToggle
        // table shows. With the record otherwise available, rawState alone decides all three
        // answers, and one expected value covers them.
        HADeviceItem lock = device(HADomain::Lock, true);
        lock.rawState = rawState;
        QCOMPARE(lock.isTransitioning(), transitioning);
        QCOMPARE(lock.canControl(), !transitioning);
        QCOMPARE(lock.canToggle(), !transitioning);
    }

    // Two expected columns are needed because canToggle is the stricter question. A media player
    // that is on and reports 128 can be controlled but not toggled; no row expects a toggle
    // without control.
    void canToggle_data()
    {
        QTest::addColumn<HADeviceItem>("item");
        QTest::addColumn<bool>("canControl");
        QTest::addColumn<bool>("canToggle");

        // Keeps the two feature fields in step: supportedFeatures gets the reported number, or 0
        // when there is no report. Only reportedFeatures can therefore tell "no report" from
        // "reported 0". The modes are written for every domain, which gives non-climate records a
        // climate group with an empty list.
        const auto with = [](HADomain domain, bool isOn, std::optional<qint64> features, QStringList hvacModes = {}) {
            HADeviceItem item = device(domain, isOn);
            item.reportedFeatures = features;
            item.supportedFeatures = features.value_or(0);
            item.climate.edit().hvacModes = std::move(hvacModes);
            return item;
        };
        const std::optional<qint64> unreported;

        HADeviceItem unknownLight = with(HADomain::Light, true, unreported);
        unknownLight.availability = HAAvailability::Unknown;
        HADeviceItem unavailableSwitch = with(HADomain::Switch, false, unreported);
        unavailableSwitch.availability = HAAvailability::Unavailable;
        // 3 is 1 + 2, so this cover may both open and close going by its features. The raw state
        // set below is the only thing that stops it.
        HADeviceItem openingCover = with(HADomain::Cover, false, 3);
        openingCover.rawState = u"opening"_s;

        QTest::newRow("a plain light can be toggled") << with(HADomain::Light, true, 0) << true << true;
        QTest::newRow("an unknown light cannot be toggled or controlled") << unknownLight << false << false;
        QTest::newRow("an unavailable switch cannot be toggled") << unavailableSwitch << false << false;
        QTest::newRow("a sensor is never toggled") << with(HADomain::Sensor, false, unreported) << false << false;
        QTest::newRow("a binary sensor is never toggled")
            << with(HADomain::BinarySensor, true, unreported) << false << false;
        QTest::newRow("an opening cover cannot be toggled") << openingCover << false << false;

        // Without a report the features cannot rule anything out, so toggling is allowed.
        QTest::newRow("a media player without reported features can be toggled")
            << with(HADomain::MediaPlayer, true, unreported) << true << true;
        // A toggle needs the bit for the direction it would take, and isOn picks that direction:
        // 128 is needed to turn on, 256 to turn off. 384 is 256 + 128 and works both ways, while
        // 128 alone fails for a player that is already on.
        QTest::newRow("media player 128, off: can turn on") << with(HADomain::MediaPlayer, false, 128) << true << true;
        QTest::newRow("media player 128, on: cannot turn off")
            << with(HADomain::MediaPlayer, true, 128) << true << false;
        QTest::newRow("media player 384, on: can turn off") << with(HADomain::MediaPlayer, true, 384) << true << true;
        QTest::newRow("media player 384, off: can turn on") << with(HADomain::MediaPlayer, false, 384) << true << true;
        QTest::newRow("media player 256, off: cannot turn on")
            << with(HADomain::MediaPlayer, false, 256) << true << false;

        // Covers follow the same pattern with other bits: 1 is needed to open and 2 to close, with
        // isOn true standing for open. A reported 0 leaves neither direction.
        QTest::newRow("cover 1, closed: can open") << with(HADomain::Cover, false, 1) << true << true;
        QTest::newRow("cover 1, open: cannot close") << with(HADomain::Cover, true, 1) << true << false;
        QTest::newRow("cover 2, open: can close") << with(HADomain::Cover, true, 2) << true << true;
        QTest::newRow("cover 0, closed: cannot open") << with(HADomain::Cover, false, 0) << true << false;

        const QStringList heatCool{u"heat"_s, u"cool"_s};
        const QStringList offHeat{u"off"_s, u"heat"_s};
        const QStringList offOnly{u"off"_s};
        // For climate devices that report features, the mode list decides. Turning off needs "off"
        // in the list; turning on needs at least one mode other than "off". So {heat, cool} blocks
        // a device that is on, and {off} blocks one that is off.
        QTest::newRow("climate on without an off mode cannot be toggled")
            << with(HADomain::Climate, true, 1, heatCool) << true << false;
        QTest::newRow("climate on with an off mode can be toggled")
            << with(HADomain::Climate, true, 1, offHeat) << true << true;
        QTest::newRow("climate off with off and heat can be toggled")
            << with(HADomain::Climate, false, 1, offHeat) << true << true;
        QTest::newRow("climate off with only off cannot be toggled")
            << with(HADomain::Climate, false, 1, offOnly) << true << false;
        QTest::newRow("climate off without modes cannot be toggled")
            << with(HADomain::Climate, false, 1, {}) << true << false;
        // The same {off} list that blocks the device two rows up has no effect here, because the
        // modes count only once features have been reported.
        QTest::newRow("climate without reported features can be toggled whatever its modes")
            << with(HADomain::Climate, false, unreported, offOnly) << true << true;

        // These domains report 0 and can still be toggled, so a missing bit must not be read as a
        // refusal outside the domains that check bits.
        QTest::newRow("a lock whatever its features") << with(HADomain::Lock, false, 0) << true << true;
        QTest::newRow("a script") << with(HADomain::Script, false, 0) << true << true;
        QTest::newRow("a fan") << with(HADomain::Fan, true, 0) << true << true;
    }

    void canToggle()
    {
        QFETCH(HADeviceItem, item);
        QFETCH(bool, canControl);
        QFETCH(bool, canToggle);
        QCOMPARE(item.canControl(), canControl);
        QCOMPARE(item.canToggle(), canToggle);
    }

    void temperatureCelsius_data()
    {
        QTest::addColumn<std::optional<QString>>("deviceClass");
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<HAAvailability>("availability");
        QTest::addColumn<std::optional<double>>("expected");

        // A streamed value has to have exactly its column's type, so the optionals are built as
        // typed constants or with std::optional(...) and not written as plain numbers or text.
        const std::optional<QString> temperature(u"temperature"_s);
        const auto available = HAAvailability::Available;
        const std::optional<double> absent;
        QTest::newRow("21.5 °C") << temperature << std::optional(21.5) << u"°C"_s << available << std::optional(21.5);
        QTest::newRow("bare C") << temperature << std::optional(20.0) << u"C"_s << available << std::optional(20.0);
        // (212 - 32) * 5 / 9 = 100.
        QTest::newRow("212 °F is 100") << temperature << std::optional(212.0) << u"°F"_s << available
                                       << std::optional(100.0);
        // (32 - 32) * 5 / 9 = 0. The expected value is a present 0.0, which must stay distinct
        // from having no temperature.
        QTest::newRow("bare F") << temperature << std::optional(32.0) << u"F"_s << available << std::optional(0.0);
        QTest::newRow("300 K is 26.85") << temperature << std::optional(300.0) << u"K"_s << available
                                        << std::optional(300.0 - 273.15);
        QTest::newRow("lower-case c is not a unit")
            << temperature << std::optional(20.0) << u"c"_s << available << absent;
        QTest::newRow("empty unit") << temperature << std::optional(20.0) << u""_s << available << absent;
        QTest::newRow("unavailable sensor")
            << temperature << std::optional(20.0) << u"°C"_s << HAAvailability::Unavailable << absent;
        QTest::newRow("unknown sensor") << temperature << std::optional(20.0) << u"°C"_s << HAAvailability::Unknown
                                        << absent;
        QTest::newRow("no reading") << temperature << absent << u"°C"_s << available << absent;
        QTest::newRow("a humidity sensor")
            << std::optional<QString>(u"humidity"_s) << std::optional(50.0) << u"°C"_s << available << absent;
        QTest::newRow("no class") << std::optional<QString>() << std::optional(20.0) << u"°C"_s << available << absent;
        QTest::newRow("capitalised Temperature")
            << std::optional<QString>(u"Temperature"_s) << std::optional(20.0) << u"°C"_s << available << absent;
    }

    void temperatureCelsius()
    {
        QFETCH(std::optional<QString>, deviceClass);
        QFETCH(std::optional<double>, value);
        QFETCH(QString, unit);
        QFETCH(HAAvailability, availability);
        QFETCH(std::optional<double>, expected);

        HADeviceItem sensor = device(HADomain::Sensor, false);
        sensor.deviceClass = deviceClass;
        sensor.sensorValue = value;
        sensor.sensorUnit = unit;
        sensor.availability = availability;
        const std::optional<double> celsius = sensor.temperatureCelsius();
        // Both have to agree on whether there is a value before the next step dereferences them; a
        // mismatch ends the slot here.
        QCOMPARE(celsius.has_value(), expected.has_value());
        // Conversions from Fahrenheit and Kelvin can be off in the last bits, and comparing the
        // optionals directly would demand exact equality, so the numbers are compared within 1e-9.
        if (expected)
            QVERIFY2(qAbs(*celsius - *expected) < 1e-9, qPrintable(QString::number(*celsius)));
    }

    // The reading is fixed at 1.5 in the test, so the table varies only what decides whether and
    // how it is scaled. kW gives 1.5 * 1000 = 1500. Units are matched with their case, and kWh is
    // energy, not power, even on a sensor of class power.
    void measuredWatts_data()
    {
        QTest::addColumn<std::optional<QString>>("deviceClass");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<HAAvailability>("availability");
        QTest::addColumn<std::optional<double>>("expected");

        const std::optional<QString> power(u"power"_s);
        const auto available = HAAvailability::Available;
        QTest::newRow("1.5 W") << power << u"W"_s << available << std::optional(1.5);
        QTest::newRow("1.5 kW is 1500") << power << u"kW"_s << available << std::optional(1500.0);
        QTest::newRow("lower-case w") << power << u"w"_s << available << std::optional<double>();
        QTest::newRow("upper-case KW") << power << u"KW"_s << available << std::optional<double>();
        QTest::newRow("energy in kWh") << power << u"kWh"_s << available << std::optional<double>();
        QTest::newRow("unavailable") << power << u"W"_s << HAAvailability::Unavailable << std::optional<double>();
        QTest::newRow("an energy sensor")
            << std::optional<QString>(u"energy"_s) << u"W"_s << available << std::optional<double>();
    }

    void measuredWatts()
    {
        QFETCH(std::optional<QString>, deviceClass);
        QFETCH(QString, unit);
        QFETCH(HAAvailability, availability);
        QFETCH(std::optional<double>, expected);

        HADeviceItem sensor = device(HADomain::Sensor, false);
        sensor.deviceClass = deviceClass;
        sensor.sensorValue = 1.5;
        sensor.sensorUnit = unit;
        sensor.availability = availability;
        // An exact comparison is fine here, as 1.5 and 1500 have exact representations as doubles.
        QCOMPARE(sensor.measuredWatts(), expected);

        // Run again for each row without a reading. For the W and kW rows this shows that a
        // missing reading gives no value, and not 0 watts.
        sensor.sensorValue.reset();
        QCOMPARE(sensor.measuredWatts(), std::optional<double>());
    }
};

// Creates a QCoreApplication only, so the test runs without a display. The moc include after it is
// needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestDeviceItem)
#include "tst_deviceitem.moc"
