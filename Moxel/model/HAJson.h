// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Typed reads of the JSON that Home Assistant sends. A value of the wrong type
// counts as absent: every reader returns std::nullopt rather than a guess, so
// the mapper can treat "missing", "null" and "not what we expected" alike.
// Each reader comes in two forms: on a value, and on a member of an object
// (a missing member reads as absent).
//
// Attributes that Home Assistant sends as whole numbers ("supported_features",
// "current_position", "min_color_temp_kelvin", "rgb_color" elements) are read
// with integer(), so a stray fraction makes them absent. Measurements that may
// carry a fraction and are cut to a whole number ("color_temp_kelvin", power
// readings) are read with number() and then truncatedToInteger() or
// roundedToInteger().
//
// Types are strict: a JSON Boolean is never a number, a number is never a
// Boolean, and a text is never a number, even when it spells one.
namespace HAJson {

// A JSON string.
[[nodiscard]] std::optional<QString> text(const QJsonValue &value);
[[nodiscard]] std::optional<QString> text(const QJsonObject &object, QStringView key);

// A JSON number that is finite (QJsonDocument never yields NaN or infinity,
// but a hand-built QJsonValue can).
[[nodiscard]] std::optional<double> number(const QJsonValue &value);
[[nodiscard]] std::optional<double> number(const QJsonObject &object, QStringView key);

// A JSON number that is a whole number within the signed 64-bit range: 3 and
// 3.0 both read as 3; 3.5, 1e300 and 2^63 read as absent (a non-integral
// number is not an integer; use number() and roundedToInteger() or
// truncatedToInteger() where the server sends a fraction that must be cut).
[[nodiscard]] std::optional<qint64> integer(const QJsonValue &value);
[[nodiscard]] std::optional<qint64> integer(const QJsonObject &object, QStringView key);

// A JSON true or false.
[[nodiscard]] std::optional<bool> boolean(const QJsonValue &value);
[[nodiscard]] std::optional<bool> boolean(const QJsonObject &object, QStringView key);

// A JSON array whose elements are all strings. One element of another type
// rejects the whole list (such a list is not a "list of texts"), so a caller
// never acts on a partial list. An empty array is an empty list, not absent.
[[nodiscard]] std::optional<QStringList> textList(const QJsonValue &value);
[[nodiscard]] std::optional<QStringList> textList(const QJsonObject &object, QStringView key);

// A JSON array whose elements all read as integer(); otherwise absent, like
// textList().
[[nodiscard]] std::optional<QList<qint64>> integerList(const QJsonValue &value);
[[nodiscard]] std::optional<QList<qint64>> integerList(const QJsonObject &object, QStringView key);

// A JSON object / array.
[[nodiscard]] std::optional<QJsonObject> object(const QJsonValue &value);
[[nodiscard]] std::optional<QJsonObject> object(const QJsonObject &object, QStringView key);
[[nodiscard]] std::optional<QJsonArray> array(const QJsonValue &value);
[[nodiscard]] std::optional<QJsonArray> array(const QJsonObject &object, QStringView key);

// Whole numbers formed from a double, absent when the value is not finite or
// the result would fall outside the signed 64-bit range (the range is checked
// before converting: an out-of-range conversion is undefined behaviour).
// roundedToInteger rounds halves away from zero (12.5 -> 13, -12.5 -> -13);
// truncatedToInteger cuts toward zero (2700.9 -> 2700, -0.5 -> 0).
[[nodiscard]] std::optional<qint64> roundedToInteger(double value);
[[nodiscard]] std::optional<qint64> truncatedToInteger(double value);

// Limits value to the range between bound1 and bound2, whichever is smaller
// being the lower end. Unlike std::clamp (undefined when lower > upper) this
// tolerates inverted bounds, which a server can send (min_temp above
// max_temp): the range is then taken from the smaller to the larger bound.
// A NaN value comes back unchanged; callers that can receive one check
// std::isfinite first.
template <typename T> [[nodiscard]] constexpr T clamp(T value, T bound1, T bound2)
{
    const T lower = bound2 < bound1 ? bound2 : bound1;
    const T upper = bound2 < bound1 ? bound1 : bound2;
    if (value < lower)
        return lower;
    if (upper < value)
        return upper;
    return value;
}

} // namespace HAJson
