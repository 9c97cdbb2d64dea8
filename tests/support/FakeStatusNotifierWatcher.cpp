// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeStatusNotifierWatcher.h"

#include "TestWait.h"

#include <QCoreApplication>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString watcherName = u"org.kde.StatusNotifierWatcher"_s;
const QString watcherPath = u"/StatusNotifierWatcher"_s;
int s_instances = 0;

} // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(bool hostRegistered, QObject *parent)
    : QObject(parent), m_connectionName(u"moxel-fake-watcher-%1"_s.arg(++s_instances)),
      m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)),
      m_hostRegistered(hostRegistered)
{
    m_connection.registerObject(watcherPath, this,
                                QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
                                    QDBusConnection::ExportAllProperties);
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    stop();
    m_connection.unregisterObject(watcherPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool FakeStatusNotifierWatcher::start()
{
    m_owned = m_connection.isConnected() && m_connection.registerService(watcherName);
    return m_owned;
}

bool FakeStatusNotifierWatcher::startWithHost()
{
    if (!start())
        return false;
    setHostRegistered(true);
    return true;
}

void FakeStatusNotifierWatcher::stop()
{
    if (m_owned)
        m_connection.unregisterService(watcherName);
    m_owned = false;
    m_items.clear();
}

void FakeStatusNotifierWatcher::setHostRegistered(bool registered)
{
    m_hostRegistered = registered;
    if (registered)
        Q_EMIT StatusNotifierHostRegistered();
    else
        Q_EMIT StatusNotifierHostUnregistered();
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString &service)
{
    m_lastOwner = message().service();
    // Listed once for every call, as some desktops' watchers do.
    m_items.append(service);
    Q_EMIT StatusNotifierItemRegistered(service);
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierHost(const QString &)
{
    setHostRegistered(true);
}

QDBusMessage FakeStatusNotifierWatcher::call(const QDBusMessage &message, int timeoutMs)
{
    if (timeoutMs < 0)
        timeoutMs = TestWait::ms();
    QDBusPendingCall pending = m_connection.asyncCall(message, timeoutMs);
    const QDeadlineTimer deadline(timeoutMs + 1000);
    while (!pending.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pending.reply();
}

QVariant FakeStatusNotifierWatcher::itemProperty(const QString &name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(m_lastOwner, u"/StatusNotifierItem"_s,
                                                      u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << u"org.kde.StatusNotifierItem"_s << name;
    const QDBusMessage reply = call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QDBusMessage FakeStatusNotifierWatcher::callItem(const QString &path, const QString &interface, const QString &method,
                                                 const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_lastOwner, path, interface, method);
    message.setArguments(arguments);
    return call(message);
}
