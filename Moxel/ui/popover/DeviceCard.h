// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

namespace DeviceCard {
Q_NAMESPACE

// What an entry of a card's context menu does.
enum class MenuAction {
    Toggle, // the card's toggle callback
    ToggleFavorite, // the card's favourite callback
    OpenWebPage, // open the entry's `url` in the default browser
};
Q_ENUM_NS(MenuAction)

} // namespace DeviceCard

// One entry of a device card's context menu.
struct DeviceCardMenuItem {
    Q_GADGET
    Q_PROPERTY(DeviceCard::MenuAction action MEMBER action CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString symbolName MEMBER symbolName CONSTANT)
    Q_PROPERTY(QUrl url MEMBER url CONSTANT)

public:
    using Action = DeviceCard::MenuAction;

    Action action = Action::Toggle;
    QString title{};
    QString symbolName{};
    QUrl url{}; // only for OpenWebPage; always an http(s) address

    friend bool operator==(const DeviceCardMenuItem &, const DeviceCardMenuItem &) = default;
};

Q_DECLARE_METATYPE(DeviceCardMenuItem)

// The rules of a device card in the popover's grid. The card shows the device
// value it is given and reports actions; these decide what it offers.
namespace DeviceCard {

inline constexpr double minimumHeightWithSlider = 84.0;
inline constexpr double minimumHeight = 56.0;

// A dimmable light that is on, available and settled gets the slider; the
// slider disappears when the light goes off (dragging it to 0 turns it off).
[[nodiscard]] bool showsBrightnessSlider(const HADeviceItem &device);
[[nodiscard]] double minimumHeightFor(const HADeviceItem &device);

// Power (only when the device can be toggled), favourite, and the server's
// entity page (only when it forms a web address), in that order.
[[nodiscard]] QList<DeviceCardMenuItem> contextMenu(const HADeviceItem &device, const QString &serverURLString);

[[nodiscard]] QString toggleAccessibilityLabel(const QString &deviceName);
[[nodiscard]] QString detailsAccessibilityLabel(const QString &deviceName);
// The slider's name: every card of a room has one, so each says whose it is.
[[nodiscard]] QString brightnessAccessibilityLabel(const QString &deviceName);
// Empty for read-only devices, which cannot be toggled.
[[nodiscard]] QString accessibilityHint(const HADeviceItem &device);
[[nodiscard]] QString retryAccessibilityLabel();

} // namespace DeviceCard
