// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/RoomTabs.h"

#include "model/IsolatedText.h"
#include "model/L10n.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace RoomTabs {

// Works out the room grid's layout, how far its tabs are built, which tab is selected and the room
// menu's texts. The functions keep no state: the caller passes the counts and positions in on each
// call, using the same column count for the height of the unbuilt rows as for the grid.
int columnCount(double availableWidth)
{
    if (!std::isfinite(availableWidth))
        return 1;
    // n columns have only n - 1 gaps, so one extra gap is added to the width before dividing: 430
    // gives 438 / 120 = 3.65, so 3 columns.
    const double fitting = std::floor((availableWidth + columnSpacing) / (minimumColumnWidth + columnSpacing));
    // A room list never needs more columns than a screen is wide; the bound
    // keeps the conversion defined for absurd widths.
    return static_cast<int>(std::clamp(fitting, 1.0, 1000.0));
}

double unbuiltRowsHeight(int roomCount, int builtCount, int columns)
{
    columns = std::max(columns, 1);
    // Rounds up, so a partly filled row counts as a whole one.
    const auto rows = [columns](int count) { return (std::max(count, 0) + columns - 1) / columns; };
    // A started row already takes its full height, so only rows with no built tab are missing: 50
    // rooms, 24 built, 5 columns gives 10 - 5 = 5.
    const int missing = rows(roomCount) - rows(std::min(builtCount, roomCount));
    if (missing <= 0)
        return 0;
    // Counts the gaps between the missing rows but not the one above the first: 5 rows take 5 * 44
    // + 4 * 8 = 252.
    return missing * tabMinimumHeight + (missing - 1) * columnSpacing;
}

bool wantsMoreTabs(int roomCount, int builtCount, double builtBottom, double shownBottom)
{
    if (builtCount >= roomCount)
        return false;
    // Shown nowhere yet (not a number) or everywhere (infinite): build on.
    if (!std::isfinite(shownBottom))
        return true;
    // With the list shown down to 500, tabs ending at 700 want another batch (700 < 740), and tabs
    // ending at 740 do not.
    return builtBottom < shownBottom + tabLookAhead;
}

bool isSelected(const HARoom &room, const HARoom &selectedRoom)
{
    return room.sameRoom(selectedRoom);
}

std::optional<int> selectedIndex(const QList<HARoom> &rooms, const HARoom &selectedRoom)
{
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        if (rooms[i].sameRoom(selectedRoom))
            return int(i);
    }
    return std::nullopt;
}

QString title()
{
    return L10n::t(u"Cômodos"_s, u"Rooms"_s);
}

QString turnOnTitle(const HARoom &selectedRoom)
{
    return L10n::t(u"Ligar dispositivos: "_s, u"Turn on devices: "_s) + IsolatedText::name(selectedRoom.displayName());
}

QString turnOffTitle(const HARoom &selectedRoom)
{
    return L10n::t(u"Desligar dispositivos: "_s, u"Turn off devices: "_s) +
           IsolatedText::name(selectedRoom.displayName());
}

QString menuAccessibilityLabel(const HARoom &selectedRoom)
{
    return L10n::t(u"Ações de "_s, u"Actions for "_s) + IsolatedText::name(selectedRoom.displayName());
}

} // namespace RoomTabs
