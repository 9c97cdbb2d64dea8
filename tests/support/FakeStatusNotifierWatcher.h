// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

// A StatusNotifierWatcher on the session bus, on a connection of its own so
// that it talks to the item under test over the bus like a desktop's tray
// host does. It records the items that register, reports a host when told
// to, and reads items back through asynchronous calls that keep the event
// loop turning (the item answers from the same thread). Like the watchers of
// some desktops, it lists an item once for every registration it receives.
class FakeStatusNotifierWatcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit FakeStatusNotifierWatcher(bool hostRegistered = true, QObject *parent = nullptr);
    ~FakeStatusNotifierWatcher() override;

    // Connects and takes the well-known name. False when either fails.
    bool start();
    // Gives the name up, as a tray host that quits.
    void stop();

    [[nodiscard]] QDBusConnection connection() const { return m_connection; }
    [[nodiscard]] QStringList registeredItems() const { return m_items; }
    [[nodiscard]] bool isHostRegistered() const { return m_hostRegistered; }
    [[nodiscard]] int protocolVersion() const { return 0; }
    // The unique bus name of the connection that registered the last item.
    [[nodiscard]] QString lastItemOwner() const { return m_lastOwner; }

    // Announces a host appearing (or going).
    void setHostRegistered(bool registered);
    // Takes the name and announces its host in the same moment, as a
    // desktop's panel does when it starts.
    bool startWithHost();

    // Sends `message` and waits up to `timeoutMs` (negative: TestWait::limit())
    // for the reply, turning the event loop meanwhile.
    QDBusMessage call(const QDBusMessage &message, int timeoutMs = -1);
    // One property of the last registered item's object.
    QVariant itemProperty(const QString &name);
    // Calls a method of the last registered item.
    QDBusMessage callItem(const QString &path, const QString &interface, const QString &method,
                          const QVariantList &arguments = {});

public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &service);
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString &service);

Q_SIGNALS:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString &service);
    Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString &service);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();
    Q_SCRIPTABLE void StatusNotifierHostUnregistered();

private:
    QString m_connectionName;
    QDBusConnection m_connection;
    QStringList m_items;
    QString m_lastOwner;
    bool m_hostRegistered;
    bool m_owned = false;
};
