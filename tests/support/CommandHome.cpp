// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandHome.h"

#include "store/audit/AuditLogger.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Supplies a fixed set of entity states, areas and scripts, and turns what the commands produce
// into plain text to compare. entity() and cover() build the objects that states() lists;
// stateOf() picks one of them by id and writes changes over a copy. describe() and outcomes()
// serve the checking side, for payloads and for the recorded history. Ids tie the tables together,
// so renaming one in states() means renaming it in areas() and scripts() too.
QJsonObject entity(const QString &id, const QString &state, const QString &name, QJsonObject attributes = {})
{
    // `attributes` is the function's own copy, so the caller's object stays as it was. A
    // friendly_name already in it is replaced.
    attributes.insert(u"friendly_name"_s, name);
    return {{u"entity_id"_s, id},
            {u"state"_s, state},
            {u"attributes"_s, attributes},
            {u"last_updated"_s, u"2026-01-01T10:00:00.000000+00:00"_s}};
}

// The name is the id after its first dot: "cover.garagem" is named "garagem". An empty class
// leaves device_class out altogether instead of storing an empty text.
QJsonObject cover(const QString &id, const QString &state, const QString &deviceClass)
{
    QJsonObject attributes;
    if (!deviceClass.isEmpty())
        attributes.insert(u"device_class"_s, deviceClass);
    return entity(id, state, id.section(u'.', 1), attributes);
}

// Looks at the stored type, not at whether the value could be converted, so a double 38.0 or a
// bool is not an integer here.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString describeValue(const QVariant &value)
{
    if (isInteger(value))
        return u"int:"_s + QString::number(value.toLongLong());
    if (value.typeId() == QMetaType::Double)
        return u"real:"_s + QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.typeId() == QMetaType::QString)
        return u"text:"_s + value.toString();
    if (value.typeId() == QMetaType::Bool)
        return u"bool:"_s + (value.toBool() ? u"true"_s : u"false"_s);
    // A list of 255, 0 and 10 gives "ints:[255,0,10]" and an empty one "ints:[]". A single element
    // of another type turns the whole list into "other:list". A QStringList has a type of its own
    // and ends up in the last line.
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &element : value.toList()) {
            if (!isInteger(element))
                return u"other:list"_s;
            parts << QString::number(element.toLongLong());
        }
        return u"ints:["_s + parts.join(u',') + u']';
    }
    return u"other:"_s + QString::fromLatin1(value.typeName());
}

} // namespace

namespace CommandHome {

QJsonArray states()
{
    const QJsonArray colourModes{u"color_temp"_s, u"rgb"_s};
    // Several entries differ in one detail on purpose of comparison: cover.garagem and
    // cover.janela have the same class but for the capital letter, and cover.persiana has none.
    // scene.cinema is written out by hand because entity() would give it a last_updated, which it
    // lacks.
    return {
        entity(u"light.sala"_s, u"on"_s, u"Sala"_s,
               {{u"supported_color_modes"_s, colourModes},
                {u"brightness"_s, 128},
                {u"color_temp_kelvin"_s, 3000},
                {u"min_color_temp_kelvin"_s, 2000},
                {u"max_color_temp_kelvin"_s, 6500},
                {u"effect_list"_s, QJsonArray{u"Rainbow"_s, u"Candle"_s}},
                {u"effect"_s, u"off"_s}}),
        entity(u"light.quarto"_s, u"off"_s, u"Quarto"_s, {{u"supported_color_modes"_s, QJsonArray{u"brightness"_s}}}),
        entity(u"light.varanda"_s, u"on"_s, u"Varanda"_s, {{u"supported_color_modes"_s, QJsonArray{u"onoff"_s}}}),
        entity(u"light.offline"_s, u"unavailable"_s, u"Offline"_s),
        entity(u"switch.cafeteira"_s, u"off"_s, u"Cafeteira"_s),
        entity(u"fan.teto"_s, u"on"_s, u"Teto"_s),
        entity(u"media_player.tv"_s, u"playing"_s, u"TV"_s, {{u"device_class"_s, u"tv"_s}}),
        entity(u"climate.sala"_s, u"heat"_s, u"Ar da sala"_s,
               {{u"hvac_modes"_s, QJsonArray{u"off"_s, u"heat"_s, u"cool"_s}},
                {u"fan_modes"_s, QJsonArray{u"low"_s, u"high"_s}},
                {u"fan_mode"_s, u"low"_s},
                {u"temperature"_s, 21},
                {u"target_temp_step"_s, 0.5},
                {u"min_temp"_s, 16},
                {u"max_temp"_s, 30}}),
        entity(u"climate.escritorio"_s, u"off"_s, u"Escritório"_s,
               {{u"hvac_modes"_s, QJsonArray{u"off"_s}},
                {u"temperature"_s, 20},
                {u"target_temp_step"_s, 0.1},
                {u"min_temp"_s, 7},
                {u"max_temp"_s, 35}}),
        entity(u"climate.simples"_s, u"off"_s, u"Simples"_s),
        cover(u"cover.garagem"_s, u"closed"_s, u"garage"_s),
        cover(u"cover.portao"_s, u"closed"_s, u"gate"_s),
        cover(u"cover.persiana"_s, u"closed"_s, {}),
        cover(u"cover.janela"_s, u"closed"_s, u"Garage"_s),
        cover(u"cover.toldo"_s, u"open"_s, u"awning"_s),
        cover(u"cover.abrindo"_s, u"opening"_s, u"garage"_s),
        entity(u"lock.porta"_s, u"locked"_s, u"Front door"_s),
        entity(u"lock.lateral"_s, u"locked"_s, u"Side door"_s),
        entity(u"lock.fundos"_s, u"unlocked"_s, u"Back door"_s),
        entity(u"sensor.temperatura"_s, u"21.5"_s, u"Temperatura"_s,
               {{u"device_class"_s, u"temperature"_s}, {u"unit_of_measurement"_s, u"°C"_s}}),
        entity(u"script.bom_dia"_s, u"off"_s, u"Bom dia"_s),
        QJsonObject{{u"entity_id"_s, u"scene.cinema"_s},
                    {u"state"_s, u"2026-01-01T09:00:00+00:00"_s},
                    {u"attributes"_s, QJsonObject{{u"friendly_name"_s, u"Cinema"_s}}}},
    };
}

// Each id listed here is also in states(). Others, such as light.offline, climate.escritorio and
// scene.cinema, belong to no area, which gives tests entities without a room.
QJsonArray areas()
{
    const auto area = [](const QString &id, const QString &name, const QStringList &entities) {
        return QJsonObject{{u"id"_s, id}, {u"name"_s, name}, {u"entities"_s, QJsonArray::fromStringList(entities)}};
    };
    return {area(u"sala"_s, u"Sala"_s,
                 {u"light.sala"_s, u"fan.teto"_s, u"media_player.tv"_s, u"climate.sala"_s, u"sensor.temperatura"_s}),
            area(u"quarto"_s, u"Quarto"_s, {u"light.quarto"_s, u"light.varanda"_s, u"switch.cafeteira"_s}),
            area(u"entrada"_s, u"Entrada"_s,
                 {u"cover.garagem"_s, u"cover.portao"_s, u"lock.porta"_s, u"lock.lateral"_s, u"lock.fundos"_s})};
}

QList<ScriptCommand> scripts()
{
    // The id is that of the script entity in states(), so the command and the entity stand for the
    // same script.
    return {ScriptCommand{u"script.bom_dia"_s, u"Bom dia"_s, u"sun.max.fill"_s, std::nullopt}};
}

QJsonObject stateOf(const QString &entityId, const QJsonObject &changes)
{
    // states() builds its array anew on each call, so changes made for one caller do not reach the
    // next.
    for (const QJsonValue &value : states()) {
        QJsonObject object = value.toObject();
        if (object.value(u"entity_id"_s).toString() != entityId)
            continue;
        // toObject() returns a copy, so the edited attributes must be put back into the object
        // after the loop or the changes would be lost.
        QJsonObject attributes = object.value(u"attributes"_s).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            // For light.sala, changes of state "off" and brightness 64 set the top-level state and
            // attributes.brightness, and keep the rest. last_updated also goes to the top level. A
            // JSON null is stored as null; an undefined value removes the key.
            if (it.key() == u"state"_s || it.key() == u"last_updated"_s)
                object.insert(it.key(), it.value());
            else
                attributes.insert(it.key(), it.value());
        }
        object.insert(u"attributes"_s, attributes);
        return object;
    }
    // An unknown id gives an empty object, not a failure.
    return {};
}

QString describe(const QVariantMap &payload)
{
    QStringList parts;
    // QVariantMap iterates in key order, so the text does not depend on the order in which the
    // payload was filled. An empty payload gives an empty text.
    for (auto it = payload.cbegin(); it != payload.cend(); ++it)
        parts << it.key() + u'=' + describeValue(it.value());
    return parts.join(u' ');
}

QStringList outcomes(const AuditLogger &history, const QString &entityId)
{
    QStringList result;
    for (const AuditEntry &entry : history.entries()) {
        // Prepending reverses the order of entries(), so the result is oldest first as long as
        // entries() gives the newest first. An entry without an outcome still takes its place, as
        // "(none)".
        if (entry.entityId == entityId)
            result.prepend(entry.outcome.value_or(u"(none)"_s));
    }
    return result;
}

} // namespace CommandHome
