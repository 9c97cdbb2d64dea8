// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/SpotlightAction.h"

#include "model/IsolatedText.h"
#include "model/L10n.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Describes one spotlight command and the words and symbol that show it. The four factories copy
// the id and name out of the scene, device or room, so an action holds no reference to the store's
// objects. title() and symbolName() then switch on the kind at each call, which is why a row's
// text follows the language without the action being rebuilt.
QString wholePercent(double level)
{
    // Levels are 0...100, so the truncated value always fits.
    return QString::number(static_cast<int>(std::trunc(level))) + u"%"_s;
}

} // namespace

SpotlightAction SpotlightAction::runScene(const HASceneItem &scene)
{
    // The braces fill the fields in declaration order: kind, targetId, targetName, level. Id and
    // name are both QString, so swapping them there or here would still compile.
    return {Kind::RunScene, scene.id, scene.name, 0.0};
}

SpotlightAction SpotlightAction::setBrightness(const HADeviceItem &device, double level)
{
    return {Kind::SetBrightness, device.id, device.name, level};
}

SpotlightAction SpotlightAction::roomBrightness(const HARoom &room, double level)
{
    return {Kind::RoomBrightness, room.id, room.name, level};
}

SpotlightAction SpotlightAction::turnOffAll()
{
    return {Kind::TurnOffAll, QString(), QString(), 0.0};
}

QString SpotlightAction::title() const
{
    switch (kind) {
    case Kind::RunScene:
        return L10n::t(u"Executar cena: "_s, u"Activate scene: "_s) + IsolatedText::name(targetName);
    case Kind::SetBrightness: {
        const QString name = IsolatedText::name(targetName);
        // Only the text is truncated: a level of 12.5 reads "12%" while the action keeps 12.5 for
        // the store.
        return L10n::t(u"Definir "_s + name + u" para "_s + wholePercent(level),
                       u"Set "_s + name + u" to "_s + wholePercent(level));
    }
    case Kind::RoomBrightness: {
        // The pseudo-rooms are named in the language of this moment.
        const QString room = IsolatedText::name(HARoom{targetId, targetName}.displayName());
        return L10n::t(u"Cômodo: "_s, u"Room: "_s) + room + u" → "_s + wholePercent(level);
    }
    case Kind::TurnOffAll:
        return L10n::t(u"Apagar todas as lâmpadas"_s, u"Turn off all lights"_s);
    }
    // Reached only when kind holds a value outside the enumeration; each named case returns above.
    return {};
}

QString SpotlightAction::symbolName() const
{
    switch (kind) {
    case Kind::RunScene:
        return u"sparkles"_s;
    case Kind::SetBrightness:
        return u"slider.horizontal.3"_s;
    case Kind::RoomBrightness:
        return u"house.fill"_s;
    case Kind::TurnOffAll:
        return u"lightbulb.slash"_s;
    }
    return {};
}
