// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/HARoom.h"
#include "model/HASceneItem.h"

#include <QMetaType>
#include <QString>

// One command the spotlight offers under the search field. A value: it keeps
// the identity and name of its target as they were when the list was built;
// whoever runs it reads the store's current state by id.
struct SpotlightAction {
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString targetId MEMBER targetId CONSTANT)
    Q_PROPERTY(double level MEMBER level CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbolName READ symbolName CONSTANT)

public:
    enum class Kind {
        RunScene, // activate the scene `targetId`
        SetBrightness, // set the light `targetId` to `level`
        RoomBrightness, // set every device of the room `targetId` to `level`
        TurnOffAll, // turn off all lights
    };
    Q_ENUM(Kind)

    Kind kind = Kind::TurnOffAll;
    QString targetId{}; // scene, device or room id; empty for TurnOffAll
    QString targetName{}; // the stored name, as the title shows it
    double level = 0.0; // percent as typed, fraction kept, 0...100

    [[nodiscard]] static SpotlightAction runScene(const HASceneItem &scene);
    [[nodiscard]] static SpotlightAction setBrightness(const HADeviceItem &device, double level);
    [[nodiscard]] static SpotlightAction roomBrightness(const HARoom &room, double level);
    [[nodiscard]] static SpotlightAction turnOffAll();

    // The row's text in the current language, e.g. "Set Sofa to 12%"; the
    // level is shown truncated to a whole number.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString symbolName() const;

    friend bool operator==(const SpotlightAction &, const SpotlightAction &) = default;
};

Q_DECLARE_METATYPE(SpotlightAction)
