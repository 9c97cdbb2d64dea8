// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/HAEntityIcons.h"

#include "model/HAJson.h"
#include "model/KeywordRule.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace HAEntityIcons {

QString iconForScene(const QString &id, const QString &name)
{
    static const QList<KeywordRule> rules{
        {{u"cinema"_s, u"movie"_s}, u"film.stack.fill"_s},
        {{u"jantar"_s, u"dinner"_s}, u"fork.knife"_s},
        {{u"trabalho"_s, u"work"_s}, u"desktopcomputer"_s},
        {{u"relax"_s}, u"sofa.fill"_s},
        {{u"boa_noite"_s, u"boa noite"_s, u"night"_s}, u"moon.stars.fill"_s},
        {{u"cheguei"_s, u"arrive"_s, u"home"_s}, u"house.fill"_s},
        {{u"sair"_s, u"leave"_s, u"away"_s}, u"lock.fill"_s},
        {{u"desligar"_s, u"off"_s}, u"lightbulb.slash.fill"_s},
    };
    return KeywordRule::firstMatch(rules, id + u' ' + name, u"sparkles"_s);
}

QString iconForLight(const QString &id, const QString &name)
{
    static const QList<KeywordRule> rules{
        {{u"abajur"_s, u"lamp"_s}, u"lamp.table.fill"_s},
        {{u"spot"_s}, u"light.recessed.fill"_s},
        {{u"escritorio"_s, u"escritório"_s, u"desk"_s, u"office"_s}, u"lamp.desk.fill"_s},
        {{u"quarto"_s, u"bedroom"_s}, u"bed.double.fill"_s},
        {{u"luz_de_fundo"_s}, u"switch.2"_s},
    };
    return KeywordRule::firstMatch(rules, id + u' ' + name, u"lightbulb.fill"_s);
}

QString iconForSwitch(const QString &name)
{
    static const QList<KeywordRule> rules{
        {{u"tv"_s}, u"tv.fill"_s},
        {{u"cozinha"_s, u"luz"_s, u"light"_s, u"spot"_s}, u"lightbulb.2.fill"_s},
    };
    return KeywordRule::firstMatch(rules, name, u"poweroutlet.type.b.fill"_s);
}

bool isTVDevice(const QString &entityId, const QString &name, const QJsonObject &attrs)
{
    if (const auto deviceClass = HAJson::text(attrs, u"device_class"); deviceClass && deviceClass->toLower() == u"tv"_s)
        return true;
    static const QStringList words{u"tv"_s,       u"fire"_s,   u"stick"_s, u"chromecast"_s, u"roku"_s,
                                   u"apple tv"_s, u"bravia"_s, u"webos"_s, u"tizen"_s};
    const QString haystack = (entityId + u' ' + name).toLower();
    for (const QString &word : words) {
        if (haystack.contains(word))
            return true;
    }
    return false;
}

QString binarySensorIcon(const QString &deviceClass, bool isOn)
{
    if (deviceClass == u"motion"_s || deviceClass == u"occupancy"_s)
        return isOn ? u"figure.walk.motion"_s : u"figure.stand"_s;
    if (deviceClass == u"window"_s)
        return isOn ? u"window.casement"_s : u"window.casement.closed"_s;
    // A garage door shows the same symbol open or closed; its status text
    // tells the state.
    if (deviceClass == u"garage_door"_s)
        return u"door.garage.closed"_s;
    return isOn ? u"door.left.hand.open"_s : u"door.left.hand.closed"_s;
}

} // namespace HAEntityIcons
