// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/tray/ContextMenuEntry.h"
#include "shell/tray/DBusTrayTypes.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

// The tray item's context menu published over com.canonical.dbusmenu, for
// StatusNotifierItem hosts, which draw the menu themselves. The entries come
// from a provider and are rebuilt every time a host is about to show the menu
// (and whenever the shell says the state behind them changed); hosts hear
// of a changed layout through LayoutUpdated.
//
// Item ids: 0 is the root, entry i of the list is i + 1.
// The Q_PROPERTYs below are D-Bus properties, read by QtDBus on every Get;
// the protocol's own signals announce their changes, so they have no NOTIFY.
// clazy:excludeall=qproperty-without-notify
class DBusMenuExporter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    using Provider = std::function<QList<ContextMenuEntry>()>;

    explicit DBusMenuExporter(Provider provider, QObject *parent = nullptr);

    // Publishes the menu at `path`. False when the path is taken or the bus
    // is not connected.
    bool registerOn(QDBusConnection bus, const QString &path);

    // Rebuilds the entries; announces a new revision when they changed.
    // Returns whether they did.
    bool refresh();
    [[nodiscard]] uint revision() const { return m_revision; }
    [[nodiscard]] const QList<ContextMenuEntry> &entries() const { return m_entries; }

    [[nodiscard]] uint version() const { return 3; }
    [[nodiscard]] QString textDirection() const;
    [[nodiscard]] QString status() const { return QStringLiteral("normal"); }
    [[nodiscard]] QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                DBusMenuLayoutItem &layout);
    Q_SCRIPTABLE DBusMenuItemPropertiesList GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString &name);
    Q_SCRIPTABLE void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const DBusMenuEventList &events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

Q_SIGNALS:
    Q_SCRIPTABLE void ItemsPropertiesUpdated(const DBusMenuItemPropertiesList &updatedProps,
                                             const DBusMenuItemPropertyNamesList &removedProps);
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemActivationRequested(int id, uint timestamp);

    // A host clicked an enabled entry; delivered after the call returned.
    void actionTriggered(ContextMenuEntry::Action action);

private:
    [[nodiscard]] QVariantMap properties(int id, const QStringList &names) const;
    [[nodiscard]] bool isKnownId(int id) const { return id >= 0 && id <= m_entries.size(); }

    Provider m_provider;
    QList<ContextMenuEntry> m_entries;
    uint m_revision = 1;
};
