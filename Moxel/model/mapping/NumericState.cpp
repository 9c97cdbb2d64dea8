// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/NumericState.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace HAMapping {

std::optional<double> numericState(const QString &state)
{
    // A reading is ASCII; anything wider is not one.
    const qsizetype length = state.size();
    if (length == 0)
        return std::nullopt;
    std::array<char, 64> small{};
    std::string large;
    char *data = small.data();
    if (std::size_t(length) > small.size()) {
        large.resize(std::size_t(length));
        data = large.data();
    }
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = state[i].unicode();
        if (c >= 0x80)
            return std::nullopt;
        data[i] = char(c);
    }
    const char *begin = data;
    const char *end = data + length;
    // A leading plus is allowed before a digit or a point.
    if (*begin == '+' && length > 1 && begin[1] != '-' && begin[1] != '+')
        ++begin;
    // Only a digit, a minus or a point can start a finite number; this also
    // keeps "inf" and "nan" out.
    if (!((*begin >= '0' && *begin <= '9') || *begin == '-' || *begin == '.'))
        return std::nullopt;
    double value = 0;
    const auto [last, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error != std::errc() || last != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace HAMapping
