// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

// The model's enumerations as the views compare them. The model library
// stays free of the meta-object system, so its enumerations are mirrored
// here case for case, with the same numeric values: a role or property that
// holds a model enumeration converts to the number these names stand for
// (ModelEnums.Light, ModelEnums.Unavailable, ...). ModelEnums.cpp checks at
// compile time that every value matches.
namespace ModelEnums {
Q_NAMESPACE

enum class Domain { Light, Scene, Script, Climate, Switch, Cover, Fan, Lock, MediaPlayer, Sensor, BinarySensor, Other };
Q_ENUM_NS(Domain)

enum class Availability { Available, Unavailable, Unknown };
Q_ENUM_NS(Availability)

enum class DisplayMode { ActiveLights, TotalPower, PrimaryTemperature, LightsAndPower, IconOnly };
Q_ENUM_NS(DisplayMode)

enum class Language { System, Pt, En };
Q_ENUM_NS(Language)

} // namespace ModelEnums
