// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/LightDetail.h"

#include "ui/screens/DetailColors.h"
#include "ui/screens/DetailRules.h"
#include "ui/screens/DetailTexts.h"

namespace {

void addBrightness(LightDetail &detail, const HADeviceItem &device)
{
    detail.showsBrightness = true;
    detail.brightness = DetailRules::sliderBrightness(device);
    detail.brightnessText = DetailTexts::brightness();
    for (const int level : DetailRules::quickBrightnessLevels) {
        detail.quickButtons.append(QVariant::fromValue(QuickBrightnessButton{
            .level = level,
            .title = DetailTexts::quickBrightnessTitle(level),
            .accessibleName = DetailTexts::quickBrightnessName(level),
            .active = DetailRules::isQuickBrightnessActive(device, level),
        }));
    }
}

void addColor(LightDetail &detail, const HADeviceItem &device, const QList<HAColorPreset> &presets)
{
    detail.showsColor = true;
    detail.colorTitle = DetailTexts::color();
    detail.pickerTitle = DetailTexts::lightColor();
    detail.color = DetailColors::qColor(device.rgbColor);
    detail.colorValueText =
        DetailTexts::colorValue(device.rgbColor.red(), device.rgbColor.green(), device.rgbColor.blue());
    detail.reportsColor = DetailRules::reportsColor(device);
    detail.hueText = DetailTexts::hue();
    detail.spectrumText = DetailTexts::saturationAndBrightness();
    for (const HAColorPreset &preset : DetailRules::colorPresets(presets)) {
        detail.swatches.append(QVariant::fromValue(PresetButton{
            .title = preset.name,
            .color = DetailColors::qColor(preset.rgb),
            .selected = DetailRules::isPresetSelected(preset, device.rgbColor),
        }));
    }
}

void addWhite(LightDetail &detail, const HADeviceItem &device, const QList<HAColorPreset> &presets)
{
    detail.showsWhite = true;
    detail.whiteTitle = DetailTexts::whiteTemperature();
    const DetailRules::KelvinRange range = DetailRules::kelvinRange(device);
    detail.kelvinMinimum = range.minimum;
    detail.kelvinMaximum = range.maximum;
    const qint64 kelvin = DetailRules::shownKelvin(device);
    detail.kelvin = double(kelvin);
    detail.reportsKelvin = DetailRules::reportsKelvin(device);
    detail.kelvinText = DetailTexts::kelvin(kelvin);
    for (const HAColorPreset &preset : DetailRules::whitePresets(device, presets)) {
        detail.whitePresets.append(QVariant::fromValue(PresetButton{
            .title = DetailRules::presetButtonTitle(preset),
            .color = DetailColors::qColor(preset.rgb),
            .selected = false,
        }));
    }
}

void addEffects(LightDetail &detail, const HADeviceItem &device)
{
    detail.showsEffects = true;
    detail.effectsTitle = DetailTexts::effects();
    detail.effectLabel = DetailTexts::effect();
    for (const DetailRules::Choice &choice : DetailRules::effectChoices(device))
        detail.effectTitles.append(choice.title);
    detail.effectIndex = DetailRules::effectIndex(device);
}

} // namespace

LightDetail LightDetail::forDevice(const HADeviceItem &device, const QList<HAColorPreset> &presets)
{
    LightDetail detail;
    if (device.domain != HADomain::Light)
        return detail;
    if (device.supportsBrightness)
        addBrightness(detail, device);
    if (device.supportsRGB)
        addColor(detail, device, presets);
    if (device.supportsColorTemperature)
        addWhite(detail, device, presets);
    if (!device.lightExtras->availableEffects.isEmpty())
        addEffects(detail, device);
    return detail;
}
