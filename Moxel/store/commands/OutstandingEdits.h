// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The user's edits of each device that its commands have not yet settled.
// The server's reports (of earlier calls, or of a call still on its way) move
// a device's reported state on, but what is shown is that state with these
// edits made over it again, so that no report takes back a value the user set
// since and the next step of a control starts from the value on screen. The
// fields no edit sets follow the server at once.
//
// An edit sets the same fields every time it is made for its control (a
// target edit the target, a brightness edit the brightness and the power), so
// a newer edit of a control replaces the older one: a device keeps one edit
// per control, in the order the controls were last used.
class OutstandingEdits
{
public:
    enum class Control {
        Power,
        Brightness,
        WhiteTemperature,
        Color,
        Effect,
        ClimateMode,
        ClimateFan,
        ClimateTarget,
    };

    // An intent's optimistic edit of its device.
    struct Edit {
        Control control;
        std::function<void(HADeviceItem &)> apply;
    };

    // The newest edit of the device.
    void add(const QString &id, Edit edit);
    // The device's commands have settled: its edits go.
    void drop(const QString &id) { m_edits.remove(id); }
    [[nodiscard]] bool isEmpty() const { return m_edits.isEmpty(); }
    [[nodiscard]] bool contains(const QString &id) const { return m_edits.contains(id); }

    // The reported state of device `id` with every edit of it made over it.
    [[nodiscard]] HADeviceItem over(const QString &id, HADeviceItem reported) const;
    // The same with only the device's newest edit.
    [[nodiscard]] HADeviceItem newestOver(const QString &id, HADeviceItem reported) const;

private:
    QHash<QString, QList<Edit>> m_edits; // oldest first
};
