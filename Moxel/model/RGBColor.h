// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/DisplayColor.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>

#include <optional>

// An immutable colour of a light: red, green and blue, each 0...255. Every
// way into the type clamps each channel, so a colour taken from a server, a
// saved file or a calculation is always safe to send back in a service call.
class RGBColor
{
    Q_GADGET
    Q_PROPERTY(qint64 red READ red CONSTANT)
    Q_PROPERTY(qint64 green READ green CONSTANT)
    Q_PROPERTY(qint64 blue READ blue CONSTANT)

public:
    // Black; used only where a value must exist before it is assigned.
    constexpr RGBColor() = default;
    // Clamps each channel separately: below 0 gives 0, above 255 gives 255.
    constexpr RGBColor(qint64 red, qint64 green, qint64 blue)
        : m_red(clampChannel(red)), m_green(clampChannel(green)), m_blue(clampChannel(blue))
    { }

    [[nodiscard]] constexpr qint64 red() const { return m_red; }
    [[nodiscard]] constexpr qint64 green() const { return m_green; }
    [[nodiscard]] constexpr qint64 blue() const { return m_blue; }

    // [red, green, blue]: the form of a light's "rgb_color" service data.
    [[nodiscard]] QJsonArray jsonArray() const;

    // The keyed form {"red": r, "green": g, "blue": b}.
    [[nodiscard]] QJsonObject toJson() const;
    // Reads the keyed form. Each member must be a whole JSON number; a colour
    // with a missing or non-integral member is rejected. Out-of-range channels
    // are clamped like the constructor does.
    [[nodiscard]] static std::optional<RGBColor> fromJson(const QJsonObject &object);

    // The sRGB display colour: each channel / 255, fully opaque.
    [[nodiscard]] constexpr DisplayColor displayColor() const
    {
        return {double(m_red) / 255.0, double(m_green) / 255.0, double(m_blue) / 255.0, 1.0};
    }

    static const RGBColor warmWhite;
    static const RGBColor daylight;
    static const RGBColor sunset;
    static const RGBColor cyberpunk;
    static const RGBColor ocean;
    static const RGBColor climateCyan;

    friend constexpr bool operator==(const RGBColor &, const RGBColor &) = default;

private:
    static constexpr quint8 clampChannel(qint64 value) { return quint8(value < 0 ? 0 : (value > 255 ? 255 : value)); }

    // A byte each: every device holds a colour.
    quint8 m_red = 0;
    quint8 m_green = 0;
    quint8 m_blue = 0;
};

inline constexpr RGBColor RGBColor::warmWhite{246, 178, 68};
inline constexpr RGBColor RGBColor::daylight{216, 238, 255};
inline constexpr RGBColor RGBColor::sunset{255, 118, 46};
inline constexpr RGBColor RGBColor::cyberpunk{168, 56, 255};
inline constexpr RGBColor RGBColor::ocean{28, 209, 255};
inline constexpr RGBColor RGBColor::climateCyan{50, 173, 230};

[[nodiscard]] size_t qHash(const RGBColor &color, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(RGBColor)
