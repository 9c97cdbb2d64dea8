// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

class QDateTime;

// A point in time as Home Assistant reports it: microseconds since the Unix
// epoch, UTC. The server stamps states with six fraction digits, and a live
// update is refused only when it is strictly older than what a device shows,
// so a millisecond type would let two distinct updates compare as equal.
class HATimestamp
{
public:
    constexpr HATimestamp() = default;

    [[nodiscard]] static constexpr HATimestamp fromMicroseconds(std::int64_t microsecondsSinceEpoch)
    {
        HATimestamp t;
        t.m_microseconds = microsecondsSinceEpoch;
        return t;
    }

    // The timestamp rule for server texts: YYYY-MM-DDTHH:MM:SS, an optional
    // fraction of one or more digits (digits past the sixth are dropped), then
    // Z or an offset +HH:MM / -HH:MM. Anything else, a bare date, a time
    // without offset or an impossible date among them, gives nothing.
    [[nodiscard]] static std::optional<HATimestamp> parse(QStringView text);

    [[nodiscard]] static HATimestamp now();
    [[nodiscard]] static HATimestamp fromDateTime(const QDateTime &dateTime);

    [[nodiscard]] constexpr std::int64_t microsecondsSinceEpoch() const { return m_microseconds; }
    // Millisecond precision; for display and for Qt APIs.
    [[nodiscard]] QDateTime toDateTime() const;
    // UTC, six fraction digits, "Z": the form parse() reads back exactly.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] constexpr HATimestamp addMicroseconds(std::int64_t microseconds) const
    {
        return fromMicroseconds(m_microseconds + microseconds);
    }
    [[nodiscard]] constexpr HATimestamp addSeconds(std::int64_t seconds) const
    {
        return addMicroseconds(seconds * 1'000'000);
    }
    // this − earlier, in microseconds.
    [[nodiscard]] constexpr std::int64_t microsecondsSince(HATimestamp earlier) const
    {
        return m_microseconds - earlier.m_microseconds;
    }

    friend constexpr auto operator<=>(HATimestamp, HATimestamp) = default;

private:
    std::int64_t m_microseconds = 0;
};
