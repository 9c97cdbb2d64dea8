// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/DBusMenuExporter.h"

#include <QGuiApplication>
#include <QMetaObject>

using namespace Qt::Literals::StringLiterals;

namespace {

// dbusmenu reads an underscore as a mnemonic marker; a literal one is doubled.
QString menuLabel(const QString &text)
{
    // Works on a copy because replace() edits in place: "a_b" goes out as "a__b".
    QString label = text;
    return label.replace(u'_', u"__"_s);
}

QString keyName(const QString &key)
{
    // A shortcut travels as key names, and the comma is the one key in this menu whose name
    // differs from its character; "q" passes through unchanged.
    if (key == u",")
        return u"comma"_s;
    return key;
}

QVariantMap filtered(const QVariantMap &all, const QStringList &names)
{
    // An empty list of names asks for every property, not for none.
    if (names.isEmpty())
        return all;
    QVariantMap kept;
    for (const QString &name : names) {
        // Names the item does not have are left out without an error, so a separator asked for
        // "label" yields an empty map.
        if (const auto found = all.constFind(name); found != all.cend())
            kept.insert(name, *found);
    }
    return kept;
}

} // namespace

// The provider is called during construction, so it must be usable by then, and m_provider must
// stay declared before m_entries.
DBusMenuExporter::DBusMenuExporter(Provider provider, QObject *parent)
    : QObject(parent), m_provider(std::move(provider)), m_entries(m_provider())
{
    registerDBusTrayTypes();
}

bool DBusMenuExporter::registerOn(QDBusConnection bus, const QString &path)
{
    // Only slots and signals marked Q_SCRIPTABLE are exported, which keeps actionTriggered inside
    // the process.
    return bus.isConnected() &&
           bus.registerObject(path, this,
                              QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
                                  QDBusConnection::ExportAllProperties);
}

bool DBusMenuExporter::refresh()
{
    QList<ContextMenuEntry> entries = m_provider();
    // Compares whole entries, so an unchanged menu costs hosts nothing. When a light goes on after
    // all were off, "Turn off all lights" becomes enabled and the revision goes from 1 to 2.
    if (entries == m_entries)
        return false;
    // Entries and revision are replaced before the signal, so a GetLayout that answers it sees the
    // new state. Parent 0 marks the whole menu as changed.
    m_entries = std::move(entries);
    ++m_revision;
    Q_EMIT LayoutUpdated(m_revision, 0);
    return true;
}

QString DBusMenuExporter::textDirection() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? u"rtl"_s : u"ltr"_s;
}

// Callers check the id with isKnownId() first: the root is handled on its own, and any other id
// indexes m_entries directly.
QVariantMap DBusMenuExporter::properties(int id, const QStringList &names) const
{
    QVariantMap all;
    if (id == 0) {
        all.insert(u"children-display"_s, u"submenu"_s);
        return filtered(all, names);
    }
    const ContextMenuEntry &entry = m_entries.at(id - 1);
    if (entry.isSeparator) {
        all.insert(u"type"_s, u"separator"_s);
        return filtered(all, names);
    }
    all.insert(u"label"_s, menuLabel(entry.label));
    all.insert(u"enabled"_s, entry.enabled);
    all.insert(u"visible"_s, true);
    if (!entry.shortcutKey.isEmpty()) {
        // A list of combinations, here a single one: "," becomes Control plus comma.
        const DBusMenuShortcut shortcut{{u"Control"_s, keyName(entry.shortcutKey)}};
        all.insert(u"shortcut"_s, QVariant::fromValue(shortcut));
    }
    return filtered(all, names);
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                 DBusMenuLayoutItem &layout)
{
    layout = {};
    // An unknown parent gets an empty item and the current revision instead of a D-Bus error.
    if (!isKnownId(parentId))
        return m_revision;
    layout.id = parentId;
    layout.properties = properties(parentId, propertyNames);
    // Depth 0 asks for the item alone. Any other value, negative ones included, adds the entries,
    // which have no children of their own, so 1 and -1 give the same layout.
    if (parentId == 0 && recursionDepth != 0) {
        for (int id = 1; id <= m_entries.size(); ++id)
            layout.children.append({id, properties(id, propertyNames), {}});
    }
    return m_revision;
}

DBusMenuItemPropertiesList DBusMenuExporter::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
{
    DBusMenuItemPropertiesList result;
    for (int id : ids) {
        // Ids outside the menu are skipped, so the answer can be shorter than the request.
        if (isKnownId(id))
            result.append({id, properties(id, propertyNames)});
    }
    return result;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString &name)
{
    // An invalid QVariant cannot be sent over D-Bus, so an unknown id, like an absent property
    // below, is answered with an empty string.
    if (!isKnownId(id))
        return QDBusVariant(QVariant(QString()));
    return QDBusVariant(properties(id, {name}).value(name, QString()));
}

void DBusMenuExporter::Event(int id, const QString &eventId, const QDBusVariant &, uint)
{
    // Only clicks count, and the root is not clickable. Item 3 is entry 2, "Turn off all lights".
    if (eventId != u"clicked" || id <= 0 || id > m_entries.size())
        return;
    // The host may hold an outdated layout, so the entry is checked again as it is now. Its action
    // is copied into the queued call, which a later refresh() therefore cannot alter.
    const ContextMenuEntry &entry = m_entries.at(id - 1);
    if (entry.isSeparator || !entry.enabled || entry.action == ContextMenuEntry::Action::None)
        return;
    // Acting inside the call could quit the application before the reply
    // leaves; act on the next turn of the loop instead.
    QMetaObject::invokeMethod(
        this, [this, action = entry.action] { Q_EMIT actionTriggered(action); }, Qt::QueuedConnection);
}

QList<int> DBusMenuExporter::EventGroup(const DBusMenuEventList &events)
{
    QList<int> unknown;
    for (const DBusMenuEvent &event : events) {
        // Only ids outside the menu are reported back; a click on a separator or disabled entry is
        // dropped silently by Event().
        if (isKnownId(event.id))
            Event(event.id, event.eventId, event.data, event.timestamp);
        else
            unknown.append(event.id);
    }
    return unknown;
}

bool DBusMenuExporter::AboutToShow(int id)
{
    // Only the root has a submenu to prepare. A true answer tells the host to fetch the layout
    // again, and refresh() has by then already emitted LayoutUpdated.
    if (id != 0)
        return false;
    return refresh();
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    idErrors.clear();
    QList<int> needUpdate;
    // If 0 is listed twice, the second pass normally finds the entries already fresh and adds
    // nothing.
    for (int id : ids) {
        if (!isKnownId(id))
            idErrors.append(id);
        else if (AboutToShow(id))
            needUpdate.append(id);
    }
    return needUpdate;
}
