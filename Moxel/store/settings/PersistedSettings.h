// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AppLanguage.h"
#include "model/MenuBarDisplayMode.h"
#include "store/settings/SettingRule.h"
#include "store/state/AppThemeMode.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class PreferenceStore;

// The settings, one row each: property, setter, type, key (a member of
// PersistedSettings::Keys), value when absent or unreadable, how the value is
// read and written (SettingRule), and whether the screenshot preview writes
// it. Everything else of a setting (property, getter, setter, change signal,
// reading, writing) is made from its row.
#define MOXEL_PERSISTED_SETTINGS(X)                                                                                    \
    X(hotKeyEnabled, setHotKeyEnabled, bool, hotKeyEnabled, true, Boolean, true)                                       \
    X(autoCheckUpdates, setAutoCheckUpdates, bool, autoCheckUpdates, true, Boolean, true)                              \
    X(themeMode, setThemeMode, AppThemeMode, themeMode, AppThemeMode::Dark, RawValue<AppThemeModes::rawValues>, false) \
    X(language, setLanguage, AppLanguage, language, AppLanguage::System, RawValue<AppLanguages::rawValues>, false)     \
    X(defaultOpeningRoomId, setDefaultOpeningRoomId, QString, defaultOpeningRoomId, QStringLiteral("__favorites__"),   \
      Text, true)                                                                                                      \
    X(menuBarDisplayMode, setMenuBarDisplayMode, MenuBarDisplayMode, menuBarDisplayMode,                               \
      MenuBarDisplayMode::ActiveLights, RawValue<MenuBarDisplayModes::rawValues>, true)                                \
    X(requireBiometricsForSensitiveActions, setRequireBiometricsForSensitiveActions, bool, requireBiometrics, true,    \
      Boolean, true)                                                                                                   \
    X(confirmTurnOffAll, setConfirmTurnOffAll, bool, confirmTurnOffAll, false, Boolean, true)                          \
    X(temperatureSensorId, setTemperatureSensorId, QString, temperatureSensor, QString(), Text, true)                  \
    X(powerSensorId, setPowerSensorId, QString, powerSensor, QString(), Text, true)

#define MOXEL_SETTING_PROPERTY(name, setter, Type, key, fallback, Rule, writtenInPreview)                              \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)
#define MOXEL_SETTING_ACCESSORS(name, setter, Type, key, fallback, Rule, writtenInPreview)                             \
    [[nodiscard]] Type name() const                                                                                    \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void setter(const Type &value)                                                                                     \
    {                                                                                                                  \
        if (assign<SettingRule::Rule>(m_##name, value, Keys::key, writtenInPreview))                                   \
            Q_EMIT name##Changed();                                                                                    \
    }
#define MOXEL_SETTING_SIGNAL(name, setter, Type, key, fallback, Rule, writtenInPreview) void name##Changed();
#define MOXEL_SETTING_FIELD(name, setter, Type, key, fallback, Rule, writtenInPreview) Type m_##name = fallback;

// The user's preferences, kept in the preference store under eleven keys
// with the prefix "moxel.": each is read once, when the object is built, and
// written again on every assignment, also of an equal value (which announces
// nothing). A value of the wrong type reads as the default and is overwritten
// at the next assignment. A value that cannot be written still applies; the
// failure is logged.
//
// The language also sets the text language (L10n) and tells the application
// (Qt's language-change event) before it is announced, on every assignment.
// Main thread only.
class PersistedSettings : public QObject
{
    Q_OBJECT
    MOXEL_PERSISTED_SETTINGS(MOXEL_SETTING_PROPERTY)

public:
    // The keys. Three differ from the settings' names: requireBiometrics,
    // temperatureSensor and powerSensor.
    struct Keys {
        static inline const QString favoriteOverrides = QStringLiteral("moxel.favoriteOverrides");
        static inline const QString hotKeyEnabled = QStringLiteral("moxel.hotKeyEnabled");
        static inline const QString autoCheckUpdates = QStringLiteral("moxel.autoCheckUpdates");
        static inline const QString themeMode = QStringLiteral("moxel.themeMode");
        static inline const QString language = QStringLiteral("moxel.language");
        static inline const QString defaultOpeningRoomId = QStringLiteral("moxel.defaultOpeningRoomId");
        static inline const QString menuBarDisplayMode = QStringLiteral("moxel.menuBarDisplayMode");
        static inline const QString requireBiometrics = QStringLiteral("moxel.requireBiometrics");
        static inline const QString confirmTurnOffAll = QStringLiteral("moxel.confirmTurnOffAll");
        static inline const QString temperatureSensor = QStringLiteral("moxel.temperatureSensor");
        static inline const QString powerSensor = QStringLiteral("moxel.powerSensor");
    };

    // Reads every key and sets the text language from the language setting.
    // The two sensor choices are written back at once (as empty texts when
    // they were missing, a stored value unchanged); every other key gets
    // into the file only when its setting is assigned (the user picks it).
    // In the screenshot preview the theme and the language are never written.
    PersistedSettings(PreferenceStore &defaults, bool isScreenshotPreview, QObject *parent = nullptr);

    MOXEL_PERSISTED_SETTINGS(MOXEL_SETTING_ACCESSORS)

    // Entity id -> the user's favourite choice. Not assigned from outside:
    // setFavorite() changes one entry and writes the whole map.
    [[nodiscard]] const QHash<QString, bool> &favoriteOverrides() const { return m_favoriteOverrides; }
    void setFavorite(const QString &entityId, bool favorite);

    // The stored form of the favourite overrides: entity id -> Boolean.
    [[nodiscard]] static QJsonObject favoriteOverridesObject(const QHash<QString, bool> &overrides);
    // The forced language of L10n for a language setting: absent for System.
    [[nodiscard]] static std::optional<QString> forcedLanguage(AppLanguage language);

Q_SIGNALS:
    MOXEL_PERSISTED_SETTINGS(MOXEL_SETTING_SIGNAL)

private:
    // Stores the value and writes it; true when the value changed, and on
    // every assignment of the language, which applies it first.
    template <typename Rule, typename T>
    bool assign(T &field, const T &value, const QString &key, bool writtenInPreview)
    {
        const bool changed = field != value;
        field = value;
        if (writtenInPreview || !m_isScreenshotPreview)
            write(key, Rule::write(field));
        return applied(field) || changed;
    }
    template <typename T> static bool applied(const T &) { return false; }
    static bool applied(const AppLanguage &language);

    void write(const QString &key, const QJsonValue &value);

    PreferenceStore &m_defaults;
    const bool m_isScreenshotPreview;
    QHash<QString, bool> m_favoriteOverrides;
    MOXEL_PERSISTED_SETTINGS(MOXEL_SETTING_FIELD)
};
