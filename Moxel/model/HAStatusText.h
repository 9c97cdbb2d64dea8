// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HATextAttributes.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The status texts that both the mapper (when it builds a device) and the
// device's own status line produce, and the pieces they share. Texts are
// bilingual and chosen at the moment of the call.
namespace HAStatusText {

// "first • second": the parts of a status line.
[[nodiscard]] QString joined(const QString &first, const QString &second);

// "Ligado" / "On" and "Desligado" / "Off"; `isTV` picks the feminine
// Portuguese forms ("Ligada", "Desligada").
[[nodiscard]] QString onText(bool isTV = false);
[[nodiscard]] QString offText(bool isTV = false);

// What a media player is doing, from its state and its "app_name", "source",
// "media_title" and "media_artist" attributes (texts only, trimmed): e.g.
// "Title • Artist", "Paused • Title", "On • Netflix", "Standby". `isTV` as
// for onText(). Absent for a state
// outside playing, paused, idle, on, buffering, standby and off.
[[nodiscard]] std::optional<QString> mediaStatus(const QString &state, const QJsonObject &attrs, bool isTV);
// The same from a device's text attributes (HADeviceItem::mediaAttributes).
[[nodiscard]] std::optional<QString> mediaStatus(const QString &state, const HATextAttributes &attrs, bool isTV);

// "Motion" / "Clear" for motion and occupancy sensors, "Open" / "Closed" for
// every other class (exact comparison of the class).
[[nodiscard]] QString binarySensorStatus(const QString &deviceClass, bool isOn);

} // namespace HAStatusText
