// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HAColorPreset.h"
#include "model/HADeviceItem.h"

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One of the four quick brightness buttons.
struct QuickBrightnessButton {
    Q_GADGET
    Q_PROPERTY(int level MEMBER level CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName CONSTANT)
    Q_PROPERTY(bool active MEMBER active CONSTANT)

public:
    int level = 0;
    QString title{};
    QString accessibleName{};
    bool active = false;

    friend bool operator==(const QuickBrightnessButton &, const QuickBrightnessButton &) = default;
};

// A round swatch of a colour preset, or a white preset's button.
struct PresetButton {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString title{};
    QColor color{};
    bool selected = false;

    friend bool operator==(const PresetButton &, const PresetButton &) = default;
};

// What a light's controls show: brightness with its quick buttons, the colour
// picker with the preset swatches, the white temperature with its presets,
// and the effects. Each part is shown only when the light reports the
// capability. Lists hold the gadgets above, in the order they are shown.
struct LightDetail {
    Q_GADGET
    Q_PROPERTY(bool showsBrightness MEMBER showsBrightness CONSTANT)
    Q_PROPERTY(double brightness MEMBER brightness CONSTANT)
    Q_PROPERTY(QString brightnessText MEMBER brightnessText CONSTANT)
    Q_PROPERTY(QVariantList quickButtons MEMBER quickButtons CONSTANT)
    Q_PROPERTY(bool showsColor MEMBER showsColor CONSTANT)
    Q_PROPERTY(QString colorTitle MEMBER colorTitle CONSTANT)
    Q_PROPERTY(QString pickerTitle MEMBER pickerTitle CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QString colorValueText MEMBER colorValueText CONSTANT)
    Q_PROPERTY(bool reportsColor MEMBER reportsColor CONSTANT)
    Q_PROPERTY(QString hueText MEMBER hueText CONSTANT)
    Q_PROPERTY(QString spectrumText MEMBER spectrumText CONSTANT)
    Q_PROPERTY(QVariantList swatches MEMBER swatches CONSTANT)
    Q_PROPERTY(bool showsWhite MEMBER showsWhite CONSTANT)
    Q_PROPERTY(QString whiteTitle MEMBER whiteTitle CONSTANT)
    Q_PROPERTY(double kelvinMinimum MEMBER kelvinMinimum CONSTANT)
    Q_PROPERTY(double kelvinMaximum MEMBER kelvinMaximum CONSTANT)
    Q_PROPERTY(double kelvin MEMBER kelvin CONSTANT)
    Q_PROPERTY(bool reportsKelvin MEMBER reportsKelvin CONSTANT)
    Q_PROPERTY(QString kelvinText MEMBER kelvinText CONSTANT)
    Q_PROPERTY(QVariantList whitePresets MEMBER whitePresets CONSTANT)
    Q_PROPERTY(bool showsEffects MEMBER showsEffects CONSTANT)
    Q_PROPERTY(QString effectsTitle MEMBER effectsTitle CONSTANT)
    Q_PROPERTY(QString effectLabel MEMBER effectLabel CONSTANT)
    Q_PROPERTY(QStringList effectTitles MEMBER effectTitles CONSTANT)
    Q_PROPERTY(int effectIndex MEMBER effectIndex CONSTANT)

public:
    bool showsBrightness = false;
    double brightness = 0; // the slider: 0 while the light is off
    QString brightnessText{};
    QVariantList quickButtons{}; // QuickBrightnessButton
    bool showsColor = false;
    QString colorTitle{};
    QString pickerTitle{};
    QColor color{};
    QString colorValueText{};
    bool reportsColor = false; // the colour shown is the light's, not a stand-in
    QString hueText{};
    QString spectrumText{};
    QVariantList swatches{}; // PresetButton, the colour presets
    bool showsWhite = false;
    QString whiteTitle{};
    double kelvinMinimum = 0;
    double kelvinMaximum = 1;
    double kelvin = 0;
    bool reportsKelvin = false; // `kelvin` is the light's, not the slider's minimum
    QString kelvinText{};
    QVariantList whitePresets{}; // PresetButton, the white presets in range
    bool showsEffects = false;
    QString effectsTitle{};
    QString effectLabel{};
    QStringList effectTitles{};
    int effectIndex = -1; // -1: the active effect is not listed

    // Empty (nothing shown) for a device that is not a light.
    [[nodiscard]] static LightDetail forDevice(const HADeviceItem &device, const QList<HAColorPreset> &presets);

    friend bool operator==(const LightDetail &, const LightDetail &) = default;
};

Q_DECLARE_METATYPE(QuickBrightnessButton)
Q_DECLARE_METATYPE(PresetButton)
Q_DECLARE_METATYPE(LightDetail)
