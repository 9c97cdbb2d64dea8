// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

#include <functional>

// A confirm-or-cancel question the popover shows as a dialog. `action` runs
// only when the user confirms; it is built by whoever asks and checks itself
// whether it still applies (the session may have changed meanwhile).
struct ConfirmationRequest {
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString confirmTitle MEMBER confirmTitle CONSTANT)
    Q_PROPERTY(bool isDestructive MEMBER isDestructive CONSTANT)

public:
    QUuid id{};
    QString title{};
    QString message{};
    QString confirmTitle{}; // the confirming button's text
    std::function<void()> action{};
    // Confirming cannot be taken back (a door opens, every light goes off, a
    // command runs again): the dialog then starts on "Cancel".
    bool isDestructive = false;
};

Q_DECLARE_METATYPE(ConfirmationRequest)
