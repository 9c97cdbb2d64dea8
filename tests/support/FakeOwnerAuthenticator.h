// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/auth/OwnerAuthenticator.h"

#include <QList>
#include <QObject>

#include <optional>

// An owner authenticator the test answers. By default every prompt stays
// open until answer(); setAutoAnswer() answers each on the next turn of the
// event loop instead.
class FakeOwnerAuthenticator : public QObject, public OwnerAuthenticator
{
    Q_OBJECT

public:
    using QObject::QObject;

    void authenticate(const OwnerAuthRequest &request, Answer answer) override;

    void setAutoAnswer(std::optional<Result> result) { m_autoAnswer = result; }
    // Every request received, oldest first.
    [[nodiscard]] const QList<OwnerAuthRequest> &requests() const { return m_requests; }
    // Prompts still open.
    [[nodiscard]] int openCount() const { return int(m_open.size()); }
    // Answers the open prompt at `index` (oldest first) now, as the owner.
    void answer(Result result, int index = 0);

private:
    QList<OwnerAuthRequest> m_requests;
    QList<Answer> m_open;
    std::optional<Result> m_autoAnswer;
};
