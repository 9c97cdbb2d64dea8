// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/settings/PersistedSettings.h"

#include "connection/storage/PreferenceStore.h"

namespace {

// Used only when every value is a Boolean; anything else gives no overrides.
QHash<QString, bool> readOverrides(const PreferenceStore &defaults)
{
    const std::optional<QJsonObject> object = defaults.objectValue(PersistedSettings::Keys::favoriteOverrides);
    if (!object)
        return {};
    QHash<QString, bool> overrides;
    overrides.reserve(object->size());
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it.value().isBool())
            return {};
        overrides.insert(it.key(), it.value().toBool());
    }
    return overrides;
}

} // namespace

PersistedSettings PersistedSettings::read(const PreferenceStore &defaults)
{
    using K = Keys;
    PersistedSettings s;
    s.favoriteOverrides = readOverrides(defaults);
    s.hotKeyEnabled = defaults.boolValue(K::hotKeyEnabled).value_or(true);
    s.autoCheckUpdates = defaults.boolValue(K::autoCheckUpdates).value_or(true);
    if (const auto raw = defaults.stringValue(K::themeMode))
        s.themeMode = AppThemeModes::fromRawValue(*raw).value_or(AppThemeMode::Dark);
    if (const auto raw = defaults.stringValue(K::language))
        s.language = AppLanguages::fromRawValue(*raw).value_or(AppLanguage::System);
    if (const auto raw = defaults.stringValue(K::defaultOpeningRoomId))
        s.defaultOpeningRoomId = *raw;
    if (const auto raw = defaults.stringValue(K::menuBarDisplayMode))
        s.menuBarDisplayMode = MenuBarDisplayModes::fromRawValue(*raw).value_or(MenuBarDisplayMode::ActiveLights);
    s.requireBiometricsForSensitiveActions = defaults.boolValue(K::requireBiometrics).value_or(true);
    s.confirmTurnOffAll = defaults.boolValue(K::confirmTurnOffAll).value_or(false);
    s.temperatureSensorId = defaults.stringValue(K::temperatureSensor).value_or(QString());
    s.powerSensorId = defaults.stringValue(K::powerSensor).value_or(QString());
    return s;
}

QJsonObject PersistedSettings::favoriteOverridesObject(const QHash<QString, bool> &overrides)
{
    QJsonObject object;
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

std::optional<QString> PersistedSettings::forcedLanguage(AppLanguage language)
{
    if (language == AppLanguage::System)
        return std::nullopt;
    return AppLanguages::rawValue(language);
}
