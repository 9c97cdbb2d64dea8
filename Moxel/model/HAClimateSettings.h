// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a climate device reports beyond its state: the set point and its
// range, its modes and fan modes, its unit and step. Held by a device in a
// shared group (see SharedGroup), so other devices carry none of it.
struct HAClimateSettings {
    std::optional<double> targetTemperature{};
    double minTemperature = 16.0;
    double maxTemperature = 30.0;
    std::optional<QString> hvacMode{}; // as Home Assistant names it: "off", "cool", ...
    QStringList hvacModes{}; // in the server's order
    std::optional<QString> fanMode{};
    QStringList fanModes{};
    QString temperatureUnit = QStringLiteral("°C");
    double temperatureStep = 1.0;

    friend bool operator==(const HAClimateSettings &, const HAClimateSettings &) = default;
};
