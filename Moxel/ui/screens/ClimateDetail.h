// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One button of the operating-mode grid.
struct ModeButton {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString title{};
    bool selected = false;

    friend bool operator==(const ModeButton &, const ModeButton &) = default;
};

// What a thermostat's controls show: the target temperature with its minus
// and plus buttons, the grid of operating modes and the fan-mode picker, each
// only when the device reports what it needs.
struct ClimateDetail {
    Q_GADGET
    Q_PROPERTY(bool showsTarget MEMBER showsTarget CONSTANT)
    Q_PROPERTY(QString targetText MEMBER targetText CONSTANT)
    Q_PROPERTY(QString targetCaption MEMBER targetCaption CONSTANT)
    Q_PROPERTY(double target MEMBER target CONSTANT)
    Q_PROPERTY(double targetMinimum MEMBER targetMinimum CONSTANT)
    Q_PROPERTY(double targetMaximum MEMBER targetMaximum CONSTANT)
    Q_PROPERTY(double targetStep MEMBER targetStep CONSTANT)
    Q_PROPERTY(bool canDecrease MEMBER canDecrease CONSTANT)
    Q_PROPERTY(bool canIncrease MEMBER canIncrease CONSTANT)
    Q_PROPERTY(QString decreaseText MEMBER decreaseText CONSTANT)
    Q_PROPERTY(QString increaseText MEMBER increaseText CONSTANT)
    Q_PROPERTY(bool showsModes MEMBER showsModes CONSTANT)
    Q_PROPERTY(QString modesTitle MEMBER modesTitle CONSTANT)
    Q_PROPERTY(QVariantList modes MEMBER modes CONSTANT)
    Q_PROPERTY(bool showsFans MEMBER showsFans CONSTANT)
    Q_PROPERTY(QString fanTitle MEMBER fanTitle CONSTANT)
    Q_PROPERTY(QStringList fanTitles MEMBER fanTitles CONSTANT)
    Q_PROPERTY(int fanIndex MEMBER fanIndex CONSTANT)

public:
    bool showsTarget = false;
    QString targetText{}; // the target with its unit
    QString targetCaption{};
    // The target as a number in the device's unit, with its range and step:
    // what assistive technology reads as the target control's value.
    double target = 0;
    double targetMinimum = 0;
    double targetMaximum = 0;
    double targetStep = 0;
    bool canDecrease = false; // the range's own limit; the page adds its rule
    bool canIncrease = false;
    QString decreaseText{};
    QString increaseText{};
    bool showsModes = false;
    QString modesTitle{};
    QVariantList modes{}; // ModeButton, in the device's order
    bool showsFans = false;
    QString fanTitle{};
    QStringList fanTitles{};
    int fanIndex = -1; // -1: no fan mode, or one that is not listed

    // Empty (nothing shown) for a device that is not a thermostat.
    [[nodiscard]] static ClimateDetail forDevice(const HADeviceItem &device);

    friend bool operator==(const ClimateDetail &, const ClimateDetail &) = default;
};

Q_DECLARE_METATYPE(ModeButton)
Q_DECLARE_METATYPE(ClimateDetail)
