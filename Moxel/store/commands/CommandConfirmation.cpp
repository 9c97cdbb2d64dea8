// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/commands/CommandConfirmation.h"

#include "model/HADeviceItem.h"
#include "store/commands/ClimateTargetTemperature.h"

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

std::optional<qint64> integerValue(const QVariantMap &payload, const QString &key)
{
    const QVariant value = payload.value(key);
    if (!isInteger(value))
        return std::nullopt;
    return value.toLongLong();
}

std::optional<QString> textValue(const QVariantMap &payload, const QString &key)
{
    const QVariant value = payload.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// The payload's list of integers; absent when the key is missing or holds
// anything else (a list with one element of another type included).
std::optional<QList<qint64>> integerList(const QVariantMap &payload, const QString &key)
{
    const QVariant value = payload.value(key);
    QList<qint64> result;
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &element : value.toList()) {
            if (!isInteger(element))
                return std::nullopt;
            result.append(element.toLongLong());
        }
        return result;
    }
    if (value.metaType() == QMetaType::fromType<QList<int>>()) {
        for (const int element : value.value<QList<int>>())
            result.append(element);
        return result;
    }
    return std::nullopt;
}

bool targetMatches(const QVariantMap &payload, const HADeviceItem &device)
{
    const QVariant value = payload.value(u"temperature"_s);
    const std::optional<double> sent = isReal(value) ? std::optional<double>(value.toDouble()) : std::nullopt;
    if (!sent || !device.climate->targetTemperature)
        return !sent && !device.climate->targetTemperature;
    return ClimateTargetTemperature::matches(*sent, *device.climate->targetTemperature);
}

bool lightMatches(const QVariantMap &payload, const HADeviceItem &device)
{
    if (const auto brightness = integerValue(payload, u"brightness_pct"_s)) {
        if (std::abs(double(*brightness) - device.brightnessPct) > 1.0)
            return false;
    }
    if (const auto rgb = integerList(payload, u"rgb_color"_s)) {
        const RGBColor &color = device.rgbColor;
        if (rgb->size() != 3 || rgb->at(0) != color.red() || rgb->at(1) != color.green() || rgb->at(2) != color.blue())
            return false;
    }
    if (const auto kelvin = integerValue(payload, u"color_temp_kelvin"_s)) {
        if (std::abs(*kelvin - device.lightExtras->colorTempKelvin.value_or(0)) > 50)
            return false;
    }
    if (const auto effect = textValue(payload, u"effect"_s)) {
        if (*effect != device.lightExtras->activeEffect)
            return false;
    }
    return true;
}

} // namespace

namespace CommandConfirmation {

bool confirms(const CommandCoordinator::Command &command, const HADeviceItem &reported)
{
    if (reported.availability != HAAvailability::Available || reported.isTransitioning())
        return false;

    const QString &service = command.service;
    const QVariantMap &payload = command.payload;
    if (service == u"turn_off"_s || service == u"lock"_s || service == u"close_cover"_s)
        return !reported.isOn;
    if (service == u"set_temperature"_s)
        return targetMatches(payload, reported);
    if (service == u"set_hvac_mode"_s)
        return textValue(payload, u"hvac_mode"_s) == reported.climate->hvacMode;
    if (service == u"set_fan_mode"_s)
        return textValue(payload, u"fan_mode"_s) == reported.climate->fanMode;
    return reported.isOn && lightMatches(payload, reported);
}

} // namespace CommandConfirmation
