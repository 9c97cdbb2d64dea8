// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The keys of a Home Assistant state object, and the attribute keys that more
// than one piece of the mapper reads.
namespace HAMapping::StateKeys {

using namespace Qt::StringLiterals;

inline const QString entityId = u"entity_id"_s; // also a group's or scene's members among the attributes
inline const QString state = u"state"_s;
inline const QString attributes = u"attributes"_s;
inline const QString lastUpdated = u"last_updated"_s;
inline const QString friendlyName = u"friendly_name"_s;
inline const QString deviceClass = u"device_class"_s;

} // namespace HAMapping::StateKeys
