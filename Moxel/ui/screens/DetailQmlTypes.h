// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/screens/ClimateDetail.h"
#include "ui/screens/DeviceDetail.h"
#include "ui/screens/LightDetail.h"

#include <QtQml/qqmlregistration.h>

// The detail page's view data as the controller hands it to the views,
// described to QML's tools without a name of their own. The rules and the
// values stay free of QML (moxel_detail_logic).
struct DeviceDetailQmlType {
    Q_GADGET
    QML_FOREIGN(DeviceDetail)
    QML_ANONYMOUS
    QML_UNCREATABLE("The controller works it out.")
};

struct LightDetailQmlType {
    Q_GADGET
    QML_FOREIGN(LightDetail)
    QML_ANONYMOUS
    QML_UNCREATABLE("The controller works it out.")
};

struct ClimateDetailQmlType {
    Q_GADGET
    QML_FOREIGN(ClimateDetail)
    QML_ANONYMOUS
    QML_UNCREATABLE("The controller works it out.")
};

struct QuickBrightnessButtonQmlType {
    Q_GADGET
    QML_FOREIGN(QuickBrightnessButton)
    QML_ANONYMOUS
    QML_UNCREATABLE("The controller works it out.")
};

struct PresetButtonQmlType {
    Q_GADGET
    QML_FOREIGN(PresetButton)
    QML_ANONYMOUS
    QML_UNCREATABLE("The controller works it out.")
};

struct ModeButtonQmlType {
    Q_GADGET
    QML_FOREIGN(ModeButton)
    QML_ANONYMOUS
    QML_UNCREATABLE("The controller works it out.")
};
