// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <optional>

// The three live figures the tray title can show, read from the store at the
// moment the title is drawn.
struct TrayFigures {
    qint64 activeLightsCount = 0;
    std::optional<double> powerReadingWatts; // watts, any sign
    std::optional<double> primaryTemperatureCelsius;

    friend bool operator==(const TrayFigures &, const TrayFigures &) = default;
};
