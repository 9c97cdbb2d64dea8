// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/HARoom.h"

#include <QList>
#include <QString>

// The options of the preference pickers, in the current language, built
// from the store's lists as they are now.
namespace SettingsOptions {

// One entry of a picker: the value written to the setting, the title shown.
struct Option {
    QString value;
    QString title;

    friend bool operator==(const Option &, const Option &) = default;
};

[[nodiscard]] QList<Option> themeOptions();
[[nodiscard]] QList<Option> languageOptions();
[[nodiscard]] QList<Option> menuBarOptions();
// One per room, in the store's order (the favourites first).
[[nodiscard]] QList<Option> roomOptions(const QList<HARoom> &rooms);
// "Automatic, if only one exists" (the empty id), then every device whose
// device class is exactly `deviceClass`, in the store's order, by name.
[[nodiscard]] QList<Option> sensorOptions(const QList<HADeviceItem> &devices, const QString &deviceClass);
// The position of `value` among the options; -1 (nothing shown as chosen)
// when no option has it.
[[nodiscard]] int indexOf(const QList<Option> &options, const QString &value);

} // namespace SettingsOptions
