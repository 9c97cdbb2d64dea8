// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakePolkitAuthority.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>

using namespace Qt::StringLiterals;

namespace {

const QString authorityPath = u"/org/freedesktop/PolicyKit1/Authority"_s;
const QString authorityInterface = u"org.freedesktop.PolicyKit1.Authority"_s;

// One entry of EnumerateActions: (ssssssuuua{ss}).
struct ActionDescription {
    QString id{};
    QString description{};
    QString message{};
    QString vendor{};
    QString vendorUrl{};
    QString icon{};
    quint32 allowAny = 0;
    quint32 allowInactive = 0;
    quint32 allowActive = 0;
    QMap<QString, QString> annotations{};
};

} // namespace

Q_DECLARE_METATYPE(ActionDescription)

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const ActionDescription &action)
{
    argument.beginStructure();
    argument << action.id << action.description << action.message << action.vendor << action.vendorUrl << action.icon
             << action.allowAny << action.allowInactive << action.allowActive << action.annotations;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ActionDescription &action)
{
    argument.beginStructure();
    argument >> action.id >> action.description >> action.message >> action.vendor >> action.vendorUrl >> action.icon >>
        action.allowAny >> action.allowInactive >> action.allowActive >> action.annotations;
    argument.endStructure();
    return argument;
}

int nextConnection = 0;

} // namespace

FakePolkitAuthority::FakePolkitAuthority(QObject *parent) : QDBusVirtualObject(parent)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<ActionDescription>();
    qDBusRegisterMetaType<QList<ActionDescription>>();
}

FakePolkitAuthority::~FakePolkitAuthority()
{
    if (!m_connectionName.isEmpty()) {
        m_connection.unregisterObject(authorityPath);
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
}

bool FakePolkitAuthority::start()
{
    m_connectionName = u"fake-polkit-%1"_s.arg(++nextConnection);
    m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    return m_connection.isConnected() &&
           m_connection.registerVirtualObject(authorityPath, this, QDBusConnection::SingleNode) &&
           m_connection.registerService(u"org.freedesktop.PolicyKit1"_s);
}

void FakePolkitAuthority::setError(const QString &name, const QString &message)
{
    m_reply = Reply::Error;
    m_errorName = name;
    m_errorMessage = message;
}

void FakePolkitAuthority::answerHeld(Reply answer)
{
    Q_ASSERT(!m_held.isEmpty());
    reply(m_held.takeFirst().call, answer);
}

QString FakePolkitAuthority::introspect(const QString &) const
{
    return uR"xml(<interface name="org.freedesktop.PolicyKit1.Authority">
  <method name="EnumerateActions">
    <arg name="locale" type="s" direction="in"/>
    <arg name="action_descriptions" type="a(ssssssuuua{ss})" direction="out"/>
  </method>
  <method name="CheckAuthorization">
    <arg name="subject" type="(sa{sv})" direction="in"/>
    <arg name="action_id" type="s" direction="in"/>
    <arg name="details" type="a{ss}" direction="in"/>
    <arg name="flags" type="u" direction="in"/>
    <arg name="cancellation_id" type="s" direction="in"/>
    <arg name="result" type="(bba{ss})" direction="out"/>
  </method>
  <method name="CancelCheckAuthorization">
    <arg name="cancellation_id" type="s" direction="in"/>
  </method>
</interface>
)xml"_s;
}

bool FakePolkitAuthority::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    if (message.interface() != authorityInterface)
        return false;
    message.setDelayedReply(true);
    if (message.member() == u"EnumerateActions"_s)
        listActions(message);
    else if (message.member() == u"CheckAuthorization"_s)
        check(message);
    else if (message.member() == u"CancelCheckAuthorization"_s)
        cancel(message);
    else
        m_connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    return true;
}

void FakePolkitAuthority::listActions(const QDBusMessage &message)
{
    ++m_listings;
    QList<ActionDescription> list;
    for (const Action &action : std::as_const(m_actions)) {
        list.append(ActionDescription{.id = action.id,
                                      .description = u"Test action"_s,
                                      .message = u"Test message"_s,
                                      .vendor = u"Test"_s,
                                      .allowAny = 2,
                                      .allowInactive = 2,
                                      .allowActive = 2,
                                      .annotations = action.annotations});
    }
    m_connection.send(message.createReply(QVariant::fromValue(list)));
}

void FakePolkitAuthority::check(const QDBusMessage &message)
{
    Check check;
    check.signature = message.signature();
    const QVariantList arguments = message.arguments();
    if (arguments.size() == 5) {
        const auto subject = arguments.at(0).value<QDBusArgument>();
        subject.beginStructure();
        subject >> check.subjectKind >> check.subject;
        subject.endStructure();
        check.actionId = arguments.at(1).toString();
        arguments.at(2).value<QDBusArgument>() >> check.details;
        check.flags = arguments.at(3).toUInt();
        check.cancellationId = arguments.at(4).toString();
    }
    m_checks.append(check);
    if (m_reply == Reply::Hold)
        m_held.append(Held{message, check.cancellationId});
    else
        reply(message, m_reply);
    Q_EMIT checkReceived();
}

void FakePolkitAuthority::cancel(const QDBusMessage &message)
{
    const QString id = message.arguments().value(0).toString();
    m_cancellations.append(id);
    // polkit ends the cancelled check with an error, and the cancel call itself with nothing.
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (m_held.at(i).cancellationId == id) {
            m_connection.send(m_held.takeAt(i).call.createErrorReply(u"org.freedesktop.PolicyKit1.Error.Cancelled"_s,
                                                                     u"The authentication was cancelled"_s));
            break;
        }
    }
    m_connection.send(message.createReply());
    Q_EMIT cancellationReceived();
}

void FakePolkitAuthority::reply(const QDBusMessage &call, Reply answer)
{
    if (answer == Reply::Error) {
        m_connection.send(call.createErrorReply(m_errorName, m_errorMessage));
        return;
    }
    if (answer == Reply::Malformed) {
        m_connection.send(call.createReply(u"yes"_s));
        return;
    }
    bool authorized = false;
    bool challenge = false;
    QMap<QString, QString> details;
    switch (answer) {
    case Reply::Authorized:
        authorized = true;
        break;
    case Reply::Challenge:
        challenge = true;
        break;
    case Reply::Dismissed:
        details.insert(u"polkit.dismissed"_s, u"true"_s);
        break;
    default:
        break;
    }
    QDBusArgument result;
    result.beginStructure();
    result << authorized << challenge << details;
    result.endStructure();
    m_connection.send(call.createReply(QVariant::fromValue(result)));
}
