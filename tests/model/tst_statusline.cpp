// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HADeviceItem.h"
#include "model/HAStatusText.h"
#include "model/L10n.h"
#include "model/ThemeColors.h"

#include <QLocale>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the records the rows start from. The room and the text before `isOn` are fixed, so
// records differ by id, name, domain and on flag until a row sets more fields on the result.
HADeviceItem device(const QString &id, const QString &name, HADomain domain, bool isOn)
{
    return HADeviceItem::baseRecord(id, name, domain, HARoom{u"living_room"_s, u"Living Room"_s}, u"x"_s, isOn);
}

// What `produce` gives in Portuguese, then in English.
template <typename F> auto inBothLanguages(F produce)
{
    // `produce` is a callable and not a ready value because it has to run again after each
    // language switch. The return type is deduced, so the same helper serves plain strings and
    // optionals. The language stays forced to English on return, and cleanup() undoes that.
    L10n::setForcedLanguage(u"pt-BR"_s);
    auto portuguese = produce();
    L10n::setForcedLanguage(u"en"_s);
    // std::move is just a cast here, so the Portuguese text is still intact while the second
    // produce() runs, whichever argument is evaluated first.
    return std::pair(std::move(portuguese), produce());
}

} // namespace

// Checks the short texts and colours a device shows: its status line, media, sensor and mode
// wording, temperature label and accent colour. Most tests come as a `_data` slot that fills rows
// and a slot of the same name that Qt Test runs once per row. Text that depends on the language
// goes through inBothLanguages(), which forces Portuguese and then English and compares both
// results as one pair. The forced language and the default locale are shared by the whole process,
// so cleanup() resets both between rows.
class TestStatusLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row, also when a QCOMPARE has failed and returned early,
    // so a forced language or locale can't leak into the next row.
    void cleanup()
    {
        L10n::setForcedLanguage(std::nullopt);
        // Goes back to the C locale and not to the machine's own, so later rows give the same
        // result on any system.
        QLocale::setDefault(QLocale::c());
    }

    // A single `item` is edited from row to row, and `<<` stores a copy of it, so later edits
    // leave earlier rows alone. Fields carry over until the next device() call replaces the whole
    // record. Moving or removing a row can therefore change what the rows after it test.
    void statusLine_data()
    {
        // The column names and types must match the QFETCH calls in statusLine(), and each row
        // must stream its values in this order.
        QTest::addColumn<HADeviceItem>("item");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");

        HADeviceItem item;

        item = device(u"lock.front_door"_s, u"Front Door"_s, HADomain::Lock, true);
        // The on flag and the "unlocking" state would each give another text, so this row proves
        // that availability is looked at first.
        item.availability = HAAvailability::Unavailable;
        item.rawState = u"unlocking"_s;
        QTest::newRow("an unavailable unlocking lock reads Unavailable")
            << item << u"Indisponível"_s << u"Unavailable"_s;

        item = device(u"light.hall"_s, u"Hall"_s, HADomain::Light, true);
        item.availability = HAAvailability::Unknown;
        QTest::newRow("an unknown light") << item << u"Estado desconhecido"_s << u"Unknown state"_s;

        // The on flag stays false for both lock rows, yet the texts differ. The words for a lock
        // in motion therefore come from `rawState`, not from `isOn`.
        item = device(u"lock.front_door"_s, u"Front Door"_s, HADomain::Lock, false);
        item.rawState = u"locking"_s;
        QTest::newRow("a locking lock") << item << u"Trancando…"_s << u"Locking…"_s;
        item.rawState = u"unlocking"_s;
        QTest::newRow("an unlocking lock") << item << u"Destrancando…"_s << u"Unlocking…"_s;

        // With the on flag set and position 40 a resting cover reads "Open • 40%", as a row
        // further down shows. A raw state of "opening" or "closing" must win over that and drop
        // the percentage.
        item = device(u"cover.garage"_s, u"Garage"_s, HADomain::Cover, true);
        item.rawState = u"opening"_s;
        item.coverPosition = 40;
        QTest::newRow("an opening cover whatever its position") << item << u"Abrindo…"_s << u"Opening…"_s;
        item.rawState = u"closing"_s;
        QTest::newRow("a closing cover") << item << u"Fechando…"_s << u"Closing…"_s;

        item = device(u"light.desk"_s, u"Desk"_s, HADomain::Light, true);
        item.supportsBrightness = true;
        // Lies exactly between 49 and 50. The expected 50% rules out cutting off the fraction,
        // which would give 49%.
        item.brightnessPct = 49.5;
        QTest::newRow("brightness 49.5 rounds half away from zero") << item << u"Ligado • 50%"_s << u"On • 50%"_s;
        item.brightnessPct = 80;
        // Adds the second suffix. The order is fixed: on word, brightness, then power.
        item.powerWatts = 12;
        QTest::newRow("a dimmed light with its power") << item << u"Ligado • 80% • 12 W"_s << u"On • 80% • 12 W"_s;
        // Brightness 80 and 12 W are still set here, so the row shows that being off removes both
        // suffixes.
        item.isOn = false;
        QTest::newRow("an off light shows no power") << item << u"Desligado"_s << u"Off"_s;

        item.isOn = true;
        // Power is cleared so that the expected text holds just the on word and the brightness of
        // 80 that is still set. The subtitle "Reading" must not appear in it.
        item.powerWatts.reset();
        item.statusSubtitle = u"Reading"_s;
        QTest::newRow("a dimmable light shows its brightness, not a subtitle")
            << item << u"Ligado • 80%"_s << u"On • 80%"_s;

        // A new record, so neither the brightness nor the subtitle of the desk light carries over.
        item = device(u"light.porch"_s, u"Porch"_s, HADomain::Light, true);
        QTest::newRow("an on/off light") << item << u"Ligado"_s << u"On"_s;

        item = device(u"switch.pump"_s, u"Pump"_s, HADomain::Switch, true);
        // The three values 0, 35 and -3 pin the rule for the power suffix: a positive draw is
        // shown, while zero and negative draws leave the plain on word.
        item.powerWatts = 0;
        QTest::newRow("a switch drawing 0 W") << item << u"Ligado"_s << u"On"_s;
        item.powerWatts = 35;
        QTest::newRow("a switch drawing 35 W") << item << u"Ligado • 35 W"_s << u"On • 35 W"_s;
        item.powerWatts = -3;
        QTest::newRow("a negative draw is not shown") << item << u"Ligado"_s << u"On"_s;
        // Set again because -3 from the row before would hide the suffix. The subtitle then takes
        // the place of the on word and is printed untranslated, so both languages expect "Eco • 35
        // W".
        item.powerWatts = 35;
        item.statusSubtitle = u"Eco"_s;
        QTest::newRow("a switch with a subtitle keeps the suffix") << item << u"Eco • 35 W"_s << u"Eco • 35 W"_s;
        // Both the subtitle and the 35 W are still set, and both must vanish once the switch is
        // off.
        item.isOn = false;
        QTest::newRow("an off switch ignores its subtitle") << item << u"Desligado"_s << u"Off"_s;

        item = device(u"fan.ceiling"_s, u"Ceiling Fan"_s, HADomain::Fan, true);
        QTest::newRow("a fan") << item << u"Ligado"_s << u"On"_s;

        // For a script the on flag means that it is running. The 40 W stays set for the idle row
        // too, so both rows prove that scripts show no power.
        item = device(u"script.goodnight"_s, u"Goodnight"_s, HADomain::Script, true);
        item.powerWatts = 40;
        QTest::newRow("a running script ignores power") << item << u"Enviando comando…"_s << u"Sending command…"_s;
        item.isOn = false;
        QTest::newRow("an idle script") << item << u"Toque para enviar"_s << u"Tap to send"_s;

        item = device(u"climate.office"_s, u"Office"_s, HADomain::Climate, true);
        // No mode has been set yet, so the text says there is no state and marks it as estimated.
        // The mark is joined with "·" and not with the "•" used for brightness and power.
        item.isAssumedState = true;
        QTest::newRow("an assumed climate without a mode")
            << item << u"Sem estado · estimado"_s << u"No state · estimated"_s;
        // Cleared so that the mode rows below run without the estimate mark.
        item.isAssumedState = false;
        // The title lookup has no entry for this mode, so the raw word comes back in both
        // languages. modeAndFanTitles() checks the same case directly.
        item.climate.edit().hvacMode = u"heat_cool"_s;
        QTest::newRow("a mode without a title is shown as is") << item << u"heat_cool"_s << u"heat_cool"_s;
        item.climate.edit().hvacMode = u"cool"_s;
        // Unlike covers and locks, a climate device does get the power suffix, placed after the
        // translated mode.
        item.powerWatts = 900;
        QTest::newRow("a cooling climate with power") << item << u"Ar frio • 900 W"_s << u"Cool • 900 W"_s;
        // The 900 W is still set, so the row also shows that an off climate drops its power.
        item.isOn = false;
        item.climate.edit().hvacMode = u"off"_s;
        QTest::newRow("an off climate") << item << u"Desligado"_s << u"Off"_s;

        item = device(u"cover.blind"_s, u"Blind"_s, HADomain::Cover, true);
        // Position 0 is a real value and not a missing one, so it is printed. The word comes from
        // the on flag, which is why an open cover can read "Open • 0%".
        item.coverPosition = 0;
        QTest::newRow("an open cover at position 0") << item << u"Aberta • 0%"_s << u"Open • 0%"_s;
        item.coverPosition = 40;
        item.powerWatts = 60;
        QTest::newRow("a cover never shows power") << item << u"Aberta • 40%"_s << u"Open • 40%"_s;
        // Power and position are both removed, which leaves the bare word. An absent position must
        // not be printed as 0%.
        item.powerWatts.reset();
        item.coverPosition.reset();
        QTest::newRow("an open cover without position") << item << u"Aberta"_s << u"Open"_s;
        item.isOn = false;
        QTest::newRow("a closed cover") << item << u"Fechada"_s << u"Closed"_s;

        // For a lock, on means unlocked. The raw state names no motion here, so the flag alone
        // picks the word, and the 3 W stays unseen in both rows.
        item = device(u"lock.back_door"_s, u"Back Door"_s, HADomain::Lock, true);
        item.powerWatts = 3;
        QTest::newRow("an unlocked lock, no power") << item << u"Destrancada"_s << u"Unlocked"_s;
        item.isOn = false;
        QTest::newRow("a locked lock") << item << u"Trancada"_s << u"Locked"_s;

        // Portuguese has a feminine form, "Desligada", for TV-like players and a masculine one,
        // "Desligado", for the others. English says "Off" for both, so just the Portuguese column
        // can catch a wrong choice.
        item = device(u"media_player.living_room_streaming_stick"_s, u"Living Room Streaming Stick"_s,
                      HADomain::MediaPlayer, false);
        // "stopped" is not a known media state, so the text falls back to the plain off word. The
        // next row uses "off", which is a known one, and both routes have to choose the same
        // gender.
        item.rawState = u"stopped"_s;
        QTest::newRow("an off streaming stick with no media state is feminine") << item << u"Desligada"_s << u"Off"_s;
        item.rawState = u"off"_s;
        QTest::newRow("an off streaming stick via its state") << item << u"Desligada"_s << u"Off"_s;
        // Same domain, state and flag as the streaming stick, so the masculine form can come only
        // from the different id and name.
        item = device(u"media_player.kitchen_speaker"_s, u"Kitchen Speaker"_s, HADomain::MediaPlayer, false);
        item.rawState = u"stopped"_s;
        QTest::newRow("an off speaker is masculine") << item << u"Desligado"_s << u"Off"_s;
        // The raw state is still "stopped", so the fallback now gives the on word, and that text
        // can take the power suffix as well.
        item.isOn = true;
        item.powerWatts = 5;
        QTest::newRow("a state outside the list falls back to on") << item << u"Ligado • 5 W"_s << u"On • 5 W"_s;
        item.rawState = u"playing"_s;
        // The media text replaces the on word, and the 5 W left from the row before is added after
        // the artist.
        item.mediaAttributes = {{u"media_title"_s, u"Track Title"_s}, {u"media_artist"_s, u"Some Artist"_s}};
        QTest::newRow("a playing speaker with power")
            << item << u"Track Title • Some Artist • 5 W"_s << u"Track Title • Some Artist • 5 W"_s;

        // Neither the id nor the name hints at a TV, so the device class alone decides in these
        // two rows: "tv" gives the feminine form and "TV" the masculine one.
        item = device(u"media_player.den"_s, u"Den"_s, HADomain::MediaPlayer, true);
        item.deviceClass = u"tv"_s;
        item.rawState = u"on"_s;
        QTest::newRow("a TV by class is feminine") << item << u"Ligada"_s << u"On"_s;
        item.deviceClass = u"TV"_s;
        QTest::newRow("the status TV test compares the class exactly") << item << u"Ligado"_s << u"On"_s;
        // No device class is set, so the feminine form has to come from the name. "Firebox"
        // contains "fire", which is enough.
        item = device(u"media_player.family_room"_s, u"Family Firebox"_s, HADomain::MediaPlayer, true);
        item.rawState = u"idle"_s;
        QTest::newRow("fire in the name is a TV") << item << u"Ligada"_s << u"On"_s;
        // The name is plain and the id holds "TV" in capitals. The masculine form shows that
        // capitals in the id are not matched.
        item = device(u"media_player.Den_TV"_s, u"Den"_s, HADomain::MediaPlayer, true);
        item.rawState = u"on"_s;
        QTest::newRow("the status TV test reads the id case-sensitively") << item << u"Ligado"_s << u"On"_s;

        // A sensor has no on or off wording. Its text is the subtitle, or a dash when there is
        // none, so the on flag and the 7 W set below change nothing.
        item = device(u"sensor.living_room_temperature"_s, u"Temperature"_s, HADomain::Sensor, false);
        QTest::newRow("a sensor without a subtitle") << item << u"—"_s << u"—"_s;
        item.statusSubtitle = u"21.5 °C"_s;
        item.isOn = true;
        item.powerWatts = 7;
        QTest::newRow("a sensor shows its subtitle, no power") << item << u"21.5 °C"_s << u"21.5 °C"_s;

        item = device(u"binary_sensor.front_door"_s, u"Front Door"_s, HADomain::BinarySensor, true);
        item.deviceClass = u"door"_s;
        item.powerWatts = 1;
        QTest::newRow("an open door sensor, no power") << item << u"Aberto"_s << u"Open"_s;
        // The device class selects the pair of words and the on flag selects one of the two. With
        // the class removed two lines below, the door pair applies again and off reads "Closed".
        item.deviceClass = u"motion"_s;
        item.isOn = false;
        QTest::newRow("a clear motion sensor") << item << u"Sem movimento"_s << u"Clear"_s;
        item.deviceClass.reset();
        QTest::newRow("a binary sensor without class") << item << u"Fechado"_s << u"Closed"_s;

        // Scenes and the `Other` domain have no wording of their own here and use the masculine on
        // and off words.
        item = device(u"scene.movie"_s, u"Movie"_s, HADomain::Scene, false);
        QTest::newRow("a scene") << item << u"Desligado"_s << u"Off"_s;
        item = device(u"other.thing"_s, u"Thing"_s, HADomain::Other, true);
        QTest::newRow("another domain") << item << u"Ligado"_s << u"On"_s;
    }

    // Both languages are asked of the same item, so a status line that kept its first result would
    // fail on the English half.
    void statusLine()
    {
        QFETCH(HADeviceItem, item);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        QCOMPARE(inBothLanguages([&] { return item.formattedStatusLine(); }), std::pair(portuguese, english));
    }

    // The expected texts are optionals because a state can be no media state at all. That case is
    // `none`, and the status line then falls back to its plain on or off word.
    void mediaStatus_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QJsonObject>("attrs");
        QTest::addColumn<bool>("isTV");
        QTest::addColumn<std::optional<QString>>("portuguese");
        QTest::addColumn<std::optional<QString>>("english");

        // Qt Test checks each streamed value against the type of its column, so a bare QString
        // would not fit an optional column and has to be wrapped.
        const auto text = [](const QString &value) { return std::optional<QString>(value); };
        const std::optional<QString> none;
        // Shared by several rows. Playing uses title and artist, paused uses the title, and an
        // unknown state ignores both.
        const QJsonObject titleArtist{{u"media_title"_s, u"Song"_s}, {u"media_artist"_s, u"Band"_s}};
        QTest::newRow("playing title and artist")
            << u"playing"_s << titleArtist << false << text(u"Song • Band"_s) << text(u"Song • Band"_s);
        // Title and app are the same text, so it is printed once and not as "Video App • Video
        // App". The next row has two different texts and keeps both.
        QTest::newRow("playing title equal to the app")
            << u"playing"_s << QJsonObject{{u"media_title"_s, u"Video App"_s}, {u"app_name"_s, u"Video App"_s}} << true
            << text(u"Video App"_s) << text(u"Video App"_s);
        QTest::newRow("playing title with another app")
            << u"playing"_s << QJsonObject{{u"media_title"_s, u"Episode 4"_s}, {u"app_name"_s, u"Video App"_s}} << true
            << text(u"Episode 4 • Video App"_s) << text(u"Episode 4 • Video App"_s);
        QTest::newRow("playing title alone") << u"playing"_s << QJsonObject{{u"media_title"_s, u"Song"_s}} << false
                                             << text(u"Song"_s) << text(u"Song"_s);
        // The spaces and the line break around the source are trimmed. Without a title the state
        // word leads and the source follows as a label.
        QTest::newRow("playing with only a padded source")
            << u"playing"_s << QJsonObject{{u"source"_s, u"  HDMI 1 \n"_s}} << false << text(u"Reproduzindo • HDMI 1"_s)
            << text(u"Playing • HDMI 1"_s);
        QTest::newRow("playing with nothing")
            << u"playing"_s << QJsonObject{} << false << text(u"Reproduzindo"_s) << text(u"Playing"_s);
        // A title of spaces must not be printed as text, so the row expects the state word first,
        // just as if no title were given.
        QTest::newRow("a blank title counts as none")
            << u"playing"_s << QJsonObject{{u"media_title"_s, u"   "_s}, {u"app_name"_s, u"Music App"_s}} << false
            << text(u"Reproduzindo • Music App"_s) << text(u"Playing • Music App"_s);
        // Both labels are present and one is shown: the app name comes before the source.
        QTest::newRow("the app wins over the source")
            << u"idle"_s << QJsonObject{{u"source"_s, u"HDMI 1"_s}, {u"app_name"_s, u"Photo Frame"_s}} << false
            << text(u"Ligado • Photo Frame"_s) << text(u"On • Photo Frame"_s);
        QTest::newRow("an empty app falls back to the source")
            << u"on"_s << QJsonObject{{u"source"_s, u"HDMI 1"_s}, {u"app_name"_s, u""_s}} << true
            << text(u"Ligada • HDMI 1"_s) << text(u"On • HDMI 1"_s);
        // A number is not turned into the text "42". The text-attribute form in mediaStatus()
        // never receives this key, and both forms must still give the same result.
        QTest::newRow("a non-text title is ignored")
            << u"paused"_s << QJsonObject{{u"media_title"_s, 42}} << false << text(u"Pausado"_s) << text(u"Paused"_s);
        // Paused keeps the state word and adds just the title: "Paused • Song", where playing
        // gives "Song • Band".
        QTest::newRow("paused with a title")
            << u"paused"_s << titleArtist << false << text(u"Pausado • Song"_s) << text(u"Paused • Song"_s);
        QTest::newRow("paused with an app") << u"paused"_s << QJsonObject{{u"app_name"_s, u"Music App"_s}} << false
                                            << text(u"Pausado • Music App"_s) << text(u"Paused • Music App"_s);
        QTest::newRow("idle TV without a label")
            << u"idle"_s << QJsonObject{} << true << text(u"Ligada"_s) << text(u"On"_s);
        QTest::newRow("on speaker without a label")
            << u"on"_s << QJsonObject{} << false << text(u"Ligado"_s) << text(u"On"_s);
        QTest::newRow("buffering") << u"buffering"_s << QJsonObject{} << false << text(u"Carregando…"_s)
                                   << text(u"Buffering…"_s);
        QTest::newRow("standby") << u"standby"_s << QJsonObject{} << false << text(u"Em espera"_s)
                                 << text(u"Standby"_s);
        // The `isTV` flag changes the gender in Portuguese alone: "Desligada" for a TV and
        // "Desligado" for a speaker.
        QTest::newRow("off TV") << u"off"_s << QJsonObject{} << true << text(u"Desligada"_s) << text(u"Off"_s);
        QTest::newRow("off speaker") << u"off"_s << QJsonObject{} << false << text(u"Desligado"_s) << text(u"Off"_s);
        // Title and artist are given on purpose: even with usable attributes an unknown state must
        // give no text. The capitalised row below shows that states are matched with exact case.
        QTest::newRow("stopped is not a media state") << u"stopped"_s << titleArtist << false << none << none;
        QTest::newRow("Playing in capitals is not a media state")
            << u"Playing"_s << titleArtist << false << none << none;
    }

    void mediaStatus()
    {
        QFETCH(QString, state);
        QFETCH(QJsonObject, attrs);
        QFETCH(bool, isTV);
        QFETCH(std::optional<QString>, portuguese);
        QFETCH(std::optional<QString>, english);

        // The text-attribute form (what a device holds) agrees with the JSON form.
        HATextAttributes textAttrs;
        // A device holds texts only, so values of other types are left out here instead of being
        // converted.
        for (auto it = attrs.begin(); it != attrs.end(); ++it) {
            if (it.value().isString())
                textAttrs.insert(it.key(), it.value().toString());
        }

        // The deduced pair has the same type as the result of inBothLanguages(), which QCOMPARE
        // needs to compare the two.
        const std::pair expected(portuguese, english);
        QCOMPARE(inBothLanguages([&] { return HAStatusText::mediaStatus(state, attrs, isTV); }), expected);
        QCOMPARE(inBothLanguages([&] { return HAStatusText::mediaStatus(state, textAttrs, isTV); }), expected);
    }

    // Motion and occupancy share the words for movement, while the other classes in these rows use
    // the open and closed words. Classes are matched with exact case, so "Motion" counts as
    // unknown and reads "Open".
    void binarySensorStatus_data()
    {
        QTest::addColumn<QString>("deviceClass");
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("door on") << u"door"_s << true << u"Aberto"_s << u"Open"_s;
        QTest::newRow("window off") << u"window"_s << false << u"Fechado"_s << u"Closed"_s;
        QTest::newRow("empty class on") << u""_s << true << u"Aberto"_s << u"Open"_s;
        QTest::newRow("motion on") << u"motion"_s << true << u"Movimento"_s << u"Motion"_s;
        QTest::newRow("motion off") << u"motion"_s << false << u"Sem movimento"_s << u"Clear"_s;
        QTest::newRow("occupancy off") << u"occupancy"_s << false << u"Sem movimento"_s << u"Clear"_s;
        QTest::newRow("capitalised Motion is a door") << u"Motion"_s << true << u"Aberto"_s << u"Open"_s;
    }

    // Calls the wording function directly with class and flag, apart from the device record that
    // statusLine() goes through.
    void binarySensorStatus()
    {
        QFETCH(QString, deviceClass);
        QFETCH(bool, isOn);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        QCOMPARE(inBothLanguages([&] { return HAStatusText::binarySensorStatus(deviceClass, isOn); }),
                 std::pair(portuguese, english));
    }

    // One table covers two lookups, and the `fan` column says which one a row is for. A word that
    // is not known, or is written with a capital, comes back unchanged, so "turbo" and "Heat" are
    // expected as given in both languages.
    void modeAndFanTitles_data()
    {
        QTest::addColumn<bool>("fan");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("off") << false << u"off"_s << u"Desligado"_s << u"Off"_s;
        QTest::newRow("cool") << false << u"cool"_s << u"Ar frio"_s << u"Cool"_s;
        QTest::newRow("heat") << false << u"heat"_s << u"Ar quente"_s << u"Heat"_s;
        QTest::newRow("auto") << false << u"auto"_s << u"Auto"_s << u"Auto"_s;
        QTest::newRow("fan_only") << false << u"fan_only"_s << u"Ventilar"_s << u"Fan only"_s;
        QTest::newRow("dry") << false << u"dry"_s << u"Desumidificar"_s << u"Dry"_s;
        QTest::newRow("capitalised Heat is unchanged") << false << u"Heat"_s << u"Heat"_s << u"Heat"_s;
        QTest::newRow("heat_cool is unchanged") << false << u"heat_cool"_s << u"heat_cool"_s << u"heat_cool"_s;
        QTest::newRow("fan auto") << true << u"auto"_s << u"Auto"_s << u"Auto"_s;
        QTest::newRow("fan low") << true << u"low"_s << u"Fraco"_s << u"Low"_s;
        QTest::newRow("fan medium") << true << u"medium"_s << u"Médio"_s << u"Medium"_s;
        QTest::newRow("fan high") << true << u"high"_s << u"Forte"_s << u"High"_s;
        QTest::newRow("fan turbo is unchanged") << true << u"turbo"_s << u"turbo"_s << u"turbo"_s;
    }

    // The choice between the two lookups sits inside the lambda, so the title is looked up afresh
    // under each language.
    void modeAndFanTitles()
    {
        QFETCH(bool, fan);
        QFETCH(QString, mode);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        QCOMPARE(inBothLanguages([&] { return fan ? HADeviceItem::fanTitle(mode) : HADeviceItem::modeTitle(mode); }),
                 std::pair(portuguese, english));
    }

    // The locale, not the forced language, decides the decimal mark. In the last row the expected
    // digits are computed with QLocale, since the number has 309 of them.
    void temperatureLabel_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<std::optional<double>>("target");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("expected");
        // Without a target the label is a dash alone, with no unit after it.
        QTest::newRow("none") << u"en_US"_s << std::optional<double>() << u"°C"_s << u"—"_s;
        QTest::newRow("21.0 shows no fraction") << u"en_US"_s << std::optional(21.0) << u"°C"_s << u"21 °C"_s;
        QTest::newRow("21.5 in English") << u"en_US"_s << std::optional(21.5) << u"°C"_s << u"21.5 °C"_s;
        QTest::newRow("21.5 in Brazil uses a comma") << u"pt_BR"_s << std::optional(21.5) << u"°C"_s << u"21,5 °C"_s;
        // Rounding to one digit comes first and the check for a whole number second: 21.44 gives
        // 21.4, while 21.96 becomes 22.0 and is printed as "22".
        QTest::newRow("one fraction digit at most") << u"en_US"_s << std::optional(21.44) << u"°C"_s << u"21.4 °C"_s;
        QTest::newRow("21.96 rounds to a whole 22") << u"en_US"_s << std::optional(21.96) << u"°F"_s << u"22 °F"_s;
        // -0.04 rounds to negative zero, which would print with a minus sign unless it is turned
        // into a plain 0.
        QTest::newRow("a small negative is 0, not -0") << u"en_US"_s << std::optional(-0.04) << u"°C"_s << u"0 °C"_s;
        QTest::newRow("below zero") << u"en_US"_s << std::optional(-2.5) << u"°C"_s << u"-2.5 °C"_s;
        // The unit is printed as given and the number is not converted.
        QTest::newRow("70 °F") << u"en_US"_s << std::optional(70.0) << u"°F"_s << u"70 °F"_s;
        // Ten times the largest doubles overflows to infinity.
        QTest::newRow("an absurdly large set point still prints as a number")
            << u"C"_s << std::optional(1e308) << u"°C"_s << QLocale::c().toString(1e308, 'f', 0) + u" °C"_s;
    }

    // Sets the default locale before asking for the label, because the label takes its number
    // format from there. cleanup() restores it after the row.
    void temperatureLabel()
    {
        QFETCH(QString, locale);
        QFETCH(std::optional<double>, target);
        QFETCH(QString, unit);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        HADeviceItem climate = device(u"climate.office"_s, u"Office"_s, HADomain::Climate, true);
        climate.climate.edit().targetTemperature = target;
        climate.climate.edit().temperatureUnit = unit;
        QCOMPARE(climate.temperatureLabel(), expected);
    }

    // Expected colours are mostly the theme constants themselves, so these rows test which colour
    // is chosen. Their actual values are pinned in themeColours().
    void accentColor_data()
    {
        QTest::addColumn<HADomain>("domain");
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<DisplayColor>("expected");
        // Made with the same conversion the record's colour goes through, so the row tests the
        // choice of colour and not the conversion.
        const DisplayColor red = RGBColor(255, 0, 0).displayColor();
        QTest::newRow("an off light is translucent white even when red")
            << HADomain::Light << false << DisplayColor{1.0, 1.0, 1.0, 0.35};
        QTest::newRow("an on light shows its own colour") << HADomain::Light << true << red;
        QTest::newRow("climate") << HADomain::Climate << true << ThemeColors::cyanClimate;
        QTest::newRow("switch") << HADomain::Switch << true << ThemeColors::amberAccent;
        QTest::newRow("fan") << HADomain::Fan << true << ThemeColors::amberAccent;
        // On means unlocked for a lock, so the warning colour belongs to the on flag and the
        // neutral one to the locked state.
        QTest::newRow("unlocked lock") << HADomain::Lock << true << ThemeColors::dangerRed;
        QTest::newRow("locked lock") << HADomain::Lock << false << ThemeColors::offWhite;
        QTest::newRow("cover") << HADomain::Cover << true << ThemeColors::greenOnline;
        QTest::newRow("media player") << HADomain::MediaPlayer << true << ThemeColors::greenOnline;
        QTest::newRow("script") << HADomain::Script << true << ThemeColors::greenOnline;
        QTest::newRow("binary sensor") << HADomain::BinarySensor << true << ThemeColors::greenOnline;
    }

    void accentColor()
    {
        QFETCH(HADomain, domain);
        QFETCH(bool, isOn);
        QFETCH(DisplayColor, expected);
        HADeviceItem item = device(u"x.y"_s, u"Y"_s, domain, isOn);
        // Red is set on records of each tested domain, not just on lights. The climate, switch and
        // other rows thus also prove that this colour is ignored outside lights.
        item.rgbColor = RGBColor(255, 0, 0);
        QCOMPARE(item.accentColor(), expected);
    }

    // Written as plain numbers because accentColor() compares against the constants and would
    // still pass if one of them changed. The extra parentheses keep the commas inside the braces
    // from splitting the macro arguments.
    void themeColours()
    {
        QCOMPARE(ThemeColors::amberAccent, (DisplayColor{0.96, 0.70, 0.27, 1.0}));
        QCOMPARE(ThemeColors::cyanClimate, (DisplayColor{0.20, 0.68, 0.90, 1.0}));
        QCOMPARE(ThemeColors::greenOnline, (DisplayColor{0.19, 0.82, 0.35, 1.0}));
        QCOMPARE(ThemeColors::dangerRed, (DisplayColor{1.00, 0.42, 0.38, 1.0}));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStatusLine)
#include "tst_statusline.moc"
