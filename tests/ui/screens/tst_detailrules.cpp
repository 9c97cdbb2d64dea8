// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The detail page's rules and view data, one table per rule.

#include "model/L10n.h"
#include "ui/screens/ClimateDetail.h"
#include "ui/screens/DetailRules.h"
#include "ui/screens/DeviceDetail.h"
#include "ui/screens/LightDetail.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using PowerAction = DetailRules::PowerAction;
using Kind = DetailRules::PowerAction::Kind;

Q_DECLARE_METATYPE(PowerAction)
Q_DECLARE_METATYPE(std::optional<RGBColor>)
Q_DECLARE_METATYPE(HAAvailability)

namespace {

const HARoom kLiving{u"living"_s, u"Living Room"_s};

HADeviceItem lightDevice(bool on = true)
{
    HADeviceItem light =
        HADeviceItem::baseRecord(u"light.sofa"_s, u"Sofa"_s, HADomain::Light, kLiving, u"lightbulb.fill"_s, on);
    light.rawState = on ? u"on"_s : u"off"_s;
    light.supportsBrightness = true;
    light.brightnessPct = 60;
    return light;
}

HADeviceItem thermostat(bool on, const QStringList &modes)
{
    HADeviceItem climate =
        HADeviceItem::baseRecord(u"climate.hall"_s, u"Hall"_s, HADomain::Climate, kLiving, u"thermometer.medium"_s, on);
    climate.rawState = on ? u"heat"_s : u"off"_s;
    climate.climate.edit().hvacModes = modes;
    return climate;
}

HADeviceItem withTarget(double target, double minimum, double maximum, double step)
{
    HADeviceItem climate = thermostat(true, {u"off"_s, u"heat"_s});
    climate.climate.edit().targetTemperature = target;
    climate.climate.edit().minTemperature = minimum;
    climate.climate.edit().maxTemperature = maximum;
    climate.climate.edit().temperatureStep = step;
    return climate;
}

HADeviceItem other(HADomain domain, const QString &rawState)
{
    HADeviceItem device = lightDevice();
    device.domain = domain;
    device.rawState = rawState;
    return device;
}

QStringList titlesOf(const QVariantList &entries)
{
    QStringList titles;
    for (const QVariant &entry : entries)
        titles.append(entry.value<PresetButton>().title);
    return titles;
}

} // namespace

class TestDetailRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void powerRule_data()
    {
        QTest::addColumn<HADeviceItem>("device");
        QTest::addColumn<PowerAction>("expected");

        const PowerAction toggle{Kind::Toggle, {}};
        QTest::newRow("a light toggles") << lightDevice() << toggle;
        QTest::newRow("a lock toggles (the store asks first)") << other(HADomain::Lock, u"locked"_s) << toggle;
        QTest::newRow("a thermostat that is on is sent off")
            << thermostat(true, {u"off"_s, u"heat"_s, u"cool"_s}) << PowerAction{Kind::SetClimateMode, u"off"_s};
        QTest::newRow("one that is off gets its first mode that is not off")
            << thermostat(false, {u"off"_s, u"heat"_s}) << PowerAction{Kind::SetClimateMode, u"heat"_s};
        QTest::newRow("the first mode is taken whatever its place")
            << thermostat(false, {u"auto"_s, u"off"_s, u"cool"_s}) << PowerAction{Kind::SetClimateMode, u"auto"_s};
        QTest::newRow("off with only off offered: toggled, not the refused cool")
            << thermostat(false, {u"off"_s}) << toggle;
        QTest::newRow("off with no modes at all: toggled") << thermostat(false, {}) << toggle;
        QTest::newRow("on without an off mode: toggled, not the refused off")
            << thermostat(true, {u"heat"_s, u"cool"_s}) << toggle;
        QTest::newRow("off offering cool only: cool")
            << thermostat(false, {u"cool"_s}) << PowerAction{Kind::SetClimateMode, u"cool"_s};
    }

    void powerRule()
    {
        QFETCH(HADeviceItem, device);
        QFETCH(PowerAction, expected);
        QCOMPARE(DetailRules::powerAction(device), expected);
    }

    void controlsRule_data()
    {
        QTest::addColumn<HADeviceItem>("device");
        QTest::addColumn<bool>("disabled");

        QTest::newRow("an available light") << lightDevice() << false;
        HADeviceItem unavailable = lightDevice();
        unavailable.availability = HAAvailability::Unavailable;
        QTest::newRow("an unavailable light") << unavailable << true;
        QTest::newRow("a sensor is read-only") << other(HADomain::Sensor, u"21"_s) << true;
        QTest::newRow("a lock unlocking") << other(HADomain::Lock, u"unlocking"_s) << true;
        QTest::newRow("a cover closing") << other(HADomain::Cover, u"closing"_s) << true;
        QTest::newRow("a thermostat heating") << thermostat(true, {u"heat"_s}) << false;
    }

    void controlsRule()
    {
        QFETCH(HADeviceItem, device);
        QFETCH(bool, disabled);
        QCOMPARE(DetailRules::controlsDisabled(device), disabled);
    }

    void quickBrightness_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("brightness");
        QTest::addColumn<int>("activeLevel"); // 0: none

        QTest::newRow("49.5 rounds up to the 50 button") << true << 49.5 << 50;
        QTest::newRow("49.4 marks none") << true << 49.4 << 0;
        QTest::newRow("75 exactly") << true << 75.0 << 75;
        QTest::newRow("99.5 marks 100") << true << 99.5 << 100;
        QTest::newRow("a light that is off marks none") << false << 50.0 << 0;
    }

    void quickBrightness()
    {
        QFETCH(bool, on);
        QFETCH(double, brightness);
        QFETCH(int, activeLevel);
        HADeviceItem light = lightDevice(on);
        light.brightnessPct = brightness;
        for (const int level : DetailRules::quickBrightnessLevels)
            QCOMPARE(DetailRules::isQuickBrightnessActive(light, level), level == activeLevel);
        const LightDetail detail = LightDetail::forDevice(light, HAColorPreset::defaultPresets());
        QCOMPARE(detail.quickButtons.size(), 4);
        QCOMPARE(detail.brightness, on ? brightness : 0.0);
    }

    void whiteTemperature_data()
    {
        QTest::addColumn<qint64>("minKelvin");
        QTest::addColumn<qint64>("maxKelvin");
        QTest::addColumn<std::optional<qint64>>("reported");
        QTest::addColumn<QStringList>("presets");
        QTest::addColumn<double>("sliderMaximum");
        QTest::addColumn<QString>("readout");

        QTest::newRow("2000 to 6500 offers both white presets")
            << qint64(2000) << qint64(6500) << std::optional<qint64>(2700)
            << QStringList{u"Warm White"_s, u"Daylight"_s} << 6500.0 << u"2700 K"_s;
        QTest::newRow("3000 to 6500 offers daylight only")
            << qint64(3000) << qint64(6500) << std::optional<qint64>(4000) << QStringList{u"Daylight"_s} << 6500.0
            << u"4000 K"_s;
        QTest::newRow("an inverted range offers none and spans 1 K")
            << qint64(6500) << qint64(2000) << std::optional<qint64>() << QStringList{} << 6501.0 << u"6500 K"_s;
        QTest::newRow("no reported temperature reads the minimum")
            << qint64(2200) << qint64(6500) << std::optional<qint64>() << QStringList{u"Warm White"_s, u"Daylight"_s}
            << 6500.0 << u"2200 K"_s;
        QTest::newRow("a preset on the edge of the range is offered")
            << qint64(2700) << qint64(5000) << std::optional<qint64>(5000)
            << QStringList{u"Warm White"_s, u"Daylight"_s} << 5000.0 << u"5000 K"_s;
    }

    void whiteTemperature()
    {
        QFETCH(qint64, minKelvin);
        QFETCH(qint64, maxKelvin);
        QFETCH(std::optional<qint64>, reported);
        QFETCH(QStringList, presets);
        QFETCH(double, sliderMaximum);
        QFETCH(QString, readout);
        HADeviceItem light = lightDevice();
        light.supportsColorTemperature = true;
        light.lightExtras.edit().minKelvin = minKelvin;
        light.lightExtras.edit().maxKelvin = maxKelvin;
        light.lightExtras.edit().colorTempKelvin = reported;
        const LightDetail detail = LightDetail::forDevice(light, HAColorPreset::defaultPresets());
        QVERIFY(detail.showsWhite);
        QCOMPARE(detail.kelvinMinimum, double(minKelvin));
        QCOMPARE(detail.kelvinMaximum, sliderMaximum);
        QCOMPARE(detail.kelvinText, readout);
        QCOMPARE(titlesOf(detail.whitePresets), presets);
    }

    void kelvinFromSliderTruncates_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("kelvin");
        QTest::newRow("a fraction is dropped") << 2700.9 << qint64(2700);
        QTest::newRow("a whole value stays") << 6500.0 << qint64(6500);
        QTest::newRow("not a number is 0") << qQNaN() << qint64(0);
    }

    void kelvinFromSliderTruncates()
    {
        QFETCH(double, value);
        QFETCH(qint64, kelvin);
        QCOMPARE(DetailRules::kelvinFromSlider(value), kelvin);
    }

    // The white temperature and the colour are the light's own only while
    // it is available and reports them; else the page shows stand-ins that
    // assistive technology does not read out as values.
    void reportedValues_data()
    {
        QTest::addColumn<HAAvailability>("availability");
        QTest::addColumn<std::optional<qint64>>("kelvin");
        QTest::addColumn<bool>("reportsKelvin");
        QTest::addColumn<bool>("reportsColor");
        QTest::newRow("available with a temperature")
            << HAAvailability::Available << std::optional<qint64>(2700) << true << true;
        QTest::newRow("available without a temperature")
            << HAAvailability::Available << std::optional<qint64>() << false << true;
        QTest::newRow("unavailable with a temperature it last had")
            << HAAvailability::Unavailable << std::optional<qint64>(2700) << false << false;
        QTest::newRow("unknown without a temperature")
            << HAAvailability::Unknown << std::optional<qint64>() << false << false;
    }

    void reportedValues()
    {
        QFETCH(HAAvailability, availability);
        QFETCH(std::optional<qint64>, kelvin);
        QFETCH(bool, reportsKelvin);
        QFETCH(bool, reportsColor);
        HADeviceItem light = lightDevice();
        light.supportsRGB = true;
        light.supportsColorTemperature = true;
        light.availability = availability;
        light.lightExtras.edit().colorTempKelvin = kelvin;
        const LightDetail detail = LightDetail::forDevice(light, HAColorPreset::defaultPresets());
        QCOMPARE(detail.reportsKelvin, reportsKelvin);
        QCOMPARE(detail.reportsColor, reportsColor);
    }

    void effects_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("effects");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("index");

        QTest::newRow("off reads None, other names unchanged")
            << u"en"_s << QStringList{u"off"_s, u"colorloop"_s} << u"colorloop"_s
            << QStringList{u"None"_s, u"colorloop"_s} << 1;
        QTest::newRow("in Portuguese off reads Nenhum") << u"pt-BR"_s << QStringList{u"off"_s, u"Rainbow"_s} << u"off"_s
                                                        << QStringList{u"Nenhum"_s, u"Rainbow"_s} << 0;
        QTest::newRow("an active effect that is not listed selects nothing")
            << u"en"_s << QStringList{u"off"_s, u"Rainbow"_s} << u"Strobe"_s << QStringList{u"None"_s, u"Rainbow"_s}
            << -1;
        QTest::newRow("no active effect selects nothing")
            << u"en"_s << QStringList{u"Rainbow"_s} << QString() << QStringList{u"Rainbow"_s} << -1;
    }

    void effects()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, effects);
        QFETCH(QString, active);
        QFETCH(QStringList, titles);
        QFETCH(int, index);
        L10n::setForcedLanguage(language);
        HADeviceItem light = lightDevice();
        light.lightExtras.edit().availableEffects = effects;
        light.lightExtras.edit().activeEffect = active;
        const LightDetail detail = LightDetail::forDevice(light, HAColorPreset::defaultPresets());
        QVERIFY(detail.showsEffects);
        QCOMPARE(detail.effectTitles, titles);
        QCOMPARE(detail.effectIndex, index);
    }

    void aLightWithoutCapabilitiesShowsNothing()
    {
        HADeviceItem light = lightDevice();
        light.supportsBrightness = false;
        const LightDetail detail = LightDetail::forDevice(light, HAColorPreset::defaultPresets());
        QCOMPARE(detail, LightDetail());
        QCOMPARE(LightDetail::forDevice(thermostat(true, {}), HAColorPreset::defaultPresets()), LightDetail());
    }

    void targetButtons_data()
    {
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("canDecrease");
        QTest::addColumn<bool>("canIncrease");
        QTest::addColumn<double>("down");
        QTest::addColumn<double>("up");

        QTest::newRow("at the minimum only plus") << 16.0 << 16.0 << 30.0 << 1.0 << false << true << 15.0 << 17.0;
        QTest::newRow("at the maximum only minus") << 30.0 << 16.0 << 30.0 << 1.0 << true << false << 29.0 << 31.0;
        QTest::newRow("a range of one value neither") << 20.0 << 20.0 << 20.0 << 1.0 << false << false << 19.0 << 21.0;
        QTest::newRow("half steps from 21.5") << 21.5 << 16.0 << 30.0 << 0.5 << true << true << 21.0 << 22.0;
        // The store rounds 20.3 to the step: 20.
        QTest::newRow("an off-step target is sent unrounded")
            << 21.3 << 16.0 << 30.0 << 1.0 << true << true << 20.3 << 22.3;
        QTest::newRow("below the minimum only plus") << 15.0 << 16.0 << 30.0 << 1.0 << false << true << 14.0 << 16.0;
    }

    void targetButtons()
    {
        QFETCH(double, target);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(bool, canDecrease);
        QFETCH(bool, canIncrease);
        QFETCH(double, down);
        QFETCH(double, up);
        const HADeviceItem climate = withTarget(target, minimum, maximum, step);
        const ClimateDetail detail = ClimateDetail::forDevice(climate);
        QVERIFY(detail.showsTarget);
        QCOMPARE(detail.canDecrease, canDecrease);
        QCOMPARE(detail.canIncrease, canIncrease);
        QCOMPARE(detail.target, target);
        QCOMPARE(detail.targetMinimum, minimum);
        QCOMPARE(detail.targetMaximum, maximum);
        QCOMPARE(detail.targetStep, step);
        QCOMPARE(*DetailRules::steppedTarget(climate, -1), down);
        QCOMPARE(*DetailRules::steppedTarget(climate, 1), up);
    }

    void aThermostatWithoutTargetModesOrFansShowsNothing()
    {
        const ClimateDetail detail = ClimateDetail::forDevice(thermostat(true, {}));
        QCOMPARE(detail, ClimateDetail());
        QVERIFY(!DetailRules::steppedTarget(thermostat(true, {}), 1));
    }

    void modeHighlight_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("selected"); // -1: none

        const QStringList english{u"Off"_s, u"Heat"_s, u"Cool"_s, u"Auto"_s};
        QTest::newRow("heat highlights the second of four")
            << u"en"_s << std::optional<QString>(u"heat"_s) << english << 1;
        QTest::newRow("no current mode highlights none") << u"en"_s << std::optional<QString>() << english << -1;
        QTest::newRow("an unlisted mode highlights none")
            << u"en"_s << std::optional<QString>(u"dry"_s) << english << -1;
        QTest::newRow("Portuguese titles") << u"pt"_s << std::optional<QString>(u"off"_s)
                                           << QStringList{u"Desligado"_s, u"Ar quente"_s, u"Ar frio"_s, u"Auto"_s} << 0;
    }

    void modeHighlight()
    {
        QFETCH(QString, language);
        QFETCH(std::optional<QString>, current);
        QFETCH(QStringList, titles);
        QFETCH(int, selected);
        L10n::setForcedLanguage(language);
        HADeviceItem climate = thermostat(true, {u"off"_s, u"heat"_s, u"cool"_s, u"auto"_s});
        climate.climate.edit().hvacMode = current;
        const ClimateDetail detail = ClimateDetail::forDevice(climate);
        QCOMPARE(detail.modes.size(), 4);
        for (int i = 0; i < detail.modes.size(); ++i) {
            const ModeButton button = detail.modes.at(i).value<ModeButton>();
            QCOMPARE(button.title, titles.at(i));
            QCOMPARE(button.selected, i == selected);
        }
    }

    void fanPicker_data()
    {
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<int>("index");
        QTest::newRow("no fan mode selects nothing") << std::optional<QString>() << -1;
        QTest::newRow("low is the second entry") << std::optional<QString>(u"low"_s) << 1;
        QTest::newRow("an unlisted fan mode selects nothing") << std::optional<QString>(u"turbo"_s) << -1;
    }

    void fanPicker()
    {
        QFETCH(std::optional<QString>, current);
        QFETCH(int, index);
        HADeviceItem climate = thermostat(true, {});
        climate.climate.edit().fanModes = {u"auto"_s, u"low"_s, u"high"_s};
        climate.climate.edit().fanMode = current;
        const ClimateDetail detail = ClimateDetail::forDevice(climate);
        QVERIFY(detail.showsFans);
        QCOMPARE(detail.fanTitles.size(), 3);
        QCOMPARE(detail.fanTitles.at(1), HADeviceItem::fanTitle(u"low"_s));
        QCOMPARE(detail.fanIndex, index);
    }

    void colorConversion_data()
    {
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<std::optional<RGBColor>>("expected");

        QTest::newRow("pure red") << QColor::fromRgbF(1, 0, 0) << std::optional(RGBColor(255, 0, 0));
        QTest::newRow("a half rounds up to 128")
            << QColor::fromRgbF(0.5f, 0.5f, 0.5f) << std::optional(RGBColor(128, 128, 128));
        QTest::newRow("out of gamut is limited to 0 and 255")
            << QColor(QColor::fromRgbF(1.2f, -0.1f, 0.25f).toExtendedRgb()) << std::optional(RGBColor(255, 0, 64));
        QTest::newRow("another colour model is converted first")
            << QColor::fromHsvF(0.5f, 1.0f, 1.0f) << std::optional(RGBColor(0, 255, 255));
        QTest::newRow("an invalid colour is not sent") << QColor() << std::optional<RGBColor>();
    }

    void colorConversion()
    {
        QFETCH(QColor, picked);
        QFETCH(std::optional<RGBColor>, expected);
        QCOMPARE(DetailRules::rgbFromPickedColor(picked), expected);
    }

    void presetMarking_data()
    {
        QTest::addColumn<RGBColor>("current");
        QTest::addColumn<QList<bool>>("marked"); // sunset, cyberpunk, ocean

        QTest::newRow("the sunset colour marks sunset") << RGBColor(255, 118, 46) << QList<bool>{true, false, false};
        QTest::newRow("one channel off marks none") << RGBColor(255, 118, 47) << QList<bool>{false, false, false};
        QTest::newRow("ocean") << RGBColor::ocean << QList<bool>{false, false, true};
    }

    void presetMarking()
    {
        QFETCH(RGBColor, current);
        QFETCH(QList<bool>, marked);
        HADeviceItem light = lightDevice();
        light.supportsRGB = true;
        light.rgbColor = current;
        light.lightExtras.edit().activePresetId = u"cyberpunk"_s; // plays no part
        const LightDetail detail = LightDetail::forDevice(light, HAColorPreset::defaultPresets());
        QCOMPARE(titlesOf(detail.swatches), (QStringList{u"Sunset"_s, u"Cyberpunk"_s, u"Ocean"_s}));
        QList<bool> found;
        for (const QVariant &swatch : detail.swatches)
            found.append(swatch.value<PresetButton>().selected);
        QCOMPARE(found, marked);
    }

    void twoPresetsOfOneColourAreBothMarkedAndWhiteOnlyListsShowNoSwatch()
    {
        HADeviceItem light = lightDevice();
        light.supportsRGB = true;
        light.rgbColor = RGBColor::ocean;
        const QList<HAColorPreset> twins{{.id = u"a"_s, .name = u"A"_s, .rgb = RGBColor::ocean},
                                         {.id = u"b"_s, .name = u"B"_s, .rgb = RGBColor::ocean},
                                         {.id = u"w"_s, .name = u"W"_s, .rgb = RGBColor::ocean, .kelvin = 4000}};
        const LightDetail detail = LightDetail::forDevice(light, twins);
        QCOMPARE(detail.swatches.size(), 2);
        QVERIFY(detail.swatches.at(0).value<PresetButton>().selected);
        QVERIFY(detail.swatches.at(1).value<PresetButton>().selected);

        const LightDetail whiteOnly = LightDetail::forDevice(light, {twins.at(2)});
        QVERIFY(whiteOnly.showsColor);
        QVERIFY(whiteOnly.swatches.isEmpty());
    }

    void spectrumPoint_data()
    {
        QTest::addColumn<RGBColor>("color");
        QTest::addColumn<double>("lastHue");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("value");

        QTest::newRow("red") << RGBColor(255, 0, 0) << 0.5 << 0.0 << 1.0 << 1.0;
        QTest::newRow("a grey keeps the last hue") << RGBColor(128, 128, 128) << 0.3 << 0.3 << 0.0 << 128 / 255.0;
        QTest::newRow("black keeps the last hue") << RGBColor(0, 0, 0) << 0.7 << 0.7 << 0.0 << 0.0;
    }

    void spectrumPoint()
    {
        QFETCH(RGBColor, color);
        QFETCH(double, lastHue);
        QFETCH(double, hue);
        QFETCH(double, saturation);
        QFETCH(double, value);
        const DetailRules::SpectrumPoint point = DetailRules::spectrumPoint(color, {lastHue, 0.5, 0.5});
        QVERIFY(qAbs(point.hue - hue) < 0.01);
        QVERIFY(qAbs(point.saturation - saturation) < 0.01);
        QVERIFY(qAbs(point.value - value) < 0.01);
    }

    // Black picked at full saturation stays where it was picked while the
    // light shows black.
    void thePickedPointStaysWhileTheLightShowsIt()
    {
        const DetailRules::SpectrumPoint picked{0.6, 1.0, 0.0};
        QCOMPARE(DetailRules::spectrumPoint(DetailRules::colorAt(picked), picked), picked);
        const DetailRules::SpectrumPoint moved = DetailRules::spectrumPoint(RGBColor(255, 0, 0), picked);
        QCOMPARE(moved.saturation, 1.0);
        QCOMPARE(moved.hue, 0.0);
    }

    void pickingPoints()
    {
        const auto near = [](const DetailRules::SpectrumPoint &a, const DetailRules::SpectrumPoint &b) {
            return qAbs(a.hue - b.hue) < 1e-9 && qAbs(a.saturation - b.saturation) < 1e-9 &&
                   qAbs(a.value - b.value) < 1e-9;
        };
        const DetailRules::SpectrumPoint last{0.25, 0.5, 0.5};
        QVERIFY(near(DetailRules::squarePoint(last, 50, 25, 100, 100), {0.25, 0.5, 0.75}));
        QVERIFY(near(DetailRules::squarePoint(last, -10, 500, 100, 100), {0.25, 0.0, 0.0}));
        QVERIFY(near(DetailRules::hueBarPoint(last, 300, 200), {1.0, 0.5, 0.5}));
        QVERIFY(near(DetailRules::steppedPoint(last, 0, 1, -1), {0.25, 0.55, 0.45}));
        QVERIFY(near(DetailRules::steppedPoint({0.25, 1.0, 0.0}, 0, 1, -1), {0.25, 1.0, 0.0}));
        QVERIFY(near(DetailRules::steppedPoint({0.0, 0.5, 0.5}, -1, 0, 0), {71.0 / 72.0, 0.5, 0.5}));
    }

    void page_data()
    {
        QTest::addColumn<HADeviceItem>("device");
        QTest::addColumn<bool>("statusBlock");
        QTest::addColumn<bool>("readOnlyNote");
        QTest::addColumn<bool>("controlsEnabled");

        QTest::newRow("a temperature sensor is read only")
            << other(HADomain::Sensor, u"21.5"_s) << true << true << false;
        QTest::newRow("a binary sensor is read only")
            << other(HADomain::BinarySensor, u"on"_s) << true << true << false;
        QTest::newRow("a switch shows its status without the note")
            << other(HADomain::Switch, u"on"_s) << true << false << true;
        QTest::newRow("a lock unlocking has no block to disable")
            << other(HADomain::Lock, u"unlocking"_s) << true << false << false;
        QTest::newRow("a light gets its controls") << lightDevice() << false << false << true;
    }

    void page()
    {
        QFETCH(HADeviceItem, device);
        QFETCH(bool, statusBlock);
        QFETCH(bool, readOnlyNote);
        QFETCH(bool, controlsEnabled);
        const DeviceDetail detail = DeviceDetail::forDevice(device, std::nullopt, false);
        QVERIFY(detail.present);
        QCOMPARE(detail.showsStatusBlock(), statusBlock);
        QCOMPARE(detail.showsReadOnlyNote, readOnlyNote);
        QCOMPARE(detail.readOnlyText, readOnlyNote ? u"Read only"_s : QString());
        QCOMPARE(detail.controlsEnabled, controlsEnabled);
        QCOMPARE(detail.statusLine, statusBlock ? device.formattedStatusLine() : QString());
        QCOMPARE(detail.subtitle, u"Living Room \u2022 "_s + device.formattedStatusLine());
        QCOMPARE(detail.entityText, u"Entity: "_s + device.id);
    }

    void removedAndTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("favorite");
        QTest::addColumn<QString>("entity");
        QTest::newRow("English") << u"en"_s << u"Device removed"_s << u"Remove from favorites"_s
                                 << u"Entity: light.sofa"_s;
        QTest::newRow("Portuguese") << u"pt-BR"_s << u"Dispositivo removido"_s << u"Remover dos favoritos"_s
                                    << u"Entidade: light.sofa"_s;
    }

    void removedAndTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, removed);
        QFETCH(QString, favorite);
        QFETCH(QString, entity);
        L10n::setForcedLanguage(language);
        const DeviceDetail gone = DeviceDetail::forDevice(std::nullopt, u"Sending…"_s, false);
        QVERIFY(!gone.present);
        QCOMPARE(gone.removedText, removed);
        QVERIFY(!gone.showsLightControls() && !gone.showsClimateControls() && !gone.showsStatusBlock());
        const DeviceDetail shown = DeviceDetail::forDevice(lightDevice(), std::nullopt, false);
        QCOMPARE(shown.favoriteTitle, favorite);
        QCOMPARE(shown.favoriteSymbol, u"star.fill"_s);
        QCOMPARE(shown.entityText, entity);
    }

    void commandStatus_data()
    {
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("retry");
        QTest::newRow("idle") << std::optional<QString>() << false << QString();
        QTest::newRow("sending: text, no button") << std::optional<QString>(u"Sending…"_s) << false << QString();
        QTest::newRow("failed: message and retry")
            << std::optional<QString>(u"No answer"_s) << true << u"Review and retry"_s;
    }

    void commandStatus()
    {
        QFETCH(std::optional<QString>, label);
        QFETCH(bool, failed);
        QFETCH(QString, retry);
        const DeviceDetail detail = DeviceDetail::forDevice(lightDevice(), label, failed);
        QCOMPARE(detail.statusText, label.value_or(QString()));
        QCOMPARE(detail.statusFailed, failed);
        QCOMPARE(detail.retryText, retry);
    }

    void whitePresetTitlesAreOneLine()
    {
        const HAColorPreset warm = HAColorPreset::defaultPresets().constFirst();
        QVERIFY(warm.name.contains(u'\n'));
        QCOMPARE(DetailRules::presetButtonTitle(warm), u"Warm White"_s);
    }
};

QTEST_GUILESS_MAIN(TestDetailRules)
#include "tst_detailrules.moc"
