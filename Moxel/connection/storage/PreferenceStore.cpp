// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/PreferenceStore.h"

#include "connection/storage/ConfigLocation.h"
#include "connection/storage/JsonFilePreferenceStore.h"

PreferenceStore::~PreferenceStore() = default;

std::optional<bool> PreferenceStore::boolValue(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<double> PreferenceStore::numberValue(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<QString> PreferenceStore::stringValue(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<QJsonObject> PreferenceStore::objectValue(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

PreferenceStore &PreferenceStore::standard()
{
    static JsonFilePreferenceStore store(ConfigLocation::settingsFile());
    return store;
}
