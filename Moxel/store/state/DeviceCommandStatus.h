// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>

// Where the last command of one device stands, as its card and detail screen
// show it. No status at all means no command activity.
class DeviceCommandStatus
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    enum class Kind {
        Failed, // the last command failed; `message` says why
        Sending, // pending, queued or on its way to the server
        AwaitingConfirmation, // accepted; waiting for a state that matches
    };
    Q_ENUM(Kind)

    DeviceCommandStatus() = default; // sending

    [[nodiscard]] static DeviceCommandStatus sending() { return DeviceCommandStatus(Kind::Sending, {}); }
    [[nodiscard]] static DeviceCommandStatus awaitingConfirmation()
    {
        return DeviceCommandStatus(Kind::AwaitingConfirmation, {});
    }
    [[nodiscard]] static DeviceCommandStatus failed(const QString &message)
    {
        return DeviceCommandStatus(Kind::Failed, message);
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The failure's message; empty for the other kinds.
    [[nodiscard]] QString message() const { return m_message; }
    // "Sending…", "Awaiting confirmation…" or the failure message, in the
    // current language.
    [[nodiscard]] QString label() const;

    friend bool operator==(const DeviceCommandStatus &, const DeviceCommandStatus &) = default;

private:
    DeviceCommandStatus(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) { }

    Kind m_kind = Kind::Sending;
    QString m_message;
};

Q_DECLARE_METATYPE(DeviceCommandStatus)
