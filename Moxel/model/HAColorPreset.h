// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/DisplayColor.h"
#include "model/RGBColor.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// A named colour or white preset offered on a light's detail screen. A preset
// with `kelvin` is applied as a colour temperature, one without as RGB.
struct HAColorPreset {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(RGBColor rgb MEMBER rgb CONSTANT)

public:
    QString id{};
    QString name{}; // may hold a line break ("Warm\nWhite")
    std::optional<QString> subtitle{};
    RGBColor rgb{};
    std::optional<qint64> kelvin{};

    [[nodiscard]] DisplayColor displayColor() const { return rgb.displayColor(); }

    // The five built-in presets, built afresh with names in the current language.
    [[nodiscard]] static QList<HAColorPreset> defaultPresets();

    friend bool operator==(const HAColorPreset &, const HAColorPreset &) = default;
};

Q_DECLARE_METATYPE(HAColorPreset)
