// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/SpotlightEngine.h"

#include "model/TextFolding.h"
#include "ui/popover/SpotlightLevel.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Reads the search text as spotlight actions, and later turns a chosen action into device ids.
// actions() folds the text and tries three readings in order: a turn-off phrase, a name with a
// level, a scene name. The first reading that applies decides, even when it finds nothing. No
// state is kept between calls: the caller passes the lists each time, so brightnessTargetIds() can
// work on newer devices than the ones the action was built from.
bool isTurnOffPhrase(const QString &query)
{
    // The query arrives folded, so phrases must be written here in folded form. The whole text has
    // to match: "turn off all lights" goes on to the scene search.
    static const std::array<QString, 4> phrases{u"apagar tudo"_s, u"desligar tudo"_s, u"off all"_s, u"turn off all"_s};
    for (const QString &phrase : phrases) {
        if (query == phrase)
            return true;
    }
    return false;
}

bool isBrightnessTarget(const HADeviceItem &device)
{
    // These conditions decide which lights get a row of their own; a room's action is not filtered
    // by them.
    return device.domain == HADomain::Light && device.supportsBrightness &&
           device.availability == HAAvailability::Available && !device.isTransitioning();
}

// Folds only the name; the caller must pass a needle that is already folded, or case and accents
// would stop matches.
bool nameContains(const QString &name, const QString &foldedNeedle)
{
    return TextFolding::folded(name).contains(foldedNeedle);
}

QList<SpotlightAction> brightnessActions(const QString &name, double level, const QList<HADeviceItem> &devices,
                                         const QList<HARoom> &rooms)
{
    QList<SpotlightAction> actions;
    for (const HARoom &room : rooms) {
        if (!room.isFavorites() && nameContains(room.displayName(), name))
            actions.append(SpotlightAction::roomBrightness(room, level));
    }
    for (const HADeviceItem &device : devices) {
        if (isBrightnessTarget(device) && nameContains(device.name, name))
            actions.append(SpotlightAction::setBrightness(device, level));
    }
    return actions;
}

} // namespace

namespace SpotlightEngine {

QList<SpotlightAction> actions(const QString &searchQuery, const QList<HADeviceItem> &devices,
                               const QList<HARoom> &rooms, const QList<HASceneItem> &scenes)
{
    const QString query = TextFolding::folded(searchQuery.trimmed());
    // Blank text must stop here: an empty needle is contained in every name and would list all
    // scenes.
    if (query.isEmpty())
        return {};
    if (isTurnOffPhrase(query))
        return {SpotlightAction::turnOffAll()};

    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A lone "50" has no name to look for, so it is searched as a scene name.
    if (words.size() >= 2) {
        // "sofa 12,5" gives the name "sofa" and level 12.5. In "sala 150" the last word is out of
        // range and no level, so the whole text falls through to the scene search.
        if (const std::optional<double> level = SpotlightLevel::parse(words.last())) {
            const QString name = words.first(words.size() - 1).join(QLatin1Char(' '));
            return brightnessActions(name, *level, devices, rooms);
        }
    }

    QList<SpotlightAction> sceneActions;
    for (const HASceneItem &scene : scenes) {
        if (nameContains(scene.name, query))
            sceneActions.append(SpotlightAction::runScene(scene));
    }
    return sceneActions;
}

std::optional<SpotlightAction> soleAction(const QList<SpotlightAction> &actions)
{
    if (actions.size() != 1)
        return std::nullopt;
    return actions.first();
}

QStringList brightnessTargetIds(const SpotlightAction &action, const QList<HADeviceItem> &devices)
{
    switch (action.kind) {
    case SpotlightAction::Kind::SetBrightness:
        // The id is returned without looking it up in devices.
        return {action.targetId};
    case SpotlightAction::Kind::RoomBrightness: {
        QStringList ids;
        for (const HADeviceItem &device : devices) {
            if (device.room.id == action.targetId)
                ids.append(device.id);
        }
        return ids;
    }
    case SpotlightAction::Kind::RunScene:
    case SpotlightAction::Kind::TurnOffAll:
        return {};
    }
    return {};
}

} // namespace SpotlightEngine
