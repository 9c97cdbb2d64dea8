// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AppLanguage.h"
#include "model/MenuBarDisplayMode.h"
#include "store/state/AppThemeMode.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

class PreferenceStore;

// The user's preferences as the settings keep them: eleven keys with the
// prefix "moxel.", each read once when the store is built and written again
// on every assignment. A value of the wrong type reads as the default and is
// overwritten at the next assignment.
struct PersistedSettings {
    // The keys. Three differ from the store's field names: requireBiometrics,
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

    QHash<QString, bool> favoriteOverrides{};
    bool hotKeyEnabled = true;
    bool autoCheckUpdates = true;
    AppThemeMode themeMode = AppThemeMode::Dark;
    AppLanguage language = AppLanguage::System;
    QString defaultOpeningRoomId = QStringLiteral("__favorites__");
    MenuBarDisplayMode menuBarDisplayMode = MenuBarDisplayMode::ActiveLights;
    bool requireBiometricsForSensitiveActions = true;
    bool confirmTurnOffAll = false;
    QString temperatureSensorId{};
    QString powerSensorId{};

    // Reads every key; nothing is written.
    [[nodiscard]] static PersistedSettings read(const PreferenceStore &defaults);

    // The stored form of the favourite overrides: entity id -> Boolean.
    [[nodiscard]] static QJsonObject favoriteOverridesObject(const QHash<QString, bool> &overrides);
    // The forced language of L10n for a language setting: absent for System.
    [[nodiscard]] static std::optional<QString> forcedLanguage(AppLanguage language);
};
