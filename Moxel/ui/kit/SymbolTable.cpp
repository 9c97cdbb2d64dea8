// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/SymbolTable.h"

#include <QHash>

#include <array>

namespace {

// Sorted by name. Codepoints are those of Material Icons 6.7.
constexpr std::array kEntries{
    SymbolTable::Entry{"air.conditioner.horizontal.fill", "ac_unit", 0xeb3b},
    SymbolTable::Entry{"arrow.clockwise", "refresh", 0xe5d5},
    SymbolTable::Entry{"arrow.down.circle", "arrow_circle_down", 0xf181},
    SymbolTable::Entry{"arrow.down.circle.fill", "download_for_offline", 0xf000},
    SymbolTable::Entry{"arrow.up.right.square", "open_in_new", 0xe89e},
    SymbolTable::Entry{"av.remote.fill", "settings_remote", 0xe8c7},
    SymbolTable::Entry{"bed.double.fill", "king_bed", 0xea45},
    SymbolTable::Entry{"blinds.horizontal.open", "blinds", 0xe286},
    SymbolTable::Entry{"bolt.fill", "bolt", 0xea0b},
    SymbolTable::Entry{"car.fill", "directions_car", 0xe531},
    SymbolTable::Entry{"checkmark.circle", "check_circle_outline", 0xe92d},
    SymbolTable::Entry{"checkmark.circle.fill", "check_circle", 0xe86c},
    SymbolTable::Entry{"chevron.left", "chevron_left", 0xe5cb},
    SymbolTable::Entry{"chevron.right", "chevron_right", 0xe5cc},
    SymbolTable::Entry{"desktopcomputer", "desktop_windows", 0xe30c},
    SymbolTable::Entry{"door.garage.closed", "garage", 0xf011},
    SymbolTable::Entry{"door.left.hand.closed", "door_front", 0xeffd},
    SymbolTable::Entry{"door.left.hand.open", "meeting_room", 0xeb4f},
    SymbolTable::Entry{"ellipsis.circle", "more_horiz", 0xe5d3},
    SymbolTable::Entry{"exclamationmark.shield.fill", "gpp_maybe", 0xf014},
    SymbolTable::Entry{"exclamationmark.triangle.fill", "warning", 0xe002},
    SymbolTable::Entry{"eye", "visibility", 0xe8f4},
    SymbolTable::Entry{"eye.slash", "visibility_off", 0xe8f5},
    SymbolTable::Entry{"fan.fill", "air", 0xefd8},
    SymbolTable::Entry{"figure.stand", "man", 0xe4eb},
    SymbolTable::Entry{"figure.walk.motion", "directions_walk", 0xe536},
    SymbolTable::Entry{"film.stack.fill", "movie", 0xe02c},
    SymbolTable::Entry{"flame.fill", "local_fire_department", 0xef55},
    SymbolTable::Entry{"fork.knife", "restaurant", 0xe56c},
    SymbolTable::Entry{"gearshape", "settings", 0xe8b8},
    SymbolTable::Entry{"hifispeaker.fill", "speaker", 0xe32d},
    SymbolTable::Entry{"house", "house", 0xea44},
    SymbolTable::Entry{"house.fill", "home", 0xe88a},
    SymbolTable::Entry{"house.slash.fill", "domain_disabled", 0xe0ef},
    SymbolTable::Entry{"humidity.fill", "water_drop", 0xe798},
    SymbolTable::Entry{"info.circle", "info", 0xe88e},
    SymbolTable::Entry{"lamp.desk.fill", "highlight", 0xe25f},
    SymbolTable::Entry{"lamp.table.fill", "emoji_objects", 0xea24},
    SymbolTable::Entry{"light.recessed.fill", "light", 0xf02a},
    SymbolTable::Entry{"lightbulb.2.fill", "tips_and_updates", 0xe79a},
    SymbolTable::Entry{"lightbulb.fill", "lightbulb", 0xe0f0},
    SymbolTable::Entry{"lightbulb.slash", "flashlight_off", 0xf00a},
    SymbolTable::Entry{"lightbulb.slash.fill", "flashlight_off", 0xf00a},
    SymbolTable::Entry{"lock.fill", "lock", 0xe897},
    SymbolTable::Entry{"lock.open", "lock_open", 0xe898},
    SymbolTable::Entry{"lock.open.fill", "lock_open", 0xe898},
    SymbolTable::Entry{"magnifyingglass", "search", 0xe8b6},
    SymbolTable::Entry{"minus", "remove", 0xe15b},
    SymbolTable::Entry{"moon.stars.fill", "bedtime", 0xef44},
    SymbolTable::Entry{"network", "lan", 0xeb2f},
    SymbolTable::Entry{"play.fill", "play_arrow", 0xe037},
    SymbolTable::Entry{"play.rectangle.fill", "smart_display", 0xf06a},
    SymbolTable::Entry{"plus", "add", 0xe145},
    SymbolTable::Entry{"power", "power_settings_new", 0xe8ac},
    SymbolTable::Entry{"poweroutlet.type.b.fill", "outlet", 0xf1d4},
    SymbolTable::Entry{"safari", "explore", 0xe87a},
    SymbolTable::Entry{"shower.fill", "shower", 0xf061},
    SymbolTable::Entry{"slider.horizontal.3", "tune", 0xe429},
    SymbolTable::Entry{"sofa.fill", "weekend", 0xe16b},
    SymbolTable::Entry{"sparkles", "auto_awesome", 0xe65f},
    SymbolTable::Entry{"star", "star_border", 0xe83a},
    SymbolTable::Entry{"star.fill", "star", 0xe838},
    SymbolTable::Entry{"star.slash", "star_outline", 0xf06f},
    SymbolTable::Entry{"sun.max.fill", "light_mode", 0xe518},
    SymbolTable::Entry{"switch.2", "toggle_on", 0xe9f6},
    SymbolTable::Entry{"thermometer.medium", "thermostat", 0xf076},
    SymbolTable::Entry{"tray.fill", "inbox", 0xe156},
    SymbolTable::Entry{"tv.fill", "tv", 0xe333},
    SymbolTable::Entry{"washer.fill", "local_laundry_service", 0xe54a},
    SymbolTable::Entry{"window.casement", "sensor_window", 0xf1b4},
    SymbolTable::Entry{"window.casement.closed", "window", 0xf088},
    SymbolTable::Entry{"xmark", "close", 0xe5cd},
    SymbolTable::Entry{"xmark.circle.fill", "cancel", 0xe5c9},
};

// Name to codepoint, built from kEntries on the first call and kept until the program ends.
// Lookups go through this hash, so they do not depend on the table being sorted.
const QHash<QString, char16_t> &index()
{
    // The language runs this initialiser once even if several threads arrive together, and the
    // hash is const afterwards, so readers need no lock.
    static const QHash<QString, char16_t> byName = [] {
        QHash<QString, char16_t> result;
        result.reserve(qsizetype(kEntries.size()));
        // Names must be unique in the table: a second entry with the same name would replace the
        // first here, while entries() and names() would still list both. Codepoints may repeat, as
        // with "lock.open" and "lock.open.fill", so the map cannot be turned round.
        for (const auto &entry : kEntries)
            result.insert(QString::fromLatin1(entry.name), entry.codepoint);
        return result;
    }();
    return byName;
}

} // namespace

namespace SymbolTable {

// The span refers straight to the constant table, without a copy. That storage lasts as long as
// the program, so callers may keep the span. Unlike the hash, it also carries the second name of
// each entry.
std::span<const Entry> entries()
{
    return kEntries;
}

// Builds a new list on each call, in the table's order; the hash could not give a stable order.
QStringList names()
{
    QStringList result;
    result.reserve(qsizetype(kEntries.size()));
    for (const auto &entry : kEntries)
        result.append(QString::fromLatin1(entry.name));
    return result;
}

// The match is exact and case-sensitive, on the first name of an entry only: "plus" gives 0xe145,
// while "add", the second name of that entry, is not found. An unknown name gives an empty
// optional, which leaves the choice of a substitute to the caller.
std::optional<char16_t> codepoint(QStringView name)
{
    const auto &byName = index();
    // The hash is keyed by QString, so the view is copied into one for the search. constFind,
    // unlike a lookup with a default value, keeps a missing name apart from any real codepoint.
    const auto it = byName.constFind(name.toString());
    if (it == byName.constEnd())
        return std::nullopt;
    return *it;
}

// The way to tell a known name from an unknown one, since glyph() returns a character for both.
bool contains(QStringView name)
{
    return codepoint(name).has_value();
}

// Never empty: unknown names, the empty one included, give the fallback character, so text and
// pictures can draw the result without a check.
QString glyph(QStringView name)
{
    // One QChar is enough because the table's codepoints all lie below 0x10000. A symbol beyond
    // that would need a surrogate pair, and so a wider type in the hash, in codepoint() and here.
    return QString(QChar(codepoint(name).value_or(fallbackCodepoint)));
}

} // namespace SymbolTable
