// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>

#include <optional>

// The brightness word of a spotlight command ("sala 50", "sofa 12,5").
namespace SpotlightLevel {

// The level the word spells, or nothing. A comma counts as the decimal point;
// the rest is read as the C library reads a number in the "C" locale (sign,
// fraction, exponent, hexadecimal and infinity forms), never in the user's
// locale, and the whole word must be consumed. Only 0 to 100, both included,
// is a level; not-a-number is none.
[[nodiscard]] std::optional<double> parse(QStringView word);

} // namespace SpotlightLevel
