// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/PreferenceChoices.h"

#include "model/AppLanguage.h"
#include "model/MenuBarDisplayMode.h"
#include "store/HomeAssistantStore.h"
#include "store/StoreObservers.h"
#include "store/state/AppThemeMode.h"
#include "ui/kit/L10nBinding.h"

using namespace Qt::StringLiterals;

namespace {

const QString temperatureClass = u"temperature"_s;
const QString powerClass = u"power"_s;

} // namespace

PreferenceChoices::PreferenceChoices(QObject *parent)
    : QObject(parent), m_theme(new SettingsPicker(
                           [this](const QString &value) {
                               if (const auto mode = AppThemeModes::fromRawValue(value); mode && m_store)
                                   m_store->settings()->setThemeMode(*mode);
                           },
                           this)),
      m_language(new SettingsPicker(
          [this](const QString &value) {
              if (const auto language = AppLanguages::fromRawValue(value); language && m_store)
                  m_store->settings()->setLanguage(*language);
          },
          this)),
      m_openingRoom(new SettingsPicker(
          [this](const QString &value) {
              if (m_store)
                  m_store->settings()->setDefaultOpeningRoomId(value);
          },
          this)),
      m_menuBar(new SettingsPicker(
          [this](const QString &value) {
              if (const auto mode = MenuBarDisplayModes::fromRawValue(value); mode && m_store)
                  m_store->settings()->setMenuBarDisplayMode(*mode);
          },
          this)),
      m_temperatureSensor(new SettingsPicker(
          [this](const QString &value) {
              if (m_store)
                  m_store->settings()->setTemperatureSensorId(value);
          },
          this)),
      m_powerSensor(new SettingsPicker(
          [this](const QString &value) {
              if (m_store)
                  m_store->settings()->setPowerSensorId(value);
          },
          this))
{
    // Titles are texts of the moment: a new language builds them again.
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, [this] {
        updateSettings();
        updateRooms();
        updateSensors();
    });
}

void PreferenceChoices::setStore(HomeAssistantStore *store)
{
    if (!StoreObservers::follow(m_store, store, this))
        return;
    if (store) {
        using P = PersistedSettings;
        const PersistedSettings *settings = store->settings();
        for (auto signal : {&P::themeModeChanged, &P::languageChanged, &P::menuBarDisplayModeChanged})
            connect(settings, signal, this, &PreferenceChoices::updateSettings);
        connect(store, &HomeAssistantStore::roomsChanged, this, &PreferenceChoices::updateRooms);
        connect(settings, &P::defaultOpeningRoomIdChanged, this, &PreferenceChoices::updateRooms);
        connect(store, &HomeAssistantStore::devicesChanged, this, &PreferenceChoices::updateSensors);
        for (auto signal : {&P::temperatureSensorIdChanged, &P::powerSensorIdChanged})
            connect(settings, signal, this, &PreferenceChoices::updateSensors);
    }
    updateSettings();
    updateRooms();
    updateSensors();
    Q_EMIT storeChanged();
}

void PreferenceChoices::updateSettings()
{
    if (!m_store)
        return;
    // The language's titles change with the language the store just set.
    m_theme->update(SettingsOptions::themeOptions(), AppThemeModes::rawValue(m_store->settings()->themeMode()));
    m_language->update(SettingsOptions::languageOptions(), AppLanguages::rawValue(m_store->settings()->language()));
    m_menuBar->update(SettingsOptions::menuBarOptions(),
                      MenuBarDisplayModes::rawValue(m_store->settings()->menuBarDisplayMode()));
}

void PreferenceChoices::updateRooms()
{
    if (m_store)
        m_openingRoom->update(SettingsOptions::roomOptions(m_store->rooms()),
                              m_store->settings()->defaultOpeningRoomId());
}

void PreferenceChoices::updateSensors()
{
    if (!m_store)
        return;
    const QList<HADeviceItem> &devices = m_store->devices();
    m_temperatureSensor->update(SettingsOptions::sensorOptions(devices, temperatureClass),
                                m_store->settings()->temperatureSensorId());
    m_powerSensor->update(SettingsOptions::sensorOptions(devices, powerClass), m_store->settings()->powerSensorId());
}
