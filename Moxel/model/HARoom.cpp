// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HARoom.h"

#include "model/KeywordRule.h"
#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace {

QString favoritesName()
{
    return L10n::t(QStringLiteral("Favoritos"), QStringLiteral("Favorites"));
}

QString unassignedName()
{
    return L10n::t(QStringLiteral("Sem cômodo"), QStringLiteral("No room"));
}

} // namespace

HARoom HARoom::favorites()
{
    return {favoritesId, favoritesName()};
}

HARoom HARoom::unassigned()
{
    return {unassignedId, unassignedName()};
}

QString HARoom::displayName() const
{
    if (isFavorites())
        return favoritesName();
    if (isUnassigned())
        return unassignedName();
    return name;
}

QString HARoom::iconSystemName() const
{
    if (isFavorites())
        return QStringLiteral("star.fill");
    if (isUnassigned())
        return QStringLiteral("tray.fill");

    static const QList<KeywordRule> rules{
        {{u"jantar"_s, u"dining"_s}, u"fork.knife"_s},
        {{u"tv"_s, u"estar"_s, u"living"_s}, u"tv.fill"_s},
        {{u"escritorio"_s, u"escritório"_s, u"office"_s}, u"desktopcomputer"_s},
        {{u"quarto"_s, u"bedroom"_s}, u"bed.double.fill"_s},
        {{u"cozinha"_s, u"kitchen"_s}, u"flame.fill"_s},
        {{u"serviço"_s, u"servico"_s, u"laundry"_s}, u"washer.fill"_s},
        {{u"garagem"_s, u"garage"_s}, u"car.fill"_s},
        {{u"banheiro"_s, u"bath"_s}, u"shower.fill"_s},
    };
    return KeywordRule::firstMatch(rules, id + QLatin1Char(' ') + name, u"house.fill"_s);
}

size_t qHash(const HARoom &room, size_t seed) noexcept
{
    return qHashMulti(seed, room.id, room.name);
}
