// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/DeviceCardCell.h"

#include "store/state/DeviceCommandStatus.h"

#include <algorithm>

namespace {

// Turns a device, the status of its last command and the server's address into the finished values
// one card shows. forDevice copies the plain fields and asks the DeviceCard rules for the rest,
// and offers and menuItem later search the menu it stored. Nothing here is updated afterwards: a
// changed device, status or language needs a new cell.
QColor colorOf(const DisplayColor &color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.opacity));
}

} // namespace

DeviceCardCell DeviceCardCell::forDevice(const HADeviceItem &device, const std::optional<DeviceCommandStatus> &status,
                                         const QString &serverURLString)
{
    DeviceCardCell cell;
    cell.id = device.id;
    cell.name = device.name;
    cell.icon = device.iconSystemName;
    cell.isOn = device.isOn;
    cell.isFavorite = device.isFavorite;
    cell.canToggle = device.canToggle();
    cell.isReadOnly = device.isReadOnly();
    cell.statusLine = device.formattedStatusLine();
    cell.accent = colorOf(device.accentColor());
    cell.brightness = device.brightnessPct;
    cell.showsSlider = DeviceCard::showsBrightnessSlider(device);
    cell.minimumHeight = DeviceCard::minimumHeightFor(device);
    // No status gives an empty text. In the next line && stops at an absent status, so kind() is
    // read only when there is one.
    cell.statusText = status ? status->label() : QString();
    cell.statusFailed = status && status->kind() == DeviceCommandStatus::Kind::Failed;
    cell.toggleLabel = DeviceCard::toggleAccessibilityLabel(device.name);
    cell.detailsLabel = DeviceCard::detailsAccessibilityLabel(device.name);
    cell.brightnessLabel = DeviceCard::brightnessAccessibilityLabel(device.name);
    cell.retryLabel = DeviceCard::retryAccessibilityLabel();
    cell.accessibilityHint = DeviceCard::accessibilityHint(device);
    cell.menu = DeviceCard::contextMenu(device, serverURLString);
    return cell;
}

bool DeviceCardCell::offers(DeviceCard::MenuAction action) const
{
    return std::ranges::any_of(menu, [action](const DeviceCardMenuItem &item) { return item.action == action; });
}

DeviceCardMenuItem DeviceCardCell::menuItem(DeviceCard::MenuAction action) const
{
    const auto found =
        std::ranges::find_if(menu, [action](const DeviceCardMenuItem &item) { return item.action == action; });
    // The fallback carries the requested action with an empty title, symbol and url, so its action
    // alone does not show that the menu has the entry; offers tells that.
    return found != menu.end() ? *found : DeviceCardMenuItem{.action = action};
}
