// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/StatusTitle.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// 2^63: the first whole number a qint64 cannot hold. Every double below it
// (and at or above -2^63) converts without undefined behaviour.
constexpr double int64Limit = 9223372036854775808.0;

const QString separator = u" • "_s;
const QString noReading = u"—"_s;

std::optional<qint64> wholeWatts(std::optional<double> watts)
{
    if (!watts || !std::isfinite(*watts))
        return std::nullopt;
    const double truncated = std::trunc(*watts);
    if (truncated < -int64Limit || truncated >= int64Limit)
        return std::nullopt;
    return qint64(truncated);
}

// A reading counts only when it can be written; above zero is judged on the
// reading itself, so 0.5 W is "above zero" and shows as 0W.
std::optional<double> usableWatts(std::optional<double> watts)
{
    return wholeWatts(watts) ? watts : std::nullopt;
}

} // namespace

namespace StatusTitle {

std::optional<QString> wholeWattFigure(double watts)
{
    if (const auto whole = wholeWatts(watts))
        return QString::number(*whole);
    return std::nullopt;
}

std::optional<QString> temperatureFigure(double celsius)
{
    if (!std::isfinite(celsius))
        return std::nullopt;
    QString text = QString::number(celsius, 'f', 1);
    if (text == u"-0.0")
        text = u"0.0"_s;
    return text;
}

QString title(MenuBarDisplayMode mode, const TrayFigures &figures)
{
    const qint64 lights = figures.activeLightsCount;
    const std::optional<double> watts = usableWatts(figures.powerReadingWatts);

    switch (mode) {
    case MenuBarDisplayMode::ActiveLights:
        return lights > 0 ? u" "_s + QString::number(lights) : QString();
    case MenuBarDisplayMode::TotalPower:
        return u" "_s + (watts ? *wholeWattFigure(*watts) : noReading) + u"W"_s;
    case MenuBarDisplayMode::PrimaryTemperature: {
        const std::optional<QString> figure =
            figures.primaryTemperatureCelsius ? temperatureFigure(*figures.primaryTemperatureCelsius) : std::nullopt;
        return u" "_s + figure.value_or(noReading) + u"°C"_s;
    }
    case MenuBarDisplayMode::LightsAndPower: {
        const bool hasPower = watts && *watts > 0;
        if (lights > 0 && hasPower)
            return u" "_s + QString::number(lights) + separator + *wholeWattFigure(*watts) + u"W"_s;
        if (lights > 0)
            return u" "_s + QString::number(lights);
        if (hasPower)
            return u" "_s + *wholeWattFigure(*watts) + u"W"_s;
        return {};
    }
    case MenuBarDisplayMode::IconOnly:
        return {};
    }
    return {};
}

} // namespace StatusTitle
