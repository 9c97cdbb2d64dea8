// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HADeviceItem.h"
#include "model/HARoom.h"
#include "model/HASceneItem.h"
#include "model/L10n.h"
#include "model/ThemeColors.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Pins the content of the built-in rooms, devices and scenes: their order, ids, translated names,
// icons and starting state. The texts depend on a forced language that is global, so tests that
// look at names set it before they ask for a list. Ids are expected to stay the same in either
// language while most display names change. Values are gathered into string lists and compared
// whole, so a changed order fails as surely as a changed text.
class TestPlaceholderData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clearing the forced language after each test, failed ones included, keeps one test's choice
    // from reaching the next.
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    // The Portuguese names are checked after English has been forced, so a list must keep the
    // texts it was built with and not look them up again on reading.
    void roomsInBothLanguages()
    {
        L10n::setForcedLanguage(u"pt"_s);
        const QList<HARoom> portuguese = HARoom::defaultRooms();
        L10n::setForcedLanguage(u"en"_s);
        const QList<HARoom> english = HARoom::defaultRooms();

        const QStringList ids{u"__favorites__"_s, u"sala_de_estar"_s, u"sala_de_tv"_s,     u"escritorio"_s,
                              u"quarto"_s,        u"cozinha"_s,       u"area_de_servico"_s};
        const QStringList names{u"Sala de jantar"_s, u"Sala de TV"_s, u"Escritório"_s,
                                u"Quarto"_s,         u"Cozinha"_s,    u"Área de serviço"_s};
        // A failed QCOMPARE returns from the test, so the indexing below is reached only when both
        // lists have seven rooms.
        QCOMPARE(portuguese.size(), 7);
        QCOMPARE(english.size(), 7);
        for (qsizetype i = 0; i < 7; ++i) {
            QCOMPARE(portuguese[i].id, ids[i]);
            QCOMPARE(english[i].id, ids[i]);
            // The favourites entry at index 0 is the one with a translated name, so it is checked
            // apart. The names list leaves it out and is therefore one behind: room 1, with id
            // sala_de_estar, matches names[0], "Sala de jantar".
            if (i > 0) {
                QCOMPARE(portuguese[i].name, names[i - 1]);
                QCOMPARE(english[i], portuguese[i]);
            }
        }
        QCOMPARE(portuguese[0].name, u"Favoritos"_s);
        QCOMPARE(english[0].name, u"Favorites"_s);

        // The icon goes with the displayed name here: room 1 has the dining icon although its id
        // says sala_de_estar.
        QCOMPARE(english[1].iconSystemName(), u"fork.knife"_s);
        QCOMPARE(english[2].iconSystemName(), u"tv.fill"_s);
        QCOMPARE(english[6].iconSystemName(), u"washer.fill"_s);
    }

    // The loop checks what the four devices have in common and collects what differs. The later
    // checks pick single devices by position, so they rely on the order fixed by the id
    // comparison.
    void devicesAndTheirStatusLines()
    {
        L10n::setForcedLanguage(u"en"_s);
        const QList<HADeviceItem> devices = HADeviceItem::defaultMockupDevices();
        QCOMPARE(devices.size(), 4);

        QStringList ids;
        QStringList names;
        QStringList lines;
        QStringList roomIds;
        for (const HADeviceItem &device : devices) {
            ids << device.id;
            names << device.name;
            lines << device.formattedStatusLine();
            roomIds << device.room.id;
            QVERIFY(device.isFavorite);
            QCOMPARE(device.availability, HAAvailability::Available);
            // The raw state is "off" even for the two devices whose status line reads "On", so the
            // line cannot be derived from this field.
            QCOMPARE(device.rawState, u"off"_s);
            QVERIFY(!device.statusSubtitle);
            QVERIFY(!device.powerWatts);
            QVERIFY(!device.updatedAt);
            // The climate part is read without a check, so each device must carry one, the lights
            // and the switch included; only its target temperature is unset.
            QVERIFY(!device.climate->targetTemperature);
            QVERIFY(!device.coverPosition);
            QVERIFY(!device.sensorValue);
            // The three colour flags move together: a device has all of them or, like the switch
            // below, none.
            QCOMPARE(device.supportsRGB, device.supportsColor);
            QCOMPARE(device.supportsColorTemperature, device.supportsColor);
        }
        QCOMPARE(ids, (QStringList{u"light.spots_sala_jantar"_s, u"light.escritorio"_s, u"switch.sala_tv"_s,
                                   u"light.luz_quarto"_s}));
        QCOMPARE(names,
                 (QStringList{u"Dining Room Spots"_s, u"Office Light"_s, u"TV Room Light"_s, u"Bedroom Light"_s}));
        QCOMPARE(lines, (QStringList{u"On • 80%"_s, u"On • 100%"_s, u"Off"_s, u"Off"_s}));
        QCOMPARE(roomIds, (QStringList{u"sala_de_estar"_s, u"escritorio"_s, u"sala_de_tv"_s, u"quarto"_s}));

        // Each device's room is the very room of the room list.
        const QList<HARoom> rooms = HARoom::defaultRooms();
        // contains() relies on the equality operator of HARoom, and a failure prints the id of the
        // device whose room was not found.
        for (const HADeviceItem &device : devices)
            QVERIFY2(rooms.contains(device.room), qPrintable(device.id));

        // The two devices that read "On" show their own light colour. The two that read "Off" fall
        // back to off-white, although device 2 still stores warm white.
        QCOMPARE(devices[0].accentColor(), RGBColor::warmWhite.displayColor());
        QCOMPARE(devices[1].accentColor(), RGBColor::daylight.displayColor());
        QCOMPARE(devices[2].accentColor(), ThemeColors::offWhite);
        QCOMPARE(devices[3].accentColor(), ThemeColors::offWhite);

        const HADeviceItem &spots = devices[0];
        QCOMPARE(spots.domain, HADomain::Light);
        // The temperature and the preset id carry the same 2700, so changing one calls for
        // changing the other.
        QCOMPARE(spots.lightExtras->colorTempKelvin, std::optional<qint64>(2700));
        QCOMPARE(spots.lightExtras->activePresetId, std::optional<QString>(u"warm_2700"_s));
        // Here "off" is a real effect name and also appears in the available list. A device
        // without effects has an empty string instead, as the switch does below.
        QCOMPARE(spots.lightExtras->activeEffect, u"off"_s);
        QCOMPARE(spots.lightExtras->availableEffects, (QStringList{u"Scene"_s, u"Music"_s, u"off"_s}));
        QCOMPARE(spots.iconSystemName, u"light.recessed.fill"_s);

        const HADeviceItem &tvRoom = devices[2];
        QCOMPARE(tvRoom.domain, HADomain::Switch);
        QVERIFY(!tvRoom.supportsBrightness);
        QVERIFY(!tvRoom.supportsColor);
        QVERIFY(!tvRoom.supportsRGB);
        QVERIFY(!tvRoom.supportsColorTemperature);
        // The switch stores a brightness and a colour although it supports neither. Code that
        // shows them has to look at the support flags, not at whether a value is there.
        QCOMPARE(tvRoom.brightnessPct, 100.0);
        QCOMPARE(tvRoom.rgbColor, RGBColor::warmWhite);
        QVERIFY(!tvRoom.lightExtras->colorTempKelvin);
        QVERIFY(!tvRoom.lightExtras->activePresetId);
        QVERIFY(tvRoom.lightExtras->activeEffect.isEmpty());
        QVERIFY(tvRoom.lightExtras->availableEffects.isEmpty());
        QCOMPARE(tvRoom.iconSystemName, u"tv.fill"_s);

        // The bedroom light keeps 60 percent while off, and its status line leaves the percentage
        // out.
        QCOMPARE(devices[3].brightnessPct, 60.0);
        QCOMPARE(devices[1].rgbColor, RGBColor::daylight);
        QCOMPARE(devices[1].lightExtras->activePresetId, std::optional<QString>(u"daylight_5000"_s));
    }

    // Uses the tag with a region, "pt-BR", where the other tests use "pt"; it must select
    // Portuguese as well. Both the state word and the device name change, while the percentage
    // stays as it is.
    void portugueseDeviceNamesAndStatusLines()
    {
        L10n::setForcedLanguage(u"pt-BR"_s);
        QStringList names;
        QStringList lines;
        for (const HADeviceItem &device : HADeviceItem::defaultMockupDevices()) {
            names << device.name;
            lines << device.formattedStatusLine();
        }
        QCOMPARE(names, (QStringList{u"Spots — Sala de Jantar"_s, u"Luz Escritório"_s, u"Luz da Sala de TV"_s,
                                     u"Luz do Quarto"_s}));
        QCOMPARE(lines, (QStringList{u"Ligado • 80%"_s, u"Ligado • 100%"_s, u"Desligado"_s, u"Desligado"_s}));
    }

    void scenesInBothLanguages()
    {
        L10n::setForcedLanguage(u"pt"_s);
        const QList<HASceneItem> portuguese = HASceneItem::defaultMockupScenes();
        L10n::setForcedLanguage(u"en"_s);
        const QList<HASceneItem> english = HASceneItem::defaultMockupScenes();

        QStringList ids, ptNames, enNames, icons;
        // The two lists are paired by index, so both must hold the same scenes in the same order.
        // The ids and icons are taken from the English list alone.
        for (qsizetype i = 0; i < english.size(); ++i) {
            ids << english[i].id;
            enNames << english[i].name;
            ptNames << portuguese[i].name;
            icons << english[i].iconSystemName;
            QVERIFY(!english[i].isActive);
            QVERIFY(english[i].memberEntityIds.isEmpty());
            QVERIFY(!english[i].lastActivated);
        }
        QCOMPARE(ids,
                 (QStringList{u"scene.cinema"_s, u"scene.jantar"_s, u"scene.boa_noite"_s, u"scene.sair_de_casa"_s}));
        QCOMPARE(ptNames, (QStringList{u"Cinema"_s, u"Jantar"_s, u"Boa noite"_s, u"Sair de casa"_s}));
        QCOMPARE(enNames, (QStringList{u"Cinema"_s, u"Dinner"_s, u"Good night"_s, u"Leaving home"_s}));
        QCOMPARE(icons, (QStringList{u"film.stack.fill"_s, u"fork.knife"_s, u"moon.stars.fill"_s, u"lock.fill"_s}));
    }

    // Edits one copy of each list and then asks for new ones, which must not show the edits. The
    // edited values have to differ from the starting ones for this to prove anything: the first
    // device starts on and the first scene starts inactive.
    void everyReadIsAFreshList()
    {
        QList<HADeviceItem> devices = HADeviceItem::defaultMockupDevices();
        // Writing through the non-const operator[] detaches a QList that shares its data, so the
        // change stays in this local copy.
        devices[0].isOn = false;
        devices[0].name = u"Edited"_s;
        QList<HASceneItem> scenes = HASceneItem::defaultMockupScenes();
        scenes[0].isActive = true;

        QVERIFY(HADeviceItem::defaultMockupDevices()[0].isOn);
        QVERIFY(HADeviceItem::defaultMockupDevices()[0].name != u"Edited"_s);
        QVERIFY(!HASceneItem::defaultMockupScenes()[0].isActive);
    }
};

QTEST_GUILESS_MAIN(TestPlaceholderData)
#include "tst_placeholderdata.moc"
