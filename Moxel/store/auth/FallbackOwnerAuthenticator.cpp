// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/auth/FallbackOwnerAuthenticator.h"

#include "store/auth/PamOwnerAuthenticator.h"
#include "store/auth/PolkitOwnerAuthenticator.h"

#include <QDBusConnection>
#include <QTimer>

// Walks a chain of authenticators by index, starting at 0. CannotEvaluate moves on to the next
// one, another result goes straight to the caller, and passing the end answers CannotEvaluate.
// Answers arrive on later turns of the event loop, so the callbacks watch m_lifetime to notice
// destruction in between.
FallbackOwnerAuthenticator::FallbackOwnerAuthenticator(std::vector<std::unique_ptr<OwnerAuthenticator>> chain)
    : m_chain(std::move(chain))
{ }

std::unique_ptr<FallbackOwnerAuthenticator> FallbackOwnerAuthenticator::forThisSystem(PasswordPrompt *prompt)
{
    std::vector<std::unique_ptr<OwnerAuthenticator>> chain;
    chain.push_back(std::make_unique<PolkitOwnerAuthenticator>(QDBusConnection::systemBus()));
    chain.push_back(std::make_unique<PamOwnerAuthenticator>(prompt));
    return std::make_unique<FallbackOwnerAuthenticator>(std::move(chain));
}

void FallbackOwnerAuthenticator::authenticate(const OwnerAuthRequest &request, Answer answer)
{
    ask(0, request, std::move(answer));
}

void FallbackOwnerAuthenticator::ask(size_t index, const OwnerAuthRequest &request, Answer answer)
{
    // An empty chain ends here at once, with index 0.
    if (index >= m_chain.size()) {
        // Later, as every answer comes: never inside authenticate(). This is
        // no QObject to be the timer's context; the weak lifetime drops the
        // answer once the authenticator is gone.
        auto later = [lifetime = std::weak_ptr<int>(m_lifetime), answer = std::move(answer)] {
            if (!lifetime.expired())
                answer(Result::CannotEvaluate);
        };
        QTimer::singleShot(0, std::move(later)); // clazy:exclude=connect-3arg-lambda
        return;
    }
    // The request is captured by copy, because the caller's object may be gone when the result
    // arrives.
    m_chain[index]->authenticate(
        request, [this, lifetime = std::weak_ptr<int>(m_lifetime), index, request, answer](Result result) {
            if (lifetime.expired())
                return;
            // Failed and Cancelled end the walk, so a wrong password is not followed by a second
            // kind of prompt.
            if (result == Result::CannotEvaluate)
                ask(index + 1, request, answer);
            else
                answer(result);
        });
}
