// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonObject>
#include <QString>

// The symbols the mapper gives scenes, lights, switches and binary sensors,
// and its test for whether a media player is a television. Symbol
// names are opaque keys (e.g. "film.stack.fill") that the UI maps to glyphs.
//
// The keyword rules match Portuguese and English words as plain substrings of
// the lower-cased id and name, rows tried top to bottom and the first match
// winning; see KeywordRule.
namespace HAEntityIcons {

// From "id name" (the scene's friendly name before any prefix is stripped).
[[nodiscard]] QString iconForScene(const QString &id, const QString &name);
// From "entityId friendlyName".
[[nodiscard]] QString iconForLight(const QString &id, const QString &name);
// From the friendly name alone.
[[nodiscard]] QString iconForSwitch(const QString &name);
// A "device_class" text equal to "tv" in any case, or a TV-like word in the
// entity id or name ("tv", "fire", "stick", "chromecast", ...).
[[nodiscard]] bool isTVDevice(const QString &entityId, const QString &name, const QJsonObject &attrs);
// By the binary sensor's device class (exact comparison).
[[nodiscard]] QString binarySensorIcon(const QString &deviceClass, bool isOn);

} // namespace HAEntityIcons
