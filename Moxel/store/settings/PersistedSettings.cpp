// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/settings/PersistedSettings.h"

#include "connection/storage/PreferenceStore.h"
#include "model/L10n.h"
#include "store/StoreLogging.h"

#include <QCoreApplication>
#include <QEvent>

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

#define MOXEL_SETTING_READ(name, setter, Type, key, fallback, Rule, writtenInPreview)                                  \
    m_##name = SettingRule::Rule::read(m_defaults, Keys::key).value_or(fallback);

PersistedSettings::PersistedSettings(PreferenceStore &defaults, bool isScreenshotPreview, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_isScreenshotPreview(isScreenshotPreview),
      m_favoriteOverrides(readOverrides(defaults))
{
    MOXEL_PERSISTED_SETTINGS(MOXEL_SETTING_READ)
    L10n::setForcedLanguage(forcedLanguage(m_language));
    // The two sensor choices are written back at once, as they were read (an
    // empty text, "automatic", when absent), so the file always names them;
    // no other key is written before its setting is assigned.
    write(Keys::temperatureSensor, SettingRule::Text::write(m_temperatureSensorId));
    write(Keys::powerSensor, SettingRule::Text::write(m_powerSensorId));
}

#undef MOXEL_SETTING_READ

void PersistedSettings::setFavorite(const QString &entityId, bool favorite)
{
    m_favoriteOverrides.insert(entityId, favorite);
    write(Keys::favoriteOverrides, favoriteOverridesObject(m_favoriteOverrides));
}

bool PersistedSettings::applied(const AppLanguage &language)
{
    // The text language first: whatever reads texts on the announcement
    // already gets the new language. The views, which this library does not
    // see, hear of it through Qt's own language-change event.
    L10n::setForcedLanguage(forcedLanguage(language));
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &changed);
    }
    return true; // every assignment is announced
}

void PersistedSettings::write(const QString &key, const QJsonValue &value)
{
    if (const std::optional<FileError> error = m_defaults.setValue(key, value))
        qCWarning(lcStore) << "could not save the setting" << key << ":" << error->errorDescription();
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
