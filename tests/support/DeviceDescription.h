// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"

#include <QJsonObject>
#include <QString>

// A device record written out as JSON, so a table row can state the fields
// it cares about in one short literal and a failure names the field.
namespace DeviceDescription {

// Every field; absent optionals are JSON null, the room is its id, the
// update time its UTC text, the colour [r, g, b].
[[nodiscard]] QJsonObject describe(const HADeviceItem &device);

// Empty when every member of `expected` equals the same member of `actual`
// (numbers to within 1e-9); otherwise one line per difference.
[[nodiscard]] QString differences(const QJsonObject &actual, const QJsonObject &expected);

} // namespace DeviceDescription
