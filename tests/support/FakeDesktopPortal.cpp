// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeDesktopPortal.h"

using namespace Qt::StringLiterals;

namespace {

// Answers D-Bus reads of desktop settings from a table the test fills, and signals changes to that
// table. Both read slots go through answer(), which looks up "group/key" and then replies at once,
// replies with an error, or parks the call in m_held until release() sends it.
const QString service = u"org.freedesktop.portal.Desktop"_s;
const QString path = u"/org/freedesktop/portal/desktop"_s;
const QString interface = u"org.freedesktop.portal.Settings"_s;

// Every portal of the process on a connection of a name of its own.
QString nextConnectionName()
{
    // connectToBus() hands back the existing connection for a name already in use, so a repeated
    // number would make two portals share one.
    static int serial = 0;
    return u"fake-desktop-portal-%1"_s.arg(++serial);
}

} // namespace

FakeDesktopPortal::FakeDesktopPortal()
    : m_connectionName(nextConnectionName()),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName))
{
    // The object goes up before the name, so a client that sees the name appear can already call
    // it.
    m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    m_bus.registerService(service);
}

FakeDesktopPortal::~FakeDesktopPortal()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void FakeDesktopPortal::change(const QString &group, const QString &key, const QVariant &value)
{
    // Stored before the signal goes out, so a client that reads back on SettingChanged gets the
    // new value.
    values.insert(group + u'/' + key, value);
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, u"SettingChanged"_s);
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    m_bus.send(signal);
}

void FakeDesktopPortal::changeColorScheme(uint scheme)
{
    change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QVariant::fromValue(scheme));
}

void FakeDesktopPortal::release()
{
    // Leaves holdReplies as it is: reads that arrive later are still held while it is set.
    for (const auto &[message, reply] : std::as_const(m_held))
        m_bus.send(message.createReply(reply));
    m_held.clear();
}

QDBusVariant FakeDesktopPortal::ReadOne(const QString &group, const QString &key)
{
    if (!hasReadOne) {
        sendErrorReply(QDBusError::UnknownMethod, u"No such method"_s);
        return {};
    }
    return answer(group, key, false);
}

QDBusVariant FakeDesktopPortal::Read(const QString &group, const QString &key)
{
    return answer(group, key, true);
}

// Read() wraps the value in a second variant, as portals before ReadOne did.
QDBusVariant FakeDesktopPortal::answer(const QString &group, const QString &key, bool wrapTwice)
{
    const auto it = values.constFind(group + u'/' + key);
    if (it == values.constEnd()) {
        sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
        return {};
    }
    QVariant value = *it;
    if (wrapTwice)
        value = QVariant::fromValue(QDBusVariant(value));
    // The lookup is already done, so a held reply carries the value from the time of the call,
    // even if change() runs before release(). Errors are not held.
    if (holdReplies) {
        // Stops QtDBus from replying with the empty variant returned below.
        setDelayedReply(true);
        m_held.append({message(), QVariant::fromValue(QDBusVariant(value))});
        return {};
    }
    return QDBusVariant(value);
}
