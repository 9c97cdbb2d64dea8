// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/PreferenceStore.h"

#include "connection/storage/ConfigLocation.h"
#include "connection/storage/JsonFilePreferenceStore.h"
#include "model/HAJson.h"

PreferenceStore::~PreferenceStore() = default;

std::optional<bool> PreferenceStore::boolValue(const QString &key) const
{
    return HAJson::boolean(value(key));
}

std::optional<double> PreferenceStore::numberValue(const QString &key) const
{
    return HAJson::number(value(key));
}

std::optional<QString> PreferenceStore::stringValue(const QString &key) const
{
    return HAJson::text(value(key));
}

std::optional<QJsonObject> PreferenceStore::objectValue(const QString &key) const
{
    return HAJson::object(value(key));
}

PreferenceStore &PreferenceStore::standard()
{
    static JsonFilePreferenceStore store(ConfigLocation::settingsFile());
    return store;
}
