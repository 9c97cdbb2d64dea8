// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/EntityAttributes.h"

#include "model/RawValueEnum.h"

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

} // namespace

EntityAttributes::EntityAttributes(const QJsonObject &attrs)
{
    // The object yields its keys in order, so each text goes at the end.
    for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValueConstRef value = it.value();
        if (value.isString())
            m_texts.insert(m_texts.cend(), key, value.toString());
        if (const auto attribute = attributeNamed(key)) {
            m_values[std::size_t(*attribute)] = value;
            m_present |= 1u << std::size_t(*attribute);
        }
    }
}

} // namespace HAMapping
