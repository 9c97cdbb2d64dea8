// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/auth/OwnerAuthenticator.h"

#include <memory>
#include <vector>

class PasswordPrompt;

// Asks a list of authenticators in turn, for every request anew: the first
// one that can evaluate gives the answer; when none can, the answer is
// CannotEvaluate. So the choice follows the system as it is at each prompt
// (a policy installed or removed, an agent started) without a restart.
class FallbackOwnerAuthenticator : public OwnerAuthenticator
{
public:
    explicit FallbackOwnerAuthenticator(std::vector<std::unique_ptr<OwnerAuthenticator>> chain);

    // The product's chain: polkit on the system bus, then the in-app prompt
    // (`prompt`, may be null) checked with PAM.
    [[nodiscard]] static std::unique_ptr<FallbackOwnerAuthenticator> forThisSystem(PasswordPrompt *prompt);

    void authenticate(const OwnerAuthRequest &request, Answer answer) override;

private:
    void ask(size_t index, const OwnerAuthRequest &request, Answer answer);

    std::vector<std::unique_ptr<OwnerAuthenticator>> m_chain;
    // Watched by each request, so that nothing answers once the chain is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
