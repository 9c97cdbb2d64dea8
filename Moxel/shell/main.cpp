// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/AppInfo.h"
#include "model/HADeviceItem.h"
#include "model/HARoom.h"
#include "model/HASceneItem.h"
#include "model/L10n.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Until the tray application lands: the built-in sample home as text, in the
// current language. Devices are grouped under their room by room id; the
// favourites room lists the favourite devices.
void printSampleHome(QTextStream &out)
{
    const QList<HARoom> rooms = HARoom::defaultRooms();
    const QList<HADeviceItem> devices = HADeviceItem::defaultMockupDevices();
    const QList<HASceneItem> scenes = HASceneItem::defaultMockupScenes();

    out << '\n' << L10n::t(QStringLiteral("Cômodos"), QStringLiteral("Rooms")) << '\n';
    for (const HARoom &room : rooms) {
        out << "  " << room.displayName() << '\n';
        for (const HADeviceItem &device : devices) {
            const bool listed = room.isFavorites() ? device.isFavorite : device.room.sameRoom(room);
            if (listed)
                out << "    " << device.name << ": " << device.formattedStatusLine() << '\n';
        }
    }

    out << '\n' << L10n::t(QStringLiteral("Cenas"), QStringLiteral("Scenes")) << '\n';
    for (const HASceneItem &scene : scenes)
        out << "  " << scene.name << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Moxel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MOXEL_VERSION));

    QTextStream out(stdout);
    out << "Moxel " << AppInfo::version() << '\n';
    out << L10n::t(QStringLiteral("Modo demonstração"), QStringLiteral("Demo mode")) << '\n';
    printSampleHome(out);
    return 0;
}
