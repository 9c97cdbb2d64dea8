// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/DBusTrayTypes.h"

#include <QDBusMetaType>

// Carries the tray's structured values across D-Bus: one function registers the types, and a pair
// of stream operators per structure writes and reads its fields. The order of the fields in an
// operator is the wire format, so the writer, the reader and the signature noted in the header
// must change together. Lists need no operators here, since QtDBus streams them element by element
// through these. Registration has to come first, because QtDBus finds the operators through its
// type registry.
void registerDBusTrayTypes()
{
    // The initializer of a local static runs once, even with several threads calling, so later
    // calls cost only a check.
    static const bool registered = [] {
        qDBusRegisterMetaType<SniIconPixmap>();
        qDBusRegisterMetaType<SniIconPixmapList>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
        qDBusRegisterMetaType<DBusMenuItemPropertyNames>();
        qDBusRegisterMetaType<DBusMenuItemPropertyNamesList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        qDBusRegisterMetaType<DBusMenuShortcut>();
        // QtDBus looks a method's input types up by the names written in the
        // declaration: the typedefs need their own names, or the methods and
        // signals that take them (EventGroup, ItemsPropertiesUpdated) are
        // left out of the exported interface.
        qRegisterMetaType<SniIconPixmapList>("SniIconPixmapList");
        qRegisterMetaType<DBusMenuItemPropertiesList>("DBusMenuItemPropertiesList");
        qRegisterMetaType<DBusMenuItemPropertyNamesList>("DBusMenuItemPropertyNamesList");
        qRegisterMetaType<DBusMenuEventList>("DBusMenuEventList");
        qRegisterMetaType<DBusMenuShortcut>("DBusMenuShortcut");
        // QtDBus relays every signal of an exported object and drops the
        // ones not meant for the bus; the menu's own click signal only needs
        // a type it knows, so that nothing is printed at every click.
        qDBusRegisterMetaType<ContextMenuEntry::Action>();
        // The value itself means nothing; it only gives the static something to hold, hence the
        // Q_UNUSED below.
        return true;
    }();
    Q_UNUSED(registered)
}

QDBusArgument &operator<<(QDBusArgument &argument, const SniIconPixmap &pixmap)
{
    // Without the structure markers the three fields would go out as separate arguments instead of
    // one (iiay) value.
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniIconPixmap &pixmap)
{
    // Reads in the order the writer used; swapping width and height would still decode, as both
    // are integers, but give a wrong size.
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &toolTip)
{
    argument.beginStructure();
    // The pixmap list sits between two strings and is written through the SniIconPixmap operator;
    // an empty list still takes its place as an empty array.
    argument << toolTip.iconName << toolTip.iconPixmaps << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &toolTip)
{
    argument.beginStructure();
    // Both the title and the description are plain strings on the wire, so only their order tells
    // them apart.
    argument >> toolTip.iconName >> toolTip.iconPixmaps >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // The element type is given explicitly so that an item without children still writes an empty
    // array of variants, keeping the signature (ia{sv}av).
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    // A D-Bus signature cannot refer to itself, so each child is wrapped in a variant. Marshalling
    // that variant calls this operator again for the child, down to items without children.
    for (const DBusMenuLayoutItem &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    // The target may already hold children from an earlier read; without this the new ones would
    // be appended to them.
    item.children.clear();
    argument.beginArray();
    // The array carries no element count to loop on, so reading goes on until its end.
    while (!argument.atEnd()) {
        QDBusVariant wrapped;
        argument >> wrapped;
        DBusMenuLayoutItem child;
        // QtDBus leaves a structure inside a variant undecoded, as a QDBusArgument; streaming that
        // into the child runs this operator one level down.
        wrapped.variant().value<QDBusArgument>() >> child;
        item.children.append(child);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    // The same start as a layout item, but without the children array, so the two are different
    // types on the bus.
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemPropertyNames &item)
{
    // Carries names without values, as an array of strings rather than a property map.
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemPropertyNames &item)
{
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    // The data field is a QDBusVariant, so it is written as a variant whatever it holds, and the
    // unsigned timestamp gives the final u of (isvu).
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    // Runs for each element of the array a host passes to EventGroup.
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, ContextMenuEntry::Action action)
{
    // The enum travels as a structure with one integer, which gives it a signature of its own.
    argument.beginStructure();
    argument << int(action);
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ContextMenuEntry::Action &action)
{
    // Registration needs a reader as well as a writer. The number is read into an int first, the
    // type the writer sent.
    int value = 0;
    argument.beginStructure();
    argument >> value;
    argument.endStructure();
    action = ContextMenuEntry::Action(value);
    return argument;
}
