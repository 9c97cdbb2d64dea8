// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/auth/OwnerAuthenticator.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

class Password;
class PasswordPrompt;

// Owner authentication by the account password: the in-app prompt asks for
// it and PAM checks it for the user running Moxel, on a worker thread. Used
// where polkit offers no dialog for Moxel's action.
class PamOwnerAuthenticator : public QObject, public OwnerAuthenticator
{
    Q_OBJECT

public:
    struct Options {
        // Moxel's own PAM service, read from `confDir` when that folder holds
        // it, else from the system's PAM folders when they hold it.
        QString service = QStringLiteral("moxel");
        QString confDir{}; // empty: only the system's folders
        // The system service used when Moxel's own is installed nowhere.
        QString fallbackService = QStringLiteral("login");
    };

    // Which PAM service file a check reads: `confDir` empty means the
    // system's folders.
    struct ServiceChoice {
        QString service;
        QString confDir;

        friend bool operator==(const ServiceChoice &, const ServiceChoice &) = default;
    };

    // `prompt` may be null (no user interface to ask with): every request
    // then answers CannotEvaluate. It must outlive this object.
    explicit PamOwnerAuthenticator(PasswordPrompt *prompt, QObject *parent = nullptr);
    PamOwnerAuthenticator(PasswordPrompt *prompt, Options options, QObject *parent = nullptr);
    ~PamOwnerAuthenticator() override;

    void authenticate(const OwnerAuthRequest &request, Answer answer) override;

    [[nodiscard]] const Options &options() const { return m_options; }
    // Reads the file system: call it off the main thread.
    [[nodiscard]] static ServiceChoice chooseService(const Options &options);
    // One PAM conversation for `user` that answers the password prompt with
    // `password`. Blocks (PAM may wait seconds after a wrong password): call
    // it off the main thread.
    [[nodiscard]] static Result checkPassword(const ServiceChoice &service, const QString &user,
                                              const Password &password);

private:
    void check(const QString &user, Password password, Answer answer);
    void answerLater(Answer answer, Result result);

    PasswordPrompt *m_prompt;
    Options m_options;
    // Destroyed before the QObject children (the result watchers), so it
    // waits for a check in flight whose answer then goes nowhere.
    QThreadPool m_workers;
};
