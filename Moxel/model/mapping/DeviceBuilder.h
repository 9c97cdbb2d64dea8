// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/HARoom.h"
#include "model/ScriptCommand.h"
#include "model/mapping/ShownEntity.h"

#include <QString>

#include <optional>

namespace HAMapping {

// The device of a shown entity, placed in `room`. A script takes its name and
// symbol from `scriptCommand` when there is one (may be null). A climate
// device that does not report "temperature_unit" takes `serverUnit`, or the
// device's default unit without one.
[[nodiscard]] HADeviceItem buildDevice(const ShownEntity &entity, const HARoom &room,
                                       const ScriptCommand *scriptCommand, const std::optional<QString> &serverUnit);

} // namespace HAMapping
