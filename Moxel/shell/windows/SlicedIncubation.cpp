// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/windows/SlicedIncubation.h"

SlicedIncubation::SlicedIncubation(QObject *parent) : QObject(parent)
{
    // A zero timer comes round once per pass of the loop, after the events
    // that were waiting.
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &SlicedIncubation::runSlice);
}

void SlicedIncubation::incubatingObjectCountChanged(int count)
{
    if (count > 0 && !m_turn.isActive())
        m_turn.start();
}

void SlicedIncubation::runSlice()
{
    incubateFor(sliceMs);
    if (incubatingObjectCount() > 0)
        m_turn.start();
}
