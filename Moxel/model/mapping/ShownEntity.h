// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADomain.h"
#include "model/mapping/EntityAttributes.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace HAMapping {

// One entity that the client shows as a device, with what the device builders
// read of it worked out once. It refers to the id, state and attributes it
// was read from, so it must not outlive them.
struct ShownEntity {
    // The entity, or nothing when the client does not show it: an unknown
    // domain, a scene, or a sensor or binary sensor of a class the client does
    // not show. The domain is decided before anything else is read.
    [[nodiscard]] static std::optional<ShownEntity> read(const QString &id, const QString &state,
                                                         const QJsonObject &attrs);

    ShownEntity(HADomain domain, const QString &id, const QString &state, const QJsonObject &attrs);

    const HADomain domain;
    const QString &id;
    const QString &state;
    const QJsonObject &json; // the attributes as sent
    const EntityAttributes attributes;
    const QString name; // "friendly_name" when it is a text, else the id; on one line, trimmed
    const std::optional<QString> deviceClass; // "device_class"
    const std::optional<QStringList> members; // "entity_id", a group's members
};

} // namespace HAMapping
