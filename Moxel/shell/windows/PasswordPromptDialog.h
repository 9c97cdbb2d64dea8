// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/auth/PasswordPrompt.h"

#include <QObject>

#include <memory>
#include <optional>

class QQmlEngine;
class QQuickItem;
class QmlHostWindow;

// The in-app password prompt: a modal dialog window with the reason, the
// account's name, a hidden password field, OK and the request's cancel
// button. Return in the field or OK answers with the typed password; the
// cancel button, Escape and closing the window answer with nothing. The
// field is emptied after every answer, and the typed text goes straight into
// a Password. Main thread only.
//
// One request is shown at a time. A request that arrives while another is
// open replaces it: the older one is answered with nothing (on a later turn
// of the event loop) and the field is emptied, so whatever was typed for one
// request can never be sent for another, and the window always names the
// action the password would authorize.
//
// Nothing is built until the first request; the window then comes with a QML
// engine of its own, kept for the requests that follow.
class PasswordPromptDialog : public QObject, public PasswordPrompt
{
    Q_OBJECT

public:
    explicit PasswordPromptDialog(QObject *parent = nullptr);
    // An open request is answered with nothing.
    ~PasswordPromptDialog() override;

    void askPassword(const PasswordPromptRequest &request, Answer answer) override;

    [[nodiscard]] bool isOpen() const { return m_answer != nullptr; }
    // The request on screen, if any.
    [[nodiscard]] const std::optional<PasswordPromptRequest> &shownRequest() const { return m_request; }
    // Null until the first request.
    [[nodiscard]] QmlHostWindow *window() const { return m_window.get(); }

    // "Authentication — Moxel" in the current language.
    [[nodiscard]] static QString windowTitle();

public Q_SLOTS:
    // What OK and Cancel do. submit() answers with the field's text and does
    // nothing while the field is empty; cancel() answers with nothing. Both
    // do nothing when no request is open.
    void submit();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] bool ensureWindow();
    void present();
    void fitToContent();
    [[nodiscard]] QQuickItem *passwordField() const;
    // Takes the field's text out and leaves it empty.
    [[nodiscard]] QString takeFieldText();
    void clearField();
    // Closes the request on screen and answers it with `password`.
    void finish(std::optional<Password> password);

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QmlHostWindow> m_window;
    std::optional<PasswordPromptRequest> m_request;
    Answer m_answer;
};
