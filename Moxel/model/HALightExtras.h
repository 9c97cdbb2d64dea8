// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// What a light reports beyond its power, brightness and colour: its white
// temperature and range, the preset shown as selected and its effects. Held
// by a device in a shared group (see SharedGroup), so other devices carry
// none of it.
struct HALightExtras {
    std::optional<qint64> colorTempKelvin{};
    std::optional<QString> activePresetId{}; // HAColorPreset::id shown as selected
    QString activeEffect{}; // empty when none
    QStringList availableEffects{};
    qint64 minKelvin = 2000;
    qint64 maxKelvin = 6500;

    friend bool operator==(const HALightExtras &, const HALightExtras &) = default;
};
