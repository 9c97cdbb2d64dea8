// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAEntityMapper.h"

#include "model/DisplayName.h"
#include "model/HAJson.h"
#include "model/LocalizedOrder.h"
#include "model/mapping/DeviceBuilder.h"
#include "model/mapping/DeviceOrder.h"
#include "model/mapping/HAEntityIcons.h"
#include "model/mapping/RoomMatcher.h"
#include "model/mapping/ShownEntity.h"
#include "model/mapping/StableSort.h"
#include "model/mapping/StateChunks.h"
#include "model/mapping/StateKeys.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace HAMapping;

namespace {

namespace Keys = StateKeys;

// How long after its last activation a scene counts as active.
constexpr qint64 kSceneActiveMicroseconds = qint64(120) * 1'000'000;

// "attributes" of a state object, an empty map when missing or not a map.
QJsonObject attributesOf(const QJsonObject &state)
{
    return HAJson::object(state, Keys::attributes).value_or(QJsonObject());
}

// The state object's "last_updated", when it is a text, is the device's
// update time.
void takeUpdateTime(const QJsonObject &stateObject, HADeviceItem &device)
{
    if (const auto updated = HAJson::text(stateObject, Keys::lastUpdated))
        device.updatedAt = HATimestamp::parse(*updated);
}

// The friendly name without the first of the prefixes it starts with (in any
// case), trimmed after the cut.
QString withoutPrefix(const QString &friendly, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes) {
        if (friendly.startsWith(prefix, Qt::CaseInsensitive))
            return friendly.mid(prefix.size()).trimmed();
    }
    return friendly;
}

HASceneItem makeScene(const QString &entityId, const QString &state, const QJsonObject &attrs,
                      const QStringList &stripScenePrefixes, HATimestamp now)
{
    HASceneItem scene;
    scene.id = entityId;
    // A scene's state is the time it was last activated.
    if (const auto activated = HATimestamp::parse(state)) {
        const qint64 age = now.microsecondsSince(*activated);
        scene.isActive = age >= 0 && age < kSceneActiveMicroseconds;
        scene.lastActivated = *activated;
    }
    const QString friendly = DisplayName::oneLine(HAJson::text(attrs, Keys::friendlyName).value_or(entityId)).trimmed();
    scene.name = withoutPrefix(friendly, stripScenePrefixes);
    scene.iconSystemName = HAEntityIcons::iconForScene(entityId, friendly);
    scene.memberEntityIds = HAJson::textList(attrs, Keys::entityId).value_or(QStringList());
    return scene;
}

// Maps the entries of a states list; holds what every entry needs, and only
// reads it, so that stretches of the list can be mapped at the same time.
class StatesMapping
{
public:
    StatesMapping(const HAEntityMapper::Areas &areas, const HAEntityMapper::UserLists &lists, HATimestamp now,
                  const QString &temperatureUnit)
        : m_lists(lists), m_now(now), m_serverUnit(temperatureUnit), m_matcher(areas.entityToRoom, areas.rooms)
    {
        // The first command for an entity wins.
        for (const ScriptCommand &command : lists.scriptCommands) {
            if (!m_commandsById.contains(command.entityId))
                m_commandsById.insert(command.entityId, &command);
        }
    }

    // `object` is empty for an element that is not an object: skipped below.
    void mapEntry(const QJsonObject &object, StateChunk &chunk) const
    {
        const std::optional<QString> entityId = HAJson::text(object, Keys::entityId);
        const std::optional<QString> state = HAJson::text(object, Keys::state);
        if (!entityId || !state || isIgnored(*entityId))
            return;
        const QJsonObject attrs = attributesOf(object);
        if (entityId->startsWith("scene."_L1))
            return chunk.addScene(*entityId, makeScene(*entityId, *state, attrs, m_lists.stripScenePrefixes, m_now));
        const std::optional<ShownEntity> entity = ShownEntity::read(*entityId, *state, attrs);
        if (!entity)
            return chunk.addNothing(*entityId);
        HADeviceItem device = deviceOf(*entity);
        takeUpdateTime(object, device);
        chunk.addDevice(*entityId, std::move(device));
    }

private:
    bool isIgnored(const QString &entityId) const
    {
        return std::any_of(m_lists.ignoredSuffixes.cbegin(), m_lists.ignoredSuffixes.cend(),
                           [&](const QString &suffix) { return entityId.endsWith(suffix); });
    }

    HADeviceItem deviceOf(const ShownEntity &entity) const
    {
        const ScriptCommand *command = m_commandsById.value(entity.id, nullptr);
        const HARoom room = m_matcher.resolve(entity.id, entity.name, command ? command->roomId : std::nullopt);
        HADeviceItem device = buildDevice(entity, room, command, m_serverUnit);
        // Readings are never favourites.
        if (device.isReadOnly())
            device.isFavorite = false;
        return device;
    }

    const HAEntityMapper::UserLists &m_lists;
    const HATimestamp m_now;
    const std::optional<QString> m_serverUnit;
    QHash<QString, const ScriptCommand *> m_commandsById;
    const RoomMatcher m_matcher;
};

void sortForDisplay(HAEntityMapper::MappedStates &mapped)
{
    const LocalizedOrder order;
    sortStablyBy(mapped.scenes, [&](const HASceneItem &scene) { return order.key(scene.name); });
    sortStablyBy(mapped.devices, [&](const HADeviceItem &device) { return DeviceOrderKey::of(device, order); });
}

// What a live update does not say and the device keeps: its favourite flag,
// its preset while the colour is unchanged, and a light's look while it is off.
void keepWhatTheUpdateDoesNotSay(const HADeviceItem &held, HADeviceItem &next)
{
    next.isFavorite = held.isFavorite;
    const bool sameColor =
        next.rgbColor == held.rgbColor && next.lightExtras->colorTempKelvin == held.lightExtras->colorTempKelvin;
    // The light's extras are written only where they change: a device
    // without them keeps holding none.
    std::optional<QString> preset = sameColor ? held.lightExtras->activePresetId : std::nullopt;
    if (next.lightExtras->activePresetId != preset)
        next.lightExtras.edit().activePresetId = std::move(preset);
    if (next.domain == HADomain::Light && !next.isOn) {
        next.brightnessPct = held.brightnessPct;
        next.rgbColor = held.rgbColor;
        if (next.lightExtras->colorTempKelvin != held.lightExtras->colorTempKelvin)
            next.lightExtras.edit().colorTempKelvin = held.lightExtras->colorTempKelvin;
    }
}

} // namespace

namespace HAEntityMapper {

MappedStates mapStates(const QJsonArray &states, const Areas &areas, const UserLists &lists, HATimestamp now,
                       const QString &temperatureUnit)
{
    const auto inOneStretch = [](qsizetype count, const std::function<void(StateChunk &)> &mapStretch) {
        std::vector<StateChunk> chunks;
        chunks.push_back({.begin = 0, .end = count});
        mapStretch(chunks.front());
        return chunks;
    };
    return mapStates(
        states.size(), [&states](qsizetype index) { return states.at(index).toObject(); }, inOneStretch, areas, lists,
        now, temperatureUnit);
}

MappedStates mapStates(qsizetype count, const StateAt &stateAt, const InStretches &inStretches, const Areas &areas,
                       const UserLists &lists, HATimestamp now, const QString &temperatureUnit)
{
    const StatesMapping mapping(areas, lists, now, temperatureUnit);
    std::vector<StateChunk> chunks = inStretches(count, [&](StateChunk &chunk) {
        chunk.slots.reserve(std::size_t(chunk.end - chunk.begin));
        chunk.devices.reserve(chunk.end - chunk.begin);
        for (qsizetype i = chunk.begin; i < chunk.end; ++i)
            mapping.mapEntry(stateAt(i), chunk);
    });
    MappedStates result = firstOccurrences(chunks, count);
    sortForDisplay(result);
    return result;
}

Areas parseAreasResponse(const QJsonArray &areas)
{
    Areas result;
    HAEntityRooms::Builder entityRooms;
    result.rooms.append(HARoom::favorites());
    QHash<QString, qsizetype> roomOfId; // into result.rooms
    for (const QJsonValue &entry : areas) {
        const QJsonObject area = entry.toObject();
        const std::optional<QString> id = HAJson::text(area, u"id");
        const std::optional<QString> name = HAJson::text(area, u"name");
        // The pseudo-rooms' ids are no area's: an area that claims one would
        // hide its devices behind the favourites or duplicate "No room".
        if (!id || !name || HARoom{*id, {}}.isPseudoRoom())
            continue;
        // A broken answer may repeat an area id: the first area of the id is
        // the room, and the entities listed under a later one go to it too,
        // so that one tab shows all of them.
        qsizetype index = roomOfId.value(*id, -1);
        if (index < 0) {
            index = result.rooms.size();
            roomOfId.insert(*id, index);
            result.rooms.append(HARoom{*id, DisplayName::oneLine(*name)});
        }
        const HARoom room = result.rooms.at(index);
        if (const auto entities = HAJson::textList(area, u"entities")) {
            for (const QString &entityId : *entities)
                entityRooms.add(entityId, room);
        }
    }
    result.entityToRoom = entityRooms.finish();
    return result;
}

void applyStateUpdate(const QJsonObject &stateObject, HADeviceItem &device)
{
    const std::optional<QString> state = HAJson::text(stateObject, Keys::state);
    if (!state)
        return;
    const QJsonObject attrs = attributesOf(stateObject);
    const std::optional<ShownEntity> entity = ShownEntity::read(device.id, *state, attrs);
    if (!entity)
        return;
    HADeviceItem next = buildDevice(*entity, device.room, nullptr, device.climate->temperatureUnit);
    takeUpdateTime(stateObject, next);
    if (device.updatedAt && next.updatedAt && *next.updatedAt < *device.updatedAt)
        return;
    keepWhatTheUpdateDoesNotSay(device, next);
    device = std::move(next);
}

std::optional<HADeviceItem> makeDevice(const QString &entityId, const QString &state, const QJsonObject &attrs,
                                       const HARoom &room, const ScriptCommand *scriptCommand)
{
    const std::optional<ShownEntity> entity = ShownEntity::read(entityId, state, attrs);
    if (!entity)
        return std::nullopt;
    return buildDevice(*entity, room, scriptCommand, std::nullopt);
}

} // namespace HAEntityMapper
