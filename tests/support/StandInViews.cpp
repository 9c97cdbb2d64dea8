// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StandInViews.h"

using namespace Qt::StringLiterals;

namespace StandInViews {

QUrl popover()
{
    return QUrl(u"qrc:/moxel-tests/StandInPopover.qml"_s);
}

QUrl settings()
{
    return QUrl(u"qrc:/moxel-tests/StandInSettings.qml"_s);
}

AppDelegate::Services services()
{
    AppDelegate::Services services;
    services.popoverRoot = popover();
    services.settingsRoot = settings();
    return services;
}

} // namespace StandInViews
