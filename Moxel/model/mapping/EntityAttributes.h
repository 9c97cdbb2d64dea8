// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HATextAttributes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace HAMapping {

// The attributes the device builders read that are not (only) texts.
enum class EntityAttribute : quint8 {
    AssumedState,
    Brightness,
    ColorTempKelvin,
    CurrentConsumption,
    CurrentPosition,
    CurrentPowerW,
    EffectList,
    EntityId,
    FanModes,
    HvacModes,
    MaxColorTempKelvin,
    MaxTemp,
    MinColorTempKelvin,
    MinTemp,
    Power,
    PowerConsumption,
    RGBColor,
    SupportedColorModes,
    SupportedFeatures,
    TargetTempStep,
    Temperature,
    TemperatureUnit,
    Count
};

// One entity's attributes, read in a single walk over the object: finding a
// member by key is a binary search whose every step compares keys of
// different encodings, which costs more than visiting each member once (as
// the texts need anyway) and keeping the values the builders read.
class EntityAttributes
{
public:
    // The attributes whose value is a text, by key. Every shown device keeps
    // them (mediaAttributes), and reading texts from here rather than from the
    // JSON object saves a search of the object and a copy per read.
    using Texts = HATextAttributes;

    explicit EntityAttributes(const QJsonObject &attrs);

    // The same text, held as one of the texts many entities share (a key,
    // a state, a unit) when it is one; else the text itself.
    [[nodiscard]] static QString shared(const QString &text);

    [[nodiscard]] const Texts &texts() const { return m_texts; }
    [[nodiscard]] std::optional<QString> text(QStringView key) const
    {
        const QString *found = m_texts.find(key);
        return found ? std::optional<QString>(*found) : std::nullopt;
    }
    // Null when absent, which every HAJson reader takes as absent.
    [[nodiscard]] const QJsonValue &value(EntityAttribute attribute) const { return m_values[std::size_t(attribute)]; }
    [[nodiscard]] bool contains(EntityAttribute attribute) const { return (m_present >> std::size_t(attribute)) & 1u; }

private:
    Texts m_texts;
    std::array<QJsonValue, std::size_t(EntityAttribute::Count)> m_values;
    quint32 m_present = 0;
};
static_assert(std::size_t(EntityAttribute::Count) <= 32);

} // namespace HAMapping
