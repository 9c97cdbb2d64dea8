// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

// Runs an engine's asynchronous object creation (incubators, asynchronous
// loaders, views' delegates) a few milliseconds at a time, on turns of the
// event loop of their own, whether or not a window of the engine is shown:
// what is built ahead of its first showing never holds the loop longer than
// a slice, and input, timers and the tray get their turns in between.
class SlicedIncubation final : public QObject, public QQmlIncubationController
{
    Q_OBJECT

public:
    // The work done in one turn; a single object may take longer.
    static constexpr int sliceMs = 5;

    explicit SlicedIncubation(QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void runSlice();

    QTimer m_turn;
};
