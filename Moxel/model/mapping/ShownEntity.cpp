// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/ShownEntity.h"

#include "model/DisplayName.h"
#include "model/HAJson.h"
#include "model/mapping/StateKeys.h"

using namespace Qt::StringLiterals;

namespace HAMapping {

namespace {

namespace Keys = StateKeys;

bool isReadOnlySensorClass(const QString &deviceClass)
{
    return deviceClass == "temperature"_L1 || deviceClass == "humidity"_L1 || deviceClass == "power"_L1;
}

bool isBinarySensorClass(const QString &deviceClass)
{
    return deviceClass == "door"_L1 || deviceClass == "window"_L1 || deviceClass == "opening"_L1 ||
           deviceClass == "garage_door"_L1 || deviceClass == "motion"_L1 || deviceClass == "occupancy"_L1;
}

// The first non-empty piece of an entity id between dots.
QStringView domainTextOf(const QString &entityId)
{
    for (const QStringView piece : QStringView(entityId).tokenize(u'.', Qt::SkipEmptyParts))
        return piece;
    return {};
}

std::optional<HADomain> shownDomain(const QString &entityId, const QJsonObject &attrs)
{
    const std::optional<HADomain> domain = HADomains::fromRawValue(domainTextOf(entityId));
    if (!domain)
        return std::nullopt;
    switch (*domain) {
    case HADomain::Sensor: {
        const auto sensorClass = HAJson::text(attrs, Keys::deviceClass);
        return sensorClass && isReadOnlySensorClass(*sensorClass) ? domain : std::nullopt;
    }
    case HADomain::BinarySensor: {
        const auto sensorClass = HAJson::text(attrs, Keys::deviceClass);
        return sensorClass && isBinarySensorClass(*sensorClass) ? domain : std::nullopt;
    }
    case HADomain::Scene:
    case HADomain::Other:
        return std::nullopt;
    default:
        return domain;
    }
}

} // namespace

std::optional<ShownEntity> ShownEntity::read(const QString &id, const QString &state, const QJsonObject &attrs)
{
    const std::optional<HADomain> domain = shownDomain(id, attrs);
    if (!domain)
        return std::nullopt;
    return std::optional<ShownEntity>(std::in_place, *domain, id, state, attrs);
}

ShownEntity::ShownEntity(HADomain domain, const QString &id, const QString &state, const QJsonObject &attrs)
    : domain(domain), id(id), state(state), json(attrs), attributes(attrs),
      name(DisplayName::oneLine(attributes.text(Keys::friendlyName).value_or(id)).trimmed()),
      deviceClass(attributes.text(Keys::deviceClass)),
      members(HAJson::textList(attributes.value(EntityAttribute::EntityId)))
{ }

} // namespace HAMapping
