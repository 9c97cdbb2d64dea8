// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

namespace HAMapping {

// A state text as a reading: a plain decimal number ("21.5", "-3", "1e3",
// "+.5"), finite. Blanks around it, "inf", "nan" and numbers too large for a
// double are not readings.
[[nodiscard]] std::optional<double> numericState(const QString &state);

} // namespace HAMapping
