// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeOwnerAuthenticator.h"

#include <QTimer>

void FakeOwnerAuthenticator::authenticate(const OwnerAuthRequest &request, Answer answer)
{
    m_requests.append(request);
    if (m_autoAnswer) {
        QTimer::singleShot(0, this, [answer = std::move(answer), result = *m_autoAnswer] { answer(result); });
        return;
    }
    m_open.append(std::move(answer));
}

void FakeOwnerAuthenticator::answer(Result result, int index)
{
    Q_ASSERT(index >= 0 && index < m_open.size());
    const Answer answer = m_open.takeAt(index);
    answer(result);
}
