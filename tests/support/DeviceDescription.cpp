// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceDescription.h"

#include "model/HAAvailability.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// Flattens a device into one JSON object and compares such objects field by field. describe()
// makes the actual side, with optional() turning absent values into null; differences() walks the
// expected side only, so fields a test does not mention are ignored. The keys written in
// describe() are therefore the names that expected objects must use.
template <typename T> QJsonValue optional(const std::optional<T> &value)
{
    // The test is for presence, not for the value: an optional holding 0, false or an empty text
    // keeps it, and only an absent one becomes null.
    return value ? QJsonValue(*value) : QJsonValue();
}

// The tolerance lets 0.1 + 0.2 equal 0.3. It covers a number that is itself the field; numbers
// inside an array or object, such as those of rgbColor, go through == and must match exactly. Null
// is not a number, so it never equals 0.
bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return std::abs(a.toDouble() - b.toDouble()) <= 1e-9;
    return a == b;
}

} // namespace

namespace DeviceDescription {

QJsonObject describe(const HADeviceItem &d)
{
    // As an object the attributes compare without regard to their order; if a key came twice, the
    // later value would stay.
    QJsonObject media;
    for (const HATextAttributes::Entry &entry : d.mediaAttributes)
        media.insert(entry.key, entry.value);
    // A device field left out here cannot be checked: an expected object naming it gets a "no
    // field" line.
    return QJsonObject{
        {"id", d.id},
        {"name", d.name},
        {"domain", d.domainRawValue()},
        {"room", d.room.id},
        {"isFavorite", d.isFavorite},
        {"isOn", d.isOn},
        {"supportsBrightness", d.supportsBrightness},
        {"supportsColor", d.supportsColor},
        {"brightnessPct", d.brightnessPct},
        {"rgbColor", QJsonArray{d.rgbColor.red(), d.rgbColor.green(), d.rgbColor.blue()}},
        {"colorTempKelvin", optional(d.lightExtras->colorTempKelvin)},
        {"activePresetId", optional(d.lightExtras->activePresetId)},
        {"activeEffect", d.lightExtras->activeEffect},
        {"availableEffects", QJsonArray::fromStringList(d.lightExtras->availableEffects)},
        {"iconSystemName", d.iconSystemName},
        {"statusSubtitle", optional(d.statusSubtitle)},
        {"powerWatts", optional(d.powerWatts)},
        {"targetTemperature", optional(d.climate->targetTemperature)},
        {"minTemperature", d.climate->minTemperature},
        {"maxTemperature", d.climate->maxTemperature},
        {"hvacMode", optional(d.climate->hvacMode)},
        {"hvacModes", QJsonArray::fromStringList(d.climate->hvacModes)},
        {"fanMode", optional(d.climate->fanMode)},
        {"fanModes", QJsonArray::fromStringList(d.climate->fanModes)},
        {"isAssumedState", d.isAssumedState},
        {"deviceClass", optional(d.deviceClass)},
        {"coverPosition", optional(d.coverPosition)},
        {"rawState", d.rawState},
        {"updatedAt", d.updatedAt ? QJsonValue(d.updatedAt->toString()) : QJsonValue()},
        {"availability", HAAvailabilities::rawValue(d.availability)},
        {"supportsRGB", d.supportsRGB},
        {"supportsColorTemperature", d.supportsColorTemperature},
        {"minKelvin", d.lightExtras->minKelvin},
        {"maxKelvin", d.lightExtras->maxKelvin},
        {"temperatureUnit", d.climate->temperatureUnit},
        {"temperatureStep", d.climate->temperatureStep},
        {"sensorValue", optional(d.sensorValue)},
        {"sensorUnit", d.sensorUnit},
        {"memberEntityIds", QJsonArray::fromStringList(d.memberEntityIds)},
        {"supportedFeatures", d.supportedFeatures},
        {"reportedFeatures", optional(d.reportedFeatures)},
        {"mediaAttributes", media},
    };
}

QString differences(const QJsonObject &actual, const QJsonObject &expected)
{
    QString report;
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        // Tells a missing field from one that is null, so a misspelt key in the expected object is
        // reported as such.
        if (!actual.contains(it.key())) {
            report += QStringLiteral("\n  no field %1").arg(it.key());
            continue;
        }
        const QJsonValue value = actual.value(it.key());
        if (!sameValue(value, it.value())) {
            // A QJsonDocument holds only an array or an object, so the value is wrapped in an
            // array. The report shows those brackets, and the type with them: [50] for a number,
            // ["50"] for a text.
            const auto text = [](const QJsonValue &v) {
                return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
            };
            // Passing the three texts in one arg() call keeps a "%1" inside a value from being
            // taken for a placeholder.
            report += QStringLiteral("\n  %1: got %2, expected %3").arg(it.key(), text(value), text(it.value()));
        }
    }
    return report;
}

} // namespace DeviceDescription
