// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAJson.h"

#include <cmath>

namespace HAJson {

std::optional<QString> text(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> text(const QJsonObject &object, QStringView key)
{
    return text(object.value(key));
}

std::optional<double> number(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<double> number(const QJsonObject &object, QStringView key)
{
    return number(object.value(key));
}

std::optional<qint64> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // QJsonValue keeps integers parsed from JSON text exactly (beyond 2^53),
    // and toInteger() range-checks doubles before converting, returning the
    // default when the number is not a whole qint64. Two different defaults
    // tell "not an integer" apart from a genuine 0 or 1.
    const qint64 withZero = value.toInteger(0);
    const qint64 withOne = value.toInteger(1);
    if (withZero != withOne)
        return std::nullopt;
    return withZero;
}

std::optional<qint64> integer(const QJsonObject &object, QStringView key)
{
    return integer(object.value(key));
}

std::optional<bool> boolean(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<bool> boolean(const QJsonObject &object, QStringView key)
{
    return boolean(object.value(key));
}

std::optional<QStringList> textList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray elements = value.toArray();
    QStringList result;
    result.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        if (!element.isString())
            return std::nullopt;
        result.append(element.toString());
    }
    return result;
}

std::optional<QStringList> textList(const QJsonObject &object, QStringView key)
{
    return textList(object.value(key));
}

std::optional<QList<qint64>> integerList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray elements = value.toArray();
    QList<qint64> result;
    result.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        const auto item = integer(element);
        if (!item)
            return std::nullopt;
        result.append(*item);
    }
    return result;
}

std::optional<QList<qint64>> integerList(const QJsonObject &object, QStringView key)
{
    return integerList(object.value(key));
}

std::optional<QJsonObject> object(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonObject> object(const QJsonObject &object, QStringView key)
{
    return HAJson::object(object.value(key));
}

std::optional<QJsonArray> array(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

std::optional<QJsonArray> array(const QJsonObject &object, QStringView key)
{
    return array(object.value(key));
}

} // namespace HAJson
