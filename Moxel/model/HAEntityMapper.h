// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/HAEntityRooms.h"
#include "model/HARoom.h"
#include "model/HASceneItem.h"
#include "model/HATimestamp.h"
#include "model/ScriptCommand.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace HAMapping {
struct StateChunk;
}

// Turns what the Home Assistant server reports (entity states and areas) into
// the rooms, devices and scenes the store holds. Pure functions of their
// arguments: nothing here keeps state, so the mapping can run on any thread.
// The mapper never fails: a value of the wrong JSON type counts as absent, a
// malformed state object is skipped, and an entity the client does not show
// gives no device. The pieces the operations are made of live in mapping/.
namespace HAEntityMapper {

struct MappedStates {
    QList<HADeviceItem> devices; // in display order
    QList<HASceneItem> scenes; // by name
};

struct Areas {
    QList<HARoom> rooms; // the favourites room, then the areas in server order
    HAEntityRooms entityToRoom;
};

// The user's own lists that shape the mapping.
struct UserLists {
    QList<ScriptCommand> scriptCommands;
    QStringList ignoredSuffixes;
    QStringList stripScenePrefixes;
};

// The whole states list to devices and scenes. Elements that are not objects,
// objects without a text "entity_id" and "state", entities whose id ends with
// one of the ignored suffixes, entities that were already seen earlier in the
// list, and entities the client does not show are left out. A device's room
// comes from the areas' entity map, else its script command's room, else
// (climate devices and scripts only) the one room whose words appear in its id
// or name; else it is unassigned. A scene counts as active for two minutes
// after `now`'s view of its last activation. `temperatureUnit` is the
// server's unit, given to climate devices that do not report their own.
[[nodiscard]] MappedStates mapStates(const QJsonArray &states, const Areas &areas, const UserLists &lists,
                                     HATimestamp now, const QString &temperatureUnit);

// The element at a position of a states list; an empty object when it is
// not an object.
using StateAt = std::function<QJsonObject(qsizetype index)>;
// Cuts positions 0 to count - 1 into stretches, calls `mapStretch` once for
// each (on any thread, several at once if it likes) and returns them in list
// order. `mapStretch` only reads what the stretches share.
using InStretches = std::function<std::vector<HAMapping::StateChunk>(
    qsizetype count, const std::function<void(HAMapping::StateChunk &)> &mapStretch)>;

// The same for a list of `count` elements read through `stateAt`, mapped in
// the stretches `inStretches` makes; `stateAt` is called from wherever the
// stretches are mapped.
[[nodiscard]] MappedStates mapStates(qsizetype count, const StateAt &stateAt, const InStretches &inStretches,
                                     const Areas &areas, const UserLists &lists, HATimestamp now,
                                     const QString &temperatureUnit);

// The areas list ({"id", "name", "entities"} per area) to the room tabs and
// the map from entity id to room. Areas without a text id and name, and
// areas with a pseudo-room's id, are left out; an entity listed under
// several areas belongs to the last of them. An id that comes again names
// the first area of that id: no second room, and the entities listed under
// it go to the first. Room names are shown on one line (DisplayName).
[[nodiscard]] Areas parseAreasResponse(const QJsonArray &areas);

// Applies one live state to the device held for that entity. Refused (the
// device is left exactly as it was) when the state is not a text, when the
// entity would no longer be shown, or when the new state is strictly older
// than the one the device shows. Otherwise the device is rebuilt from the
// state, keeping its room, favourite flag, server temperature unit, its
// preset while the colour is unchanged, and a light's last brightness and
// colour when it turns off.
void applyStateUpdate(const QJsonObject &state, HADeviceItem &device);

// One entity's device, or nothing when the client does not show it (an
// unknown domain, a scene, a sensor or binary sensor of another class).
// `scriptCommand` may be null.
[[nodiscard]] std::optional<HADeviceItem> makeDevice(const QString &entityId, const QString &state,
                                                     const QJsonObject &attrs, const HARoom &room,
                                                     const ScriptCommand *scriptCommand = nullptr);

} // namespace HAEntityMapper
