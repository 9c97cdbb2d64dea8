// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HADeviceItem.h"
#include "store/commands/ClimateTargetTemperature.h"
#include "store/commands/CommandConfirmation.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Builds the command half of each comparison. The map is taken by value, so adding the entity id
// leaves the data row alone, and insert() overwrites an "entity_id" already there. Id and domain
// stay those of a light even when the reported device is a lock, cover or climate, so the rows
// expecting true for those depend on confirms() not matching ids or domains.
CommandCoordinator::Command command(const QString &service, QVariantMap payload)
{
    payload.insert(u"entity_id"_s, u"light.sala"_s);
    return {QUuid::createUuid(), u"light.sala"_s, u"light"_s, service, payload, false};
}

// Baseline that the rows copy and alter one aspect at a time. It carries an RGB colour and a
// colour temperature together so one fixture serves both kinds of row. No effect is set, and
// availability keeps its default, which the rows expecting true need to count as available.
HADeviceItem lightOn()
{
    return HADeviceItem{.id = u"light.sala"_s,
                        .domain = HADomain::Light,
                        .isOn = true,
                        .rgbColor = RGBColor(255, 0, 0),
                        .brightnessPct = 40,
                        .lightExtras = HALightExtras{.colorTempKelvin = 3000},
                        .rawState = u"on"_s};
}

// Bit-exact, unlike QCOMPARE's fuzzy comparison of doubles, which would hide
// the very noise these tests are about.
QByteArray exact(double value)
{
    // Seventeen significant digits tell any two different doubles apart. With 15,
    // 10.100000000000001 would print as 10.1 and the difference would vanish.
    return QByteArray::number(value, 'g', 17);
}

} // namespace

// Exercises two static helpers that meet at one problem: the temperature that is sent and the one
// reported back must agree despite floating-point noise. Qt Test runs each slot once per row of
// the slot with the same name plus _data. The tests share no state, so rows can be added or
// reordered freely.
class CommandConfirmationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void confirmation_data()
    {
        // The order of the columns is the order of the << values in every row below, and their
        // names and types must match the QFETCH calls in confirmation().
        QTest::addColumn<QString>("service");
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<HADeviceItem>("reported");
        QTest::addColumn<bool>("confirms");

        const HADeviceItem light = lightOn();
        const auto brightness = [&](double reported) {
            HADeviceItem d = light;
            d.brightnessPct = reported;
            return d;
        };
        // Takes an optional so that a row can also describe a light that reports no colour
        // temperature at all.
        const auto kelvin = [&](std::optional<qint64> reported) {
            HADeviceItem d = light;
            d.lightExtras.edit().colorTempKelvin = reported;
            return d;
        };
        // Sets isOn and rawState together, so the device is consistent whichever of the two is
        // read.
        const auto off = [&](HAAvailability availability) {
            HADeviceItem d = light;
            d.isOn = false;
            d.rawState = u"off"_s;
            d.availability = availability;
            return d;
        };
        // Everything except "locked" gives isOn true, including "unlocking". The unlock rows
        // therefore differ in rawState alone, and a check based on isOn could not pass both.
        const auto lock = [](const QString &state) {
            return HADeviceItem{
                .id = u"lock.porta"_s, .domain = HADomain::Lock, .isOn = state != u"locked"_s, .rawState = state};
        };

        // The tolerance is one point and inclusive: 41 and 39 are each 1 away from 40 and confirm,
        // while 42 is 2 away and does not.
        QTest::newRow("brightness 40 is confirmed by 41")
            << u"turn_on"_s << QVariantMap{{u"brightness_pct"_s, 40}} << brightness(41) << true;
        QTest::newRow("brightness 40 is confirmed by 39")
            << u"turn_on"_s << QVariantMap{{u"brightness_pct"_s, 40}} << brightness(39) << true;
        QTest::newRow("brightness 40 is not confirmed by 42")
            << u"turn_on"_s << QVariantMap{{u"brightness_pct"_s, 40}} << brightness(42) << false;
        // 90.0 is stored as a double, and only the integer form is compared. The light reports 40,
        // fifty points away, yet being on is enough to confirm.
        QTest::newRow("a real brightness is not compared")
            << u"turn_on"_s << QVariantMap{{u"brightness_pct"_s, 90.0}} << light << true;
        // The limit of 50 K is inclusive: 3050 passes and 3051, one kelvin further, fails.
        QTest::newRow("colour temperature 3000 is confirmed by 3050")
            << u"turn_on"_s << QVariantMap{{u"color_temp_kelvin"_s, 3000}} << kelvin(3050) << true;
        QTest::newRow("colour temperature 3000 is not confirmed by 3051")
            << u"turn_on"_s << QVariantMap{{u"color_temp_kelvin"_s, 3000}} << kelvin(3051) << false;
        // The request of 50 is chosen to sit on the edge: with the missing value read as 0 the
        // distance is 50, which is still within the tolerance.
        QTest::newRow("a missing colour temperature reads as 0")
            << u"turn_on"_s << QVariantMap{{u"color_temp_kelvin"_s, 50}} << kelvin(std::nullopt) << true;
        QTest::newRow("the same RGB colour confirms")
            << u"turn_on"_s << QVariantMap{{u"rgb_color"_s, QVariantList{255, 0, 0}}} << light << true;
        // Colours have no tolerance, so a difference of 1 in the last channel is enough to refuse.
        QTest::newRow("another RGB colour does not")
            << u"turn_on"_s << QVariantMap{{u"rgb_color"_s, QVariantList{255, 0, 1}}} << light << false;
        QTest::newRow("an RGB list of two never matches")
            << u"turn_on"_s << QVariantMap{{u"rgb_color"_s, QVariantList{255, 0}}} << light << false;
        // Unlike the list of the wrong length above, a list with a non-number drops the colour
        // check, and the light being on decides.
        QTest::newRow("an RGB list with a text in it is not compared")
            << u"turn_on"_s << QVariantMap{{u"rgb_color"_s, QVariantList{u"red"_s, 0, 0}}} << light << true;
        QTest::newRow("the effect must be the reported one")
            << u"turn_on"_s << QVariantMap{{u"effect"_s, u"colorloop"_s}} << light << false;
        // The brightness matches exactly here, so the off state is the sole reason for the
        // refusal.
        QTest::newRow("a light that is off never confirms turn_on")
            << u"turn_on"_s << QVariantMap{{u"brightness_pct"_s, 40}} << off(HAAvailability::Available) << false;
        QTest::newRow("turn_off is confirmed by off")
            << u"turn_off"_s << QVariantMap{} << off(HAAvailability::Available) << true;
        QTest::newRow("turn_off is not confirmed by on") << u"turn_off"_s << QVariantMap{} << light << false;
        // The same state confirms turn_off when the device is available, so this row and the next
        // isolate the effect of availability.
        QTest::newRow("an unavailable device never confirms")
            << u"turn_off"_s << QVariantMap{} << off(HAAvailability::Unavailable) << false;
        QTest::newRow("a device of unknown availability never confirms")
            << u"turn_off"_s << QVariantMap{} << off(HAAvailability::Unknown) << false;
        QTest::newRow("unlocked confirms unlock") << u"unlock"_s << QVariantMap{} << lock(u"unlocked"_s) << true;
        QTest::newRow("unlocking never confirms unlock")
            << u"unlock"_s << QVariantMap{} << lock(u"unlocking"_s) << false;
        QTest::newRow("locked confirms lock") << u"lock"_s << QVariantMap{} << lock(u"locked"_s) << true;
        QTest::newRow("closing never confirms close_cover")
            << u"close_cover"_s << QVariantMap{}
            << HADeviceItem{.id = u"cover.garagem"_s, .domain = HADomain::Cover, .rawState = u"closing"_s} << false;

        // One device with mode "heat" and fan "auto" serves the temperature, mode and fan rows;
        // only the target varies, and nullopt means none is reported.
        const auto climate = [](std::optional<double> target) {
            HADeviceItem d{.id = u"climate.sala"_s, .domain = HADomain::Climate, .isOn = true};
            d.rawState = u"heat"_s;
            d.climate.edit().targetTemperature = target;
            d.climate.edit().hvacMode = u"heat"_s;
            d.climate.edit().fanMode = u"auto"_s;
            return d;
        };
        QTest::newRow("21.4 does not confirm 21.5")
            << u"set_temperature"_s << QVariantMap{{u"temperature"_s, 21.5}} << climate(21.4) << false;
        QTest::newRow("21.5 confirms 21.5")
            << u"set_temperature"_s << QVariantMap{{u"temperature"_s, 21.5}} << climate(21.5) << true;
        // In doubles 101 * 0.1 is 10.100000000000001, not 10.1. The comparison has to absorb that
        // last-digit noise and still refuse the 0.1 gap between 21.4 and 21.5.
        QTest::newRow("10.1 reported confirms the noisy 10.100000000000001")
            << u"set_temperature"_s << QVariantMap{{u"temperature"_s, 101 * 0.1}} << climate(10.1) << true;
        QTest::newRow("no target confirms no temperature")
            << u"set_temperature"_s << QVariantMap{} << climate(std::nullopt) << true;
        QTest::newRow("a target does not confirm no temperature")
            << u"set_temperature"_s << QVariantMap{} << climate(21.0) << false;
        // The variant holds an int, not a double, so the request is read as having no temperature
        // and fails against the reported 21.0 just as the row above does.
        QTest::newRow("an integer temperature counts as absent")
            << u"set_temperature"_s << QVariantMap{{u"temperature"_s, 21}} << climate(21.0) << false;
        QTest::newRow("the same mode confirms set_hvac_mode")
            << u"set_hvac_mode"_s << QVariantMap{{u"hvac_mode"_s, u"heat"_s}} << climate(21.0) << true;
        // Modes are compared with case: "Heat" is not "heat".
        QTest::newRow("another mode does not")
            << u"set_hvac_mode"_s << QVariantMap{{u"hvac_mode"_s, u"Heat"_s}} << climate(21.0) << false;
        QTest::newRow("the same fan mode confirms set_fan_mode")
            << u"set_fan_mode"_s << QVariantMap{{u"fan_mode"_s, u"auto"_s}} << climate(21.0) << true;
        // A missing mode is not a wildcard; it fails against the reported "auto".
        QTest::newRow("no fan mode does not confirm a reported one")
            << u"set_fan_mode"_s << QVariantMap{} << climate(21.0) << false;
    }

    void confirmation()
    {
        QFETCH(QString, service);
        QFETCH(QVariantMap, payload);
        QFETCH(HADeviceItem, reported);
        QFETCH(bool, confirms);
        QCOMPARE(CommandConfirmation::confirms(command(service, payload), reported), confirms);
    }

    void targetTemperature_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("expected");
        // 22.26 / 0.5 is 44.52 steps, which rounds to 45 and gives 22.5. The next two rows are
        // 42.6 and 42.4 steps, on either side of the rounding point.
        QTest::newRow("22.26 at step 0.5 is 22.5") << 22.26 << 0.5 << 16.0 << 30.0 << 22.5;
        QTest::newRow("21.3 at step 0.5 is 21.5") << 21.3 << 0.5 << 16.0 << 30.0 << 21.5;
        QTest::newRow("21.2 at step 0.5 is 21.0") << 21.2 << 0.5 << 16.0 << 30.0 << 21.0;
        QTest::newRow("35 is lowered to 30") << 35.0 << 0.5 << 16.0 << 30.0 << 30.0;
        QTest::newRow("10 is raised to 16") << 10.0 << 0.5 << 16.0 << 30.0 << 16.0;
        // No value fits between a minimum of 30 and a maximum of 16, so the upper bound wins.
        // std::clamp is undefined for such bounds and cannot be relied on for this row.
        QTest::newRow("an inverted range gives its maximum") << 22.0 << 1.0 << 30.0 << 16.0 << 16.0;
        // 10.14 is 101.4 steps, so 101, but 101 * 0.1 carries noise. The result must also be
        // brought to the nearest double of a one-place decimal.
        QTest::newRow("10.14 at step 0.1 is exactly 10.1") << 10.14 << 0.1 << 5.0 << 35.0 << 10.1;
        QTest::newRow("half a step goes up") << 20.35 << 0.1 << 5.0 << 35.0 << 20.4;
        // 20.13 / 0.25 is 80.52, so 81 steps and 20.25. Keeping one decimal place would lose the
        // final 5.
        QTest::newRow("step 0.25 keeps two places") << 20.13 << 0.25 << 5.0 << 35.0 << 20.25;
        // A zero step cannot be divided by, so no rounding takes place and both decimals survive.
        QTest::newRow("a zero step leaves the value") << 20.13 << 0.0 << 5.0 << 35.0 << 20.13;
    }

    void targetTemperature()
    {
        QFETCH(double, value);
        QFETCH(double, step);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, expected);
        QCOMPARE(exact(ClimateTargetTemperature::computed(value, step, minimum, maximum)), exact(expected));
    }

    // Every target a 0.1 thermostat offers is sent as the number the server
    // reports back, digit for digit.
    void everyTenthIsSentAsItsDecimal()
    {
        int noisyWithPlainRounding = 0;
        for (int tenths = 50; tenths <= 350; ++tenths) {
            // Dividing a whole number by 10.0 gives the double closest to the decimal, the same
            // one the literal 10.1 has. Multiplying by 0.1 would not, as 0.1 is itself inexact.
            const double literal = tenths / 10.0;
            // 0.03 is less than half a step, so the nearest tenth is still the literal. At the
            // top, 35.03 lies above the maximum and must come back as 35.
            const double nudged = literal + 0.03;
            QCOMPARE(exact(ClimateTargetTemperature::computed(nudged, 0.1, 5, 35)), exact(literal));
            // For tenths = 101, 10.13 / 0.1 rounds to 101, and 101 * 0.1 differs from 10.1, so it
            // is counted.
            if (std::round(nudged / 0.1) * 0.1 != literal)
                ++noisyWithPlainRounding;
        }
        QVERIFY(noisyWithPlainRounding > 0); // the fixture does show the fault
    }

    void decimalPlaces_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("places");
        QTest::newRow("1") << 1.0 << 0;
        QTest::newRow("2") << 2.0 << 0;
        QTest::newRow("0.5") << 0.5 << 1;
        QTest::newRow("0.1") << 0.1 << 1;
        QTest::newRow("0.25") << 0.25 << 2;
        QTest::newRow("0.01") << 0.01 << 2;
        // The decimals of a third never end, so the search for an exact number of places needs its
        // limit of six.
        QTest::newRow("a third stops at six") << 1.0 / 3 << 6;
    }

    void decimalPlaces()
    {
        QFETCH(double, step);
        QFETCH(int, places);
        QCOMPARE(ClimateTargetTemperature::decimalPlaces(step), places);
    }
};

// Runs the slots under a QCoreApplication, without a display. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(CommandConfirmationTest)
#include "tst_commandconfirmation.moc"
