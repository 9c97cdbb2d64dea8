// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The built-in sample home that demo mode (no access token yet) and the
// screenshot preview show: seven rooms, four favourite devices and four
// scenes. Every list is built afresh on each call, so names that depend on
// the language are those of the moment of the call, and a copy the store
// edits never leaks into the next read.

#include "model/HADeviceItem.h"
#include "model/HARoom.h"
#include "model/HASceneItem.h"
#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace {

// The room of the sample home with this id. Devices are placed by id, not by
// copying a room value, so a renamed room can never split a device off.
HARoom sampleRoom(const QString &id)
{
    const QList<HARoom> rooms = HARoom::defaultRooms();
    for (const HARoom &room : rooms) {
        if (room.id == id)
            return room;
    }
    Q_ASSERT_X(false, "sampleRoom", "unknown sample room id");
    return HARoom::unassigned();
}

const QStringList kSampleEffects{u"Scene"_s, u"Music"_s, u"off"_s};

} // namespace

QList<HARoom> HARoom::defaultRooms()
{
    return {
        HARoom::favorites(),
        // The id says living room but the room is the dining room; the
        // dining-room spots below are placed in it.
        {u"sala_de_estar"_s, u"Sala de jantar"_s},
        {u"sala_de_tv"_s, u"Sala de TV"_s},
        {u"escritorio"_s, u"Escritório"_s},
        {u"quarto"_s, u"Quarto"_s},
        {u"cozinha"_s, u"Cozinha"_s},
        {u"area_de_servico"_s, u"Área de serviço"_s},
    };
}

QList<HADeviceItem> HADeviceItem::defaultMockupDevices()
{
    QList<HADeviceItem> devices{
        {
            .id = u"light.spots_sala_jantar"_s,
            .name = L10n::t(u"Spots — Sala de Jantar"_s, u"Dining Room Spots"_s),
            .domain = HADomain::Light,
            .room = sampleRoom(u"sala_de_estar"_s),
            .isOn = true,
            .supportsBrightness = true,
            .supportsColor = true,
            .brightnessPct = 80,
            .lightExtras = HALightExtras{.colorTempKelvin = 2700,
                                         .activePresetId = u"warm_2700"_s,
                                         .activeEffect = u"off"_s,
                                         .availableEffects = kSampleEffects},
            .iconSystemName = u"light.recessed.fill"_s,
        },
        {
            .id = u"light.escritorio"_s,
            .name = L10n::t(u"Luz Escritório"_s, u"Office Light"_s),
            .domain = HADomain::Light,
            .room = sampleRoom(u"escritorio"_s),
            .isOn = true,
            .supportsBrightness = true,
            .supportsColor = true,
            .rgbColor = RGBColor::daylight,
            .lightExtras = HALightExtras{.colorTempKelvin = 5000,
                                         .activePresetId = u"daylight_5000"_s,
                                         .activeEffect = u"off"_s,
                                         .availableEffects = kSampleEffects},
            .iconSystemName = u"lamp.desk.fill"_s,
        },
        {
            .id = u"switch.sala_tv"_s,
            .name = L10n::t(u"Luz da Sala de TV"_s, u"TV Room Light"_s),
            .domain = HADomain::Switch,
            .room = sampleRoom(u"sala_de_tv"_s),
            .isOn = false,
            .iconSystemName = u"tv.fill"_s,
        },
        {
            .id = u"light.luz_quarto"_s,
            .name = L10n::t(u"Luz do Quarto"_s, u"Bedroom Light"_s),
            .domain = HADomain::Light,
            .room = sampleRoom(u"quarto"_s),
            .isOn = false,
            .supportsBrightness = true,
            .supportsColor = true,
            .brightnessPct = 60,
            .lightExtras = HALightExtras{.colorTempKelvin = 2700,
                                         .activePresetId = u"warm_2700"_s,
                                         .activeEffect = u"off"_s,
                                         .availableEffects = kSampleEffects},
            .iconSystemName = u"bed.double.fill"_s,
        },
    };
    // Every sample light with colour offers both RGB and white temperature.
    for (HADeviceItem &device : devices) {
        if (device.supportsColor) {
            device.supportsRGB = true;
            device.supportsColorTemperature = true;
        }
    }
    return devices;
}

QList<HASceneItem> HASceneItem::defaultMockupScenes()
{
    return {
        {.id = u"scene.cinema"_s, .name = u"Cinema"_s, .iconSystemName = u"film.stack.fill"_s},
        {.id = u"scene.jantar"_s, .name = L10n::t(u"Jantar"_s, u"Dinner"_s), .iconSystemName = u"fork.knife"_s},
        {.id = u"scene.boa_noite"_s,
         .name = L10n::t(u"Boa noite"_s, u"Good night"_s),
         .iconSystemName = u"moon.stars.fill"_s},
        {.id = u"scene.sair_de_casa"_s,
         .name = L10n::t(u"Sair de casa"_s, u"Leaving home"_s),
         .iconSystemName = u"lock.fill"_s},
    };
}
