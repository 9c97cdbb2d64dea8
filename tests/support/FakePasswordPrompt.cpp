// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakePasswordPrompt.h"

#include <QTimer>

namespace {

std::optional<Password> typed(std::optional<QString> text)
{
    if (!text)
        return std::nullopt;
    return Password::fromText(*text);
}

} // namespace

void FakePasswordPrompt::askPassword(const PasswordPromptRequest &request, Answer answer)
{
    m_requests.append(request);
    switch (m_mode) {
    case Mode::Hold:
        m_held.append(std::move(answer));
        break;
    case Mode::Type:
        QTimer::singleShot(0, this, [answer = std::move(answer), text = m_password] { answer(typed(text)); });
        break;
    case Mode::Cancel:
        QTimer::singleShot(0, this, [answer = std::move(answer)] { answer(std::nullopt); });
        break;
    }
}

void FakePasswordPrompt::type(const QString &password)
{
    m_mode = Mode::Type;
    m_password = password;
}

void FakePasswordPrompt::cancelEach()
{
    m_mode = Mode::Cancel;
}

void FakePasswordPrompt::holdEach()
{
    m_mode = Mode::Hold;
}

void FakePasswordPrompt::answerHeld(std::optional<QString> password)
{
    Q_ASSERT(!m_held.isEmpty());
    const Answer answer = m_held.takeFirst();
    answer(typed(std::move(password)));
}
