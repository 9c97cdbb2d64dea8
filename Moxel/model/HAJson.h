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
// callers treat "missing", "null" and "not what we expected" alike. Each
// reader comes in two forms: on a value, and on a member of an object (a
// missing member reads as absent).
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
// 3.0 both read as 3; 3.5, 1e300 and 2^63 read as absent. Where the server
// may send a fraction that must be cut, read number() and use Numbers.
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

} // namespace HAJson
