// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/DetailRules.h"

#include "model/L10n.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DetailRules {

namespace {

const QString kOffMode = u"off"_s;
const QString kFallbackOnMode = u"cool"_s;

// A 0...1 component as a channel: rounded half away from zero, kept in range.
qint64 channel(double component)
{
    if (!std::isfinite(component))
        return 0;
    return std::clamp<qint64>(qint64(std::round(component * 255.0)), 0, 255);
}

double unit(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

Block blockFor(const HADeviceItem &device)
{
    switch (device.domain) {
    case HADomain::Light:
        return Block::Light;
    case HADomain::Climate:
        return Block::Climate;
    default:
        return Block::Status;
    }
}

bool controlsDisabled(const HADeviceItem &device)
{
    return device.availability != HAAvailability::Available || device.isReadOnly() || device.isTransitioning();
}

bool showsReadOnlyNote(const HADeviceItem &device)
{
    return device.domain == HADomain::Sensor || device.domain == HADomain::BinarySensor;
}

PowerAction powerAction(const HADeviceItem &device)
{
    if (device.domain != HADomain::Climate)
        return {PowerAction::Kind::Toggle, {}};
    QString mode = kOffMode;
    if (!device.isOn) {
        const auto on = std::find_if(device.climate->hvacModes.cbegin(), device.climate->hvacModes.cend(),
                                     [](const QString &m) { return m != kOffMode; });
        mode = on != device.climate->hvacModes.cend() ? *on : kFallbackOnMode;
    }
    if (!device.climate->hvacModes.contains(mode))
        return {PowerAction::Kind::Toggle, {}};
    return {PowerAction::Kind::SetClimateMode, mode};
}

QString headerSubtitle(const HADeviceItem &device)
{
    return device.room.name + u" \u2022 "_s + device.formattedStatusLine();
}

double sliderBrightness(const HADeviceItem &device)
{
    return device.isOn ? device.brightnessPct : 0.0;
}

bool isQuickBrightnessActive(const HADeviceItem &device, int level)
{
    return device.isOn && std::isfinite(device.brightnessPct) && std::round(device.brightnessPct) == double(level);
}

KelvinRange kelvinRange(const HADeviceItem &device)
{
    const double minimum = double(device.lightExtras->minKelvin);
    return {minimum, std::max(double(device.lightExtras->maxKelvin), minimum + 1.0)};
}

qint64 shownKelvin(const HADeviceItem &device)
{
    return device.lightExtras->colorTempKelvin.value_or(device.lightExtras->minKelvin);
}

bool reportsKelvin(const HADeviceItem &device)
{
    return device.availability == HAAvailability::Available && device.lightExtras->colorTempKelvin.has_value();
}

qint64 kelvinFromSlider(double value)
{
    return std::isfinite(value) ? qint64(std::trunc(value)) : 0;
}

qint64 steppedKelvin(const HADeviceItem &device, int direction)
{
    return shownKelvin(device) + direction * kelvinKeyStep;
}

QList<HAColorPreset> whitePresets(const HADeviceItem &device, const QList<HAColorPreset> &presets)
{
    QList<HAColorPreset> shown;
    for (const HAColorPreset &preset : presets) {
        if (preset.kelvin && device.lightExtras->minKelvin <= *preset.kelvin &&
            *preset.kelvin <= device.lightExtras->maxKelvin)
            shown.append(preset);
    }
    return shown;
}

QString presetButtonTitle(const HAColorPreset &preset)
{
    QString title = preset.name;
    title.replace(u"\r\n"_s, u" "_s);
    title.replace(u'\n', u' ');
    title.replace(u'\r', u' ');
    return title;
}

QList<HAColorPreset> colorPresets(const QList<HAColorPreset> &presets)
{
    QList<HAColorPreset> shown;
    std::copy_if(presets.cbegin(), presets.cend(), std::back_inserter(shown),
                 [](const HAColorPreset &preset) { return !preset.kelvin; });
    return shown;
}

bool isPresetSelected(const HAColorPreset &preset, const RGBColor &current)
{
    return preset.rgb == current;
}

bool reportsColor(const HADeviceItem &device)
{
    return device.availability == HAAvailability::Available;
}

std::optional<RGBColor> rgbFromPickedColor(const QColor &picked)
{
    if (!picked.isValid())
        return std::nullopt;
    // Extended (out-of-gamut) components are kept until the clamp below.
    const QColor srgb = picked.spec() == QColor::ExtendedRgb ? picked : picked.toRgb();
    return RGBColor(channel(srgb.redF()), channel(srgb.greenF()), channel(srgb.blueF()));
}

RGBColor colorAt(const SpectrumPoint &point)
{
    // Hue 1 is the same red as hue 0.
    const double hue = unit(point.hue) >= 1.0 ? 0.0 : unit(point.hue);
    return rgbFromPickedColor(QColor::fromHsvF(float(hue), float(unit(point.saturation)), float(unit(point.value))))
        .value_or(RGBColor());
}

SpectrumPoint spectrumPoint(const RGBColor &color, const SpectrumPoint &last)
{
    if (colorAt(last) == color)
        return last;
    const QColor hsv = QColor::fromRgb(int(color.red()), int(color.green()), int(color.blue())).toHsv();
    const double hue = hsv.hsvHueF();
    return {hue < 0 ? unit(last.hue) : hue, hsv.hsvSaturationF(), hsv.valueF()};
}

SpectrumPoint squarePoint(const SpectrumPoint &last, double x, double y, double width, double height)
{
    const double w = std::max(width, 1.0);
    const double h = std::max(height, 1.0);
    return {last.hue, unit(x / w), 1.0 - unit(y / h)};
}

SpectrumPoint hueBarPoint(const SpectrumPoint &last, double x, double width)
{
    return {unit(x / std::max(width, 1.0)), last.saturation, last.value};
}

SpectrumPoint steppedPoint(const SpectrumPoint &last, int hueSteps, int saturationSteps, int valueSteps)
{
    constexpr double step = 0.05;
    double hue = std::fmod(unit(last.hue) + hueSteps * hueKeyStep, 1.0);
    if (hue < 0)
        hue += 1.0;
    // Steps land on whole multiples, so a value reached by keys reads cleanly.
    const auto stepped = [](double value, int steps) {
        return steps == 0 ? value : unit(std::round(value / step + steps) * step);
    };
    return {hue, stepped(last.saturation, saturationSteps), stepped(last.value, valueSteps)};
}

QList<Choice> effectChoices(const HADeviceItem &device)
{
    QList<Choice> choices;
    choices.reserve(device.lightExtras->availableEffects.size());
    for (const QString &effect : device.lightExtras->availableEffects)
        choices.append({effect, effect == kOffMode ? L10n::t(u"Nenhum"_s, u"None"_s) : effect});
    return choices;
}

int effectIndex(const HADeviceItem &device)
{
    return int(device.lightExtras->availableEffects.indexOf(device.lightExtras->activeEffect));
}

QList<Choice> fanChoices(const HADeviceItem &device)
{
    QList<Choice> choices;
    choices.reserve(device.climate->fanModes.size());
    for (const QString &fan : device.climate->fanModes)
        choices.append({fan, HADeviceItem::fanTitle(fan)});
    return choices;
}

int fanIndex(const HADeviceItem &device)
{
    return device.climate->fanMode ? int(device.climate->fanModes.indexOf(*device.climate->fanMode)) : -1;
}

bool canDecreaseTarget(const HADeviceItem &device)
{
    return device.climate->targetTemperature && device.climate->minTemperature < *device.climate->targetTemperature;
}

bool canIncreaseTarget(const HADeviceItem &device)
{
    return device.climate->targetTemperature && *device.climate->targetTemperature < device.climate->maxTemperature;
}

std::optional<double> steppedTarget(const HADeviceItem &device, int direction)
{
    if (!device.climate->targetTemperature)
        return std::nullopt;
    return *device.climate->targetTemperature +
           (direction < 0 ? -device.climate->temperatureStep : device.climate->temperatureStep);
}

bool isModeSelected(const HADeviceItem &device, const QString &mode)
{
    return device.climate->hvacMode && *device.climate->hvacMode == mode;
}

} // namespace DetailRules
