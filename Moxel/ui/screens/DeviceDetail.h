// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"

#include <QColor>
#include <QMetaType>
#include <QString>

#include <optional>

// What a device's detail page shows around its controls: the header with the
// power button, the command status, the plain status block of devices without
// controls, the favourite button and the entity row, in the current language.
// Worked out from the device as the store holds it now; `present` is false,
// and only `removedText` set, when the store no longer has it.
struct DeviceDetail {
    Q_GADGET
    Q_PROPERTY(bool present MEMBER present CONSTANT)
    Q_PROPERTY(QString removedText MEMBER removedText CONSTANT)
    Q_PROPERTY(QString backText MEMBER backText CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool isOn MEMBER isOn CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(bool canToggle MEMBER canToggle CONSTANT)
    Q_PROPERTY(QString toggleName MEMBER toggleName CONSTANT)
    Q_PROPERTY(QString statusText MEMBER statusText CONSTANT)
    Q_PROPERTY(bool statusFailed MEMBER statusFailed CONSTANT)
    Q_PROPERTY(QString retryText MEMBER retryText CONSTANT)
    Q_PROPERTY(bool showsLightControls READ showsLightControls CONSTANT)
    Q_PROPERTY(bool showsClimateControls READ showsClimateControls CONSTANT)
    Q_PROPERTY(bool showsStatusBlock READ showsStatusBlock CONSTANT)
    Q_PROPERTY(bool controlsEnabled MEMBER controlsEnabled CONSTANT)
    Q_PROPERTY(QString statusLine MEMBER statusLine CONSTANT)
    Q_PROPERTY(bool showsReadOnlyNote MEMBER showsReadOnlyNote CONSTANT)
    Q_PROPERTY(QString readOnlyText MEMBER readOnlyText CONSTANT)
    Q_PROPERTY(QString favoriteTitle MEMBER favoriteTitle CONSTANT)
    Q_PROPERTY(QString favoriteSymbol MEMBER favoriteSymbol CONSTANT)
    Q_PROPERTY(QString entityText MEMBER entityText CONSTANT)

public:
    enum class Block { Light, Climate, Status };

    bool present = false;
    QString removedText{};
    QString backText{};
    QString name{};
    QString subtitle{}; // "Room • status line"
    bool isOn = false;
    QColor accent{};
    bool canToggle = false;
    QString toggleName{}; // the power button, for assistive technology
    QString statusText{}; // empty while no command is under way or failed
    bool statusFailed = false;
    QString retryText{};
    Block block = Block::Status;
    bool controlsEnabled = false; // the light or climate block takes input
    QString statusLine{};
    bool showsReadOnlyNote = false;
    QString readOnlyText{};
    QString favoriteTitle{};
    QString favoriteSymbol{};
    QString entityText{};

    [[nodiscard]] bool showsLightControls() const { return present && block == Block::Light; }
    [[nodiscard]] bool showsClimateControls() const { return present && block == Block::Climate; }
    [[nodiscard]] bool showsStatusBlock() const { return present && block == Block::Status; }

    // The page of `device` (absent: removed) with the command status label
    // the store shows for it (absent: none; `failed` marks a failure).
    [[nodiscard]] static DeviceDetail forDevice(const std::optional<HADeviceItem> &device,
                                                const std::optional<QString> &statusLabel, bool failed);

    friend bool operator==(const DeviceDetail &, const DeviceDetail &) = default;
};

Q_DECLARE_METATYPE(DeviceDetail)
