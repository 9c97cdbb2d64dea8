// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StagingCheckHold.h"

#include "TestWait.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <atomic>

struct StagingCheckHold::State {
    AppUpdater::Check check;
    std::atomic<bool> held{false};
    QMutex mutex;
    QWaitCondition released;
    bool isReleased = false;
};

StagingCheckHold::StagingCheckHold(AppUpdater &updater, AppUpdater::Check check) : m_state(std::make_shared<State>())
{
    m_state->check = check;
    // The observer keeps the state: it may outlive this hold in a run.
    updater.setCheckObserver([state = m_state](AppUpdater::Check starting) {
        if (starting != state->check)
            return;
        QMutexLocker lock(&state->mutex);
        state->held = true;
        if (!state->isReleased)
            state->released.wait(&state->mutex, QDeadlineTimer(TestWait::limit()));
    });
}

StagingCheckHold::~StagingCheckHold()
{
    release();
}

bool StagingCheckHold::waitUntilHeld()
{
    return QTest::qWaitFor([this] { return m_state->held.load(); }, TestWait::ms());
}

void StagingCheckHold::release()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->isReleased = true;
    m_state->released.wakeAll();
}
