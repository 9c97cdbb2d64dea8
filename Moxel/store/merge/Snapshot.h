// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/HAEntityMapper.h"
#include "model/HASceneItem.h"
#include "store/merge/ConfirmedDevices.h"
#include "store/merge/StateMapping.h"
#include "store/models/DeviceListModel.h"

#include <QHash>
#include <QJsonArray>
#include <QList>

#include <functional>
#include <optional>
#include <utility>

// One full states list made ready on a worker thread: the states mapped
// (with the areas' rooms, when they came), the user's favourite choices
// applied, the devices a live update had already moved past kept at their
// newer state, and the new device list compared with the published one, so
// that the main thread only swaps the lists in and announces the rows that
// changed. Whatever changed on the main thread meanwhile is done again there.
// The parsed JSON is gone once it has been mapped.
struct Snapshot {
    // What the main thread had published when the snapshot was started.
    // Both are implicitly shared copies: taking them costs nothing, and they
    // are let go as soon as the worker is done with them.
    struct Base {
        QList<HADeviceItem> devices;
        quint64 devicesVersion = 0;
        // The reported states of the devices edited ahead of the server; of
        // every other device, its published copy is.
        ConfirmedDevices::Copies confirmed;
        quint64 confirmedVersion = 0;
    };

    std::optional<HAEntityMapper::Areas> areas; // when the areas were received
    QList<HADeviceItem> devices;
    QList<HASceneItem> scenes;
    QHash<QString, bool> favorites; // the choices applied
    bool isLarge = false; // worth handing the freed heap back afterwards

    // What keepNewerConfirmed() replaced, and the confirmed states' version
    // the choice was made against.
    struct Superseded {
        QList<std::pair<qsizetype, HADeviceItem>> devices; // row, the copy this snapshot brought
    };
    Superseded superseded;
    quint64 confirmedVersion = 0;
    // `devices` compared with the published list, when it was given.
    bool compared = false;
    DeviceListModel::Changes changes;

    // Runs on a worker, on copies. Without areas the devices are mapped with
    // the rooms in `inputs`; without a base, the newer reported states and
    // the comparison are left to the main thread.
    [[nodiscard]] static Snapshot prepare(HAStateList states, std::optional<HAEntityMapper::Areas> areas,
                                          StateMapping::Inputs inputs, QHash<QString, bool> favorites,
                                          std::optional<Base> base);

    // The newer reported states kept and the device list compared with the
    // published one, as prepare() does with a base. Runs on a worker, on
    // copies; the base is let go as soon as it has been read.
    void compareWith(Base base);

    // Sets the favourite flag of every device that has a choice.
    static void applyFavorites(QList<HADeviceItem> &devices, const QHash<QString, bool> &favorites);

    // The last reported state of a device by id; null when unknown.
    using ReportedLookup = std::function<const HADeviceItem *(const QString &id)>;

    // Where the last reported state of a device is of a later time than the
    // one in `devices`, a live update has moved past this snapshot: the
    // newer state stays, with the user's favourite choice. Returns what it
    // replaced.
    static Superseded keepNewerConfirmed(QList<HADeviceItem> &devices, const ReportedLookup &confirmed,
                                         const QHash<QString, bool> &favorites);

    // Puts back the copies keepNewerConfirmed() replaced, so that the choice
    // can be made again against newer states.
    void restoreSuperseded();
};
