// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>

// The XDG desktop portal's Settings interface (org.freedesktop.portal.Settings
// at org.freedesktop.portal.Desktop) with values the test sets, on the session
// bus the test runs on. It answers on a connection of its own, as a real
// portal is another process, and holds the portal's name while it lives.
// A setting it has no value for is not found, as with a real portal.
class FakeDesktopPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    FakeDesktopPortal();
    ~FakeDesktopPortal() override;
    FakeDesktopPortal(const FakeDesktopPortal &) = delete;
    FakeDesktopPortal &operator=(const FakeDesktopPortal &) = delete;

    QHash<QString, QVariant> values; // "group/key" -> value
    bool hasReadOne = true; // false: an old portal with Read() only
    bool holdReplies = false; // keep replies until release()

    // Sets a value and announces it, as the portal does when the desktop's
    // setting changes.
    void change(const QString &group, const QString &key, const QVariant &value);
    // The appearance's "color-scheme": 0 no preference, 1 dark, 2 light.
    void changeColorScheme(uint scheme);

    [[nodiscard]] qsizetype heldReplies() const { return m_held.size(); }
    // Sends the replies kept while holdReplies was set.
    void release();

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key);
    QDBusVariant Read(const QString &group, const QString &key);

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QDBusVariant answer(const QString &group, const QString &key, bool wrapTwice);

    QString m_connectionName;
    QDBusConnection m_bus;
    QList<std::pair<QDBusMessage, QVariant>> m_held;
};
