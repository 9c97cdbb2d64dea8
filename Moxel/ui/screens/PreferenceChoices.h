// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/screens/SettingsPicker.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class HomeAssistantStore;

// The pickers of the preferences section on the store's settings:
// appearance, language, opening room, tray figure and the two sensors. Each
// follows its setting and the store's lists, and its titles follow the
// language.
class PreferenceChoices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/HomeAssistantStore.h")

    Q_PROPERTY(HomeAssistantStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(SettingsPicker *theme READ theme CONSTANT)
    Q_PROPERTY(SettingsPicker *language READ language CONSTANT)
    Q_PROPERTY(SettingsPicker *openingRoom READ openingRoom CONSTANT)
    Q_PROPERTY(SettingsPicker *menuBar READ menuBar CONSTANT)
    Q_PROPERTY(SettingsPicker *temperatureSensor READ temperatureSensor CONSTANT)
    Q_PROPERTY(SettingsPicker *powerSensor READ powerSensor CONSTANT)

public:
    explicit PreferenceChoices(QObject *parent = nullptr);

    [[nodiscard]] HomeAssistantStore *store() const { return m_store; }
    void setStore(HomeAssistantStore *store);

    [[nodiscard]] SettingsPicker *theme() const { return m_theme; }
    [[nodiscard]] SettingsPicker *language() const { return m_language; }
    [[nodiscard]] SettingsPicker *openingRoom() const { return m_openingRoom; }
    [[nodiscard]] SettingsPicker *menuBar() const { return m_menuBar; }
    [[nodiscard]] SettingsPicker *temperatureSensor() const { return m_temperatureSensor; }
    [[nodiscard]] SettingsPicker *powerSensor() const { return m_powerSensor; }

Q_SIGNALS:
    void storeChanged();

private:
    void updateSettings();
    void updateRooms();
    void updateSensors();

    QPointer<HomeAssistantStore> m_store;
    SettingsPicker *m_theme;
    SettingsPicker *m_language;
    SettingsPicker *m_openingRoom;
    SettingsPicker *m_menuBar;
    SettingsPicker *m_temperatureSensor;
    SettingsPicker *m_powerSensor;
};
