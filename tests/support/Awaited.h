// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TestWait.h"

#include <QTest>

#include <functional>
#include <memory>
#include <vector>

// Collects what an asynchronous callback receives, for tests that wait on it.
// Copies share one record, so the callback may outlive the test's own copy.
template <typename R> class Awaited
{
public:
    [[nodiscard]] std::function<void(R)> callback() const
    {
        return [state = m_state](R result) { state->results.push_back(std::move(result)); };
    }
    // Runs the event loop until the first result came (or TestWait::limit() passed).
    [[nodiscard]] bool wait() const
    {
        return QTest::qWaitFor([this] { return !m_state->results.empty(); }, TestWait::ms());
    }
    [[nodiscard]] bool arrived() const { return !m_state->results.empty(); }
    [[nodiscard]] int count() const { return int(m_state->results.size()); }
    [[nodiscard]] const R &result() const { return m_state->results.front(); }

private:
    struct State {
        std::vector<R> results;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Lets every posted event and queued call run a few times over, so that a
// report that should not come has had every chance to.
void settle();
