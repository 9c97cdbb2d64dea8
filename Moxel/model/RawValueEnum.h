// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

// One case of an enumeration and the text it is stored or sent as. Each
// enumeration with raw values keeps one table of these, a row per case in the
// order the cases are declared, and everything else (the list of cases, the
// text of a case, the case of a text) is read from that table.
template <typename Enum> struct RawValueCase {
    Enum value;
    QStringView raw;
};

template <typename Enum, std::size_t N> using RawValueTable = std::array<RawValueCase<Enum>, N>;

// Whether row i of the table holds the case whose underlying value is i, so
// that a case can index its row.
template <typename Enum, std::size_t N>
[[nodiscard]] constexpr bool isIndexedByCase(const RawValueTable<Enum, N> &table)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (std::size_t(table[i].value) != i)
            return false;
    }
    return true;
}

// The cases of the table, in its order.
template <typename Enum, std::size_t N>
[[nodiscard]] constexpr std::array<Enum, N> casesOf(const RawValueTable<Enum, N> &table)
{
    std::array<Enum, N> cases{};
    for (std::size_t i = 0; i < N; ++i)
        cases[i] = table[i].value;
    return cases;
}

// The raw value of a case of a table that isIndexedByCase(). The text is the
// table's own static data, not a copy.
template <typename Enum, std::size_t N>
[[nodiscard]] QString rawValueOf(const RawValueTable<Enum, N> &table, Enum value)
{
    const auto index = std::size_t(value);
    if (index >= N)
        return {};
    const QStringView raw = table[index].raw;
    return QString::fromRawData(raw.data(), raw.size());
}

// The case whose raw value is exactly `raw` (case-sensitive), or nothing.
template <typename Enum, std::size_t N>
[[nodiscard]] std::optional<Enum> caseForRawValue(const RawValueTable<Enum, N> &table, QStringView raw)
{
    for (const RawValueCase<Enum> &row : table) {
        if (row.raw == raw)
            return row.value;
    }
    return std::nullopt;
}
