// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/EntityAttributes.h"

#include "model/RawValueEnum.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace HAMapping {

namespace {

using A = EntityAttribute;

constexpr RawValueTable<EntityAttribute, std::size_t(A::Count)> kAttributeKeys{{
    {A::AssumedState, u"assumed_state"},
    {A::Brightness, u"brightness"},
    {A::ColorTempKelvin, u"color_temp_kelvin"},
    {A::CurrentConsumption, u"current_consumption"},
    {A::CurrentPosition, u"current_position"},
    {A::CurrentPowerW, u"current_power_w"},
    {A::EffectList, u"effect_list"},
    {A::EntityId, u"entity_id"},
    {A::FanModes, u"fan_modes"},
    {A::HvacModes, u"hvac_modes"},
    {A::MaxColorTempKelvin, u"max_color_temp_kelvin"},
    {A::MaxTemp, u"max_temp"},
    {A::MinColorTempKelvin, u"min_color_temp_kelvin"},
    {A::MinTemp, u"min_temp"},
    {A::Power, u"power"},
    {A::PowerConsumption, u"power_consumption"},
    {A::RGBColor, u"rgb_color"},
    {A::SupportedColorModes, u"supported_color_modes"},
    {A::SupportedFeatures, u"supported_features"},
    {A::TargetTempStep, u"target_temp_step"},
    {A::Temperature, u"temperature"},
    {A::TemperatureUnit, u"temperature_unit"},
}};
static_assert(isIndexedByCase(kAttributeKeys));

// The attribute a key names, if the builders read it. Keys are told apart by
// length first, so most are ruled out without comparing their text.
std::optional<EntityAttribute> attributeNamed(const QString &key)
{
    struct ByLength {
        std::array<qsizetype, 32> first{}; // index into `order` of the first key of each length
        std::array<std::size_t, kAttributeKeys.size()> order{}; // attributes by key length
    };
    static constexpr ByLength kByLength = [] {
        ByLength table;
        std::size_t next = 0;
        for (qsizetype length = 0; length < qsizetype(table.first.size()); ++length) {
            table.first[std::size_t(length)] = qsizetype(next);
            for (std::size_t i = 0; i < kAttributeKeys.size(); ++i) {
                if (kAttributeKeys[i].raw.size() == length)
                    table.order[next++] = i;
            }
        }
        return table;
    }();
    const qsizetype length = key.size();
    if (length >= qsizetype(kByLength.first.size()) - 1)
        return std::nullopt;
    const auto begin = std::size_t(kByLength.first[std::size_t(length)]);
    const auto end = std::size_t(kByLength.first[std::size_t(length) + 1]);
    for (std::size_t i = begin; i < end; ++i) {
        const RawValueCase<EntityAttribute> &row = kAttributeKeys[kByLength.order[i]];
        if (key == row.raw)
            return row.value;
    }
    return std::nullopt;
}

// Texts that recur across the entities of a home: the keys of attributes
// held as text, and the states and text values most entities of a kind
// share. Held once, as literals, rather than once per device.
const QSet<QString> &commonTexts()
{
    static const QSet<QString> texts{
        // Keys.
        u"friendly_name"_s,
        u"device_class"_s,
        u"unit_of_measurement"_s,
        u"state_class"_s,
        u"icon"_s,
        u"color_mode"_s,
        u"effect"_s,
        u"hvac_action"_s,
        u"hvac_mode"_s,
        u"fan_mode"_s,
        u"preset_mode"_s,
        u"swing_mode"_s,
        u"temperature_unit"_s,
        u"app_name"_s,
        u"source"_s,
        u"media_title"_s,
        u"media_artist"_s,
        u"media_album_name"_s,
        u"media_content_id"_s,
        u"media_content_type"_s,
        u"entity_picture"_s,
        u"attribution"_s,
        u"last_triggered"_s,
        u"mode"_s,
        u"id"_s,
        u"event_type"_s,
        u"sound_mode"_s,
        u"direction"_s,
        u"repeat"_s,
        u"code_format"_s,
        u"changed_by"_s,
        u"last_reset"_s,
        // States.
        u"on"_s,
        u"off"_s,
        u"unavailable"_s,
        u"unknown"_s,
        u"open"_s,
        u"closed"_s,
        u"opening"_s,
        u"closing"_s,
        u"locked"_s,
        u"unlocked"_s,
        u"locking"_s,
        u"unlocking"_s,
        u"jammed"_s,
        u"playing"_s,
        u"paused"_s,
        u"idle"_s,
        u"standby"_s,
        u"buffering"_s,
        u"heat"_s,
        u"cool"_s,
        u"auto"_s,
        u"heat_cool"_s,
        u"dry"_s,
        u"fan_only"_s,
        u"heating"_s,
        u"cooling"_s,
        u"drying"_s,
        u"fan"_s,
        u"home"_s,
        u"not_home"_s,
        // Values.
        u"onoff"_s,
        u"brightness"_s,
        u"color_temp"_s,
        u"hs"_s,
        u"xy"_s,
        u"rgb"_s,
        u"rgbw"_s,
        u"rgbww"_s,
        u"white"_s,
        u"measurement"_s,
        u"total"_s,
        u"total_increasing"_s,
        u"single"_s,
        u"queued"_s,
        u"restart"_s,
        u"parallel"_s,
        u"low"_s,
        u"medium"_s,
        u"high"_s,
        u"sleep"_s,
        u"eco"_s,
        u"none"_s,
        u"temperature"_s,
        u"humidity"_s,
        u"power"_s,
        u"energy"_s,
        u"battery"_s,
        u"illuminance"_s,
        u"pressure"_s,
        u"voltage"_s,
        u"current"_s,
        u"motion"_s,
        u"occupancy"_s,
        u"door"_s,
        u"window"_s,
        u"moisture"_s,
        u"smoke"_s,
        u"connectivity"_s,
        u"outlet"_s,
        u"switch"_s,
        u"tv"_s,
        u"speaker"_s,
        u"receiver"_s,
        u"shade"_s,
        u"blind"_s,
        u"curtain"_s,
        u"garage"_s,
        u"timestamp"_s,
        u"°C"_s,
        u"°F"_s,
        u"K"_s,
        u"W"_s,
        u"kW"_s,
        u"kWh"_s,
        u"Wh"_s,
        u"V"_s,
        u"A"_s,
        u"%"_s,
        u"lx"_s,
        u"hPa"_s,
        u"ppm"_s,
        u"µg/m³"_s,
        u"dB"_s,
        u"s"_s,
        u"min"_s,
        u"h"_s,
    };
    return texts;
}

} // namespace

QString EntityAttributes::shared(const QString &text)
{
    // Long texts are names and titles: looking them up costs more than it
    // could save.
    if (text.size() > 24)
        return text;
    const QSet<QString> &common = commonTexts();
    const auto it = common.constFind(text);
    return it == common.cend() ? text : *it;
}

EntityAttributes::EntityAttributes(const QJsonObject &attrs)
{
    // The texts go into one block of their exact count; the object yields its
    // keys in order, so the block needs no sorting.
    qsizetype textCount = 0;
    for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it)
        textCount += it.value().isString() ? 1 : 0;
    HATextAttributes::Builder texts(textCount);
    for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValueConstRef value = it.value();
        if (value.isString())
            texts.append(shared(key), shared(value.toString()));
        if (const auto attribute = attributeNamed(key)) {
            m_values[std::size_t(*attribute)] = value;
            m_present |= 1u << std::size_t(*attribute);
        }
    }
    m_texts = texts.finish();
}

} // namespace HAMapping
