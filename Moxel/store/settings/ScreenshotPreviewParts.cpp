// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/settings/ScreenshotPreviewParts.h"

#include "model/HARoom.h"
#include "model/L10n.h"
#include "store/settings/PersistedSettings.h"

ScreenshotPreviewParts::ScreenshotPreviewParts(bool ownClock)
    : defaults(fixedSettings()), scheduler(ownClock ? std::make_unique<EventLoopScheduler>() : nullptr),
      textLanguageBefore(L10n::forcedLanguage())
{ }

QJsonObject ScreenshotPreviewParts::fixedSettings()
{
    using Keys = PersistedSettings::Keys;
    using SettingRule::Boolean;
    using SettingRule::Text;
    return {
        {Keys::hotKeyEnabled, Boolean::write(true)},
        {Keys::autoCheckUpdates, Boolean::write(false)},
        {Keys::themeMode, SettingRule::RawValue<AppThemeModes::rawValues>::write(AppThemeMode::Dark)},
        {Keys::language, SettingRule::RawValue<AppLanguages::rawValues>::write(AppLanguage::Pt)},
        {Keys::defaultOpeningRoomId, Text::write(HARoom::favoritesId)},
        {Keys::menuBarDisplayMode,
         SettingRule::RawValue<MenuBarDisplayModes::rawValues>::write(MenuBarDisplayMode::ActiveLights)},
        {Keys::requireBiometrics, Boolean::write(false)},
        {Keys::confirmTurnOffAll, Boolean::write(false)},
        {Keys::temperatureSensor, Text::write(QString())},
        {Keys::powerSensor, Text::write(QString())},
    };
}
