// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/auth/PasswordPrompt.h"

#include <QList>
#include <QObject>

#include <optional>

// The in-app password prompt as a test drives it: each prompt is answered on
// the next turn of the event loop with the text set by type(), or cancelled
// after cancelEach(), or held open after holdEach() until answerHeld().
class FakePasswordPrompt : public QObject, public PasswordPrompt
{
    Q_OBJECT

public:
    using QObject::QObject;

    void askPassword(const PasswordPromptRequest &request, Answer answer) override;

    void type(const QString &password);
    void cancelEach();
    void holdEach();
    // Answers the oldest held prompt: a typed text, or nothing to cancel.
    void answerHeld(std::optional<QString> password);

    [[nodiscard]] const QList<PasswordPromptRequest> &requests() const { return m_requests; }
    [[nodiscard]] int heldCount() const { return int(m_held.size()); }

private:
    enum class Mode { Type, Cancel, Hold };

    Mode m_mode = Mode::Hold;
    QString m_password;
    QList<PasswordPromptRequest> m_requests;
    QList<Answer> m_held;
};
