// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/popover/DeviceCard.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DeviceCommandStatus;

// What one card of the device grid shows, worked out once by the card's rules
// (DeviceCard): texts in the current language, whether the slider shows, the
// minimum height, the accent colour and the context menu. QML reads it as the
// value type `deviceCardCell`; the card keeps no device state of its own.
struct DeviceCardCell {
    Q_GADGET
    QML_VALUE_TYPE(deviceCardCell)

    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(bool isOn MEMBER isOn CONSTANT)
    Q_PROPERTY(bool isFavorite MEMBER isFavorite CONSTANT)
    Q_PROPERTY(bool canToggle MEMBER canToggle CONSTANT)
    Q_PROPERTY(bool isReadOnly MEMBER isReadOnly CONSTANT)
    Q_PROPERTY(QString statusLine MEMBER statusLine CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(double brightness MEMBER brightness CONSTANT)
    Q_PROPERTY(bool showsSlider MEMBER showsSlider CONSTANT)
    Q_PROPERTY(double minimumHeight MEMBER minimumHeight CONSTANT)
    Q_PROPERTY(QString statusText MEMBER statusText CONSTANT)
    Q_PROPERTY(bool statusFailed MEMBER statusFailed CONSTANT)
    Q_PROPERTY(QString toggleLabel MEMBER toggleLabel CONSTANT)
    Q_PROPERTY(QString detailsLabel MEMBER detailsLabel CONSTANT)
    Q_PROPERTY(QString brightnessLabel MEMBER brightnessLabel CONSTANT)
    Q_PROPERTY(QString retryLabel MEMBER retryLabel CONSTANT)
    Q_PROPERTY(QString accessibilityHint MEMBER accessibilityHint CONSTANT)

public:
    // The cell of `device`, with the progress or failure of its last command
    // (none when no command is pending or failed) and the server's address
    // for the menu's web page entry.
    [[nodiscard]] static DeviceCardCell forDevice(const HADeviceItem &device,
                                                  const std::optional<DeviceCommandStatus> &status,
                                                  const QString &serverURLString);

    // Whether the context menu offers `action`, and its entry (an empty one
    // when it does not).
    Q_INVOKABLE [[nodiscard]] bool offers(DeviceCard::MenuAction action) const;
    Q_INVOKABLE [[nodiscard]] DeviceCardMenuItem menuItem(DeviceCard::MenuAction action) const;

    QString id{};
    QString name{};
    QString icon{};
    bool isOn = false;
    bool isFavorite = false;
    bool canToggle = false;
    bool isReadOnly = false;
    QString statusLine{};
    QColor accent{};
    double brightness = 0;
    bool showsSlider = false;
    double minimumHeight = DeviceCard::minimumHeight;
    QString statusText{}; // empty when no command is pending or failed
    bool statusFailed = false;
    QString toggleLabel{};
    QString detailsLabel{};
    QString brightnessLabel{};
    QString retryLabel{};
    QString accessibilityHint{};
    QList<DeviceCardMenuItem> menu{};

    friend bool operator==(const DeviceCardCell &, const DeviceCardCell &) = default;
};
