// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QMap>
#include <QVariantMap>

// polkit's authority (org.freedesktop.PolicyKit1 at
// /org/freedesktop/PolicyKit1/Authority) on a bus of the test's own, on a
// connection of its own so that calls to it really cross the bus. It lists
// the actions the test sets, records each CheckAuthorization and
// CancelCheckAuthorization, and answers checks as the test says.
class FakePolkitAuthority : public QDBusVirtualObject
{
    Q_OBJECT

public:
    enum class Reply {
        Authorized, // (true, false, {})
        NotAuthorized, // (false, false, {})
        Challenge, // (false, true, {}): polkit found no agent to ask with
        Dismissed, // (false, false, {"polkit.dismissed": "true"})
        Error, // the error set with setError()
        Malformed, // a text where the (bba{ss}) result belongs
        Hold, // no answer until the check is cancelled or answerHeld()
    };

    struct Action {
        QString id;
        QMap<QString, QString> annotations;
    };

    struct Check {
        QString signature; // of the whole call
        QString subjectKind;
        QVariantMap subject;
        QString actionId;
        QMap<QString, QString> details;
        quint32 flags = 0;
        QString cancellationId;
    };

    explicit FakePolkitAuthority(QObject *parent = nullptr);
    ~FakePolkitAuthority() override;

    // Connects to the session bus (the wrapper's private one) and takes the
    // name. False when that fails.
    [[nodiscard]] bool start();

    void setActions(QList<Action> actions) { m_actions = std::move(actions); }
    void setReply(Reply reply) { m_reply = reply; }
    void setError(const QString &name, const QString &message);
    // Answers the oldest held check.
    void answerHeld(Reply reply);

    [[nodiscard]] const QList<Check> &checks() const { return m_checks; }
    [[nodiscard]] const QStringList &cancellations() const { return m_cancellations; }
    [[nodiscard]] int listings() const { return m_listings; }
    [[nodiscard]] int heldCount() const { return int(m_held.size()); }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

Q_SIGNALS:
    void checkReceived();
    void cancellationReceived();

private:
    struct Held {
        QDBusMessage call;
        QString cancellationId;
    };

    void listActions(const QDBusMessage &message);
    void check(const QDBusMessage &message);
    void cancel(const QDBusMessage &message);
    void reply(const QDBusMessage &call, Reply reply);

    QString m_connectionName;
    QDBusConnection m_connection{QString()};
    QList<Action> m_actions;
    Reply m_reply = Reply::Authorized;
    QString m_errorName;
    QString m_errorMessage;
    QList<Check> m_checks;
    QStringList m_cancellations;
    QList<Held> m_held;
    int m_listings = 0;
};
