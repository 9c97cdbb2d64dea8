// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/SettingsOptions.h"

#include "model/AppLanguage.h"
#include "model/L10n.h"
#include "model/MenuBarDisplayMode.h"
#include "store/state/AppThemeMode.h"

using namespace Qt::StringLiterals;

namespace SettingsOptions {

QList<Option> themeOptions()
{
    QList<Option> options;
    for (const AppThemeMode mode : AppThemeModes::allCases)
        options.append({AppThemeModes::rawValue(mode), AppThemeModes::title(mode)});
    return options;
}

QList<Option> languageOptions()
{
    QList<Option> options;
    for (const AppLanguage language : AppLanguages::allCases)
        options.append({AppLanguages::rawValue(language), AppLanguages::title(language)});
    return options;
}

QList<Option> menuBarOptions()
{
    QList<Option> options;
    for (const MenuBarDisplayMode mode : MenuBarDisplayModes::allCases)
        options.append({MenuBarDisplayModes::rawValue(mode), MenuBarDisplayModes::title(mode)});
    return options;
}

QList<Option> roomOptions(const QList<HARoom> &rooms)
{
    QList<Option> options;
    options.reserve(rooms.size());
    for (const HARoom &room : rooms)
        options.append({room.id, room.displayName()});
    return options;
}

QList<Option> sensorOptions(const QList<HADeviceItem> &devices, const QString &deviceClass)
{
    QList<Option> options{
        {QString(), L10n::t(u"Automático, se houver apenas um"_s, u"Automatic, if only one exists"_s)}};
    for (const HADeviceItem &device : devices) {
        if (device.deviceClass && *device.deviceClass == deviceClass)
            options.append({device.id, device.name});
    }
    return options;
}

int indexOf(const QList<Option> &options, const QString &value)
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options.at(i).value == value)
            return int(i);
    }
    return -1;
}

} // namespace SettingsOptions
