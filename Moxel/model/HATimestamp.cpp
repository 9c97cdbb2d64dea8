// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HATimestamp.h"

#include <QDateTime>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Reads exactly `count` ASCII digits at `pos`; nothing when any is missing.
std::optional<int> digits(QStringView text, qsizetype pos, int count)
{
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int year, int month, int day)
{
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool isAt(QStringView text, qsizetype pos, char16_t c)
{
    return pos < text.size() && text[pos].unicode() == c;
}

} // namespace

std::optional<HATimestamp> HATimestamp::parse(QStringView text)
{
    // Fixed layout up to the seconds: YYYY-MM-DDTHH:MM:SS
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    if (!isAt(text, 4, u'-') || !isAt(text, 7, u'-') || !isAt(text, 10, u'T') || !isAt(text, 13, u':') ||
        !isAt(text, 16, u':'))
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;

    qsizetype pos = 19;
    std::int64_t fraction = 0; // microseconds
    if (isAt(text, pos, u'.')) {
        ++pos;
        int count = 0;
        while (pos < text.size() && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9') {
            if (count < 6)
                fraction = fraction * 10 + (text[pos].unicode() - u'0');
            ++count;
            ++pos;
        }
        if (count == 0)
            return std::nullopt;
        for (int i = count; i < 6; ++i)
            fraction *= 10;
    }

    std::int64_t offsetSeconds = 0;
    if (isAt(text, pos, u'Z')) {
        ++pos;
    } else if (isAt(text, pos, u'+') || isAt(text, pos, u'-')) {
        const bool negative = text[pos].unicode() == u'-';
        const auto offsetHours = digits(text, pos + 1, 2);
        const auto offsetMinutes = digits(text, pos + 4, 2);
        if (!offsetHours || !offsetMinutes || !isAt(text, pos + 3, u':') || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (negative ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;

    const std::int64_t days = daysFromCivil(*year, *month, *day);
    const std::int64_t seconds = days * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
    return fromMicroseconds(seconds * 1'000'000 + fraction);
}

HATimestamp HATimestamp::now()
{
    using namespace std::chrono;
    return fromMicroseconds(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

HATimestamp HATimestamp::fromDateTime(const QDateTime &dateTime)
{
    return fromMicroseconds(dateTime.toMSecsSinceEpoch() * 1000);
}

QDateTime HATimestamp::toDateTime() const
{
    // Floor division keeps times before 1970 on the right millisecond.
    std::int64_t ms = m_microseconds / 1000;
    if (m_microseconds % 1000 < 0)
        --ms;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QString HATimestamp::toString() const
{
    std::int64_t micros = m_microseconds % 1'000'000;
    std::int64_t seconds = m_microseconds / 1'000'000;
    if (micros < 0) {
        micros += 1'000'000;
        --seconds;
    }
    const QDateTime dateTime = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return dateTime.toString(u"yyyy-MM-ddTHH:mm:ss"_s) + u'.' + u"%1"_s.arg(micros, 6, 10, QChar(u'0')) + u'Z';
}
