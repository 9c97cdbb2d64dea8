// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/HARoom.h"
#include "model/HASceneItem.h"
#include "ui/popover/SpotlightAction.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The spotlight's small command language, read from the search text:
//  - "turn off all", "off all", "apagar tudo", "desligar tudo": turn off every light;
//  - words followed by a level ("sala 50", "sofa 12,5"): every room, then every
//    dimmable light, whose name contains the words, set to that level;
//  - anything else: every scene whose name contains the text.
// Matching ignores case and accents. Names are compared in the current
// language, so "sem comodo 40" finds the room without a room in Portuguese.
namespace SpotlightEngine {

// The actions the search text describes, in the store's order of rooms,
// devices and scenes. Empty for an empty text or when nothing matches.
[[nodiscard]] QList<SpotlightAction> actions(const QString &searchQuery, const QList<HADeviceItem> &devices,
                                             const QList<HARoom> &rooms, const QList<HASceneItem> &scenes);

// What Return runs: the only action when exactly one is listed, else none
// (with several rows the user must pick one).
[[nodiscard]] std::optional<SpotlightAction> soleAction(const QList<SpotlightAction> &actions);

// The devices a brightness action reaches, read from the store's current
// devices: the light itself, or every device of the room whatever its
// domain (the store leaves alone those it cannot dim). Empty for other kinds.
[[nodiscard]] QStringList brightnessTargetIds(const SpotlightAction &action, const QList<HADeviceItem> &devices);

} // namespace SpotlightEngine
