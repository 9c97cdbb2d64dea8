// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>

// A handle on one asynchronous client operation. cancel() aborts it; its
// callback then still comes, once, with `cancelled` (a connection test with
// `unreachable`). Copies share the operation. A default-constructed handle
// refers to nothing; cancelling it, or an operation whose result was already
// delivered, does nothing. Main thread only.
class HARequestHandle
{
public:
    HARequestHandle() = default;
    explicit HARequestHandle(std::function<void()> cancel)
        : m_cancel(std::make_shared<std::function<void()>>(std::move(cancel)))
    { }

    void cancel() const
    {
        if (m_cancel && *m_cancel) {
            // Once only, even when called again from inside the cancellation.
            const auto cancel = std::exchange(*m_cancel, nullptr);
            cancel();
        }
    }

    [[nodiscard]] bool isNull() const { return !m_cancel; }

private:
    std::shared_ptr<std::function<void()>> m_cancel;
};
