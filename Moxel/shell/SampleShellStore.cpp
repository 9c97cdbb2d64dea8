// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/SampleShellStore.h"

#include "shell/ShellLogging.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isLightGroup(const HADeviceItem &device)
{
    return !device.memberEntityIds.isEmpty() && std::ranges::all_of(device.memberEntityIds, [](const QString &member) {
        return member.startsWith(u"light."_s);
    });
}

// With no sensor chosen, the only sensor of the class, if there is exactly one.
const HADeviceItem *onlySensorOfClass(const QList<HADeviceItem> &devices, const QString &deviceClass)
{
    const HADeviceItem *found = nullptr;
    for (const HADeviceItem &device : devices) {
        if (device.deviceClass != deviceClass)
            continue;
        if (found)
            return nullptr;
        found = &device;
    }
    return found;
}

} // namespace

SampleShellStore::SampleShellStore(QObject *parent)
    : ShellStore(parent), m_status(ShellConnectionStatus::demoMode(u"homeassistant.local"_s)),
      m_devices(HADeviceItem::defaultMockupDevices())
{ }

TrayFigures SampleShellStore::trayFigures() const
{
    TrayFigures figures;
    figures.activeLightsCount = std::ranges::count_if(m_devices, [](const HADeviceItem &device) {
        return device.domain == HADomain::Light && device.isOn && device.availability == HAAvailability::Available &&
               !isLightGroup(device);
    });
    if (const HADeviceItem *power = onlySensorOfClass(m_devices, u"power"_s))
        figures.powerReadingWatts = power->measuredWatts();
    if (const HADeviceItem *temperature = onlySensorOfClass(m_devices, u"temperature"_s))
        figures.primaryTemperatureCelsius = temperature->temperatureCelsius();
    return figures;
}

void SampleShellStore::setShowingSettings(bool showing)
{
    if (m_showingSettings == showing)
        return;
    m_showingSettings = showing;
    Q_EMIT showingSettingsChanged();
}

void SampleShellStore::requestTurnOffAllLights()
{
    bool changed = false;
    for (HADeviceItem &device : m_devices) {
        if (device.domain == HADomain::Light && device.isOn && device.availability == HAAvailability::Available) {
            device.isOn = false;
            device.rawState = u"off"_s;
            changed = true;
        }
    }
    if (changed)
        Q_EMIT devicesChanged();
}

void SampleShellStore::connectToHomeAssistant(bool)
{
    // No token: demo mode stays.
}

void SampleShellStore::showToast(const QString &text, bool isError)
{
    // Until the popover shows toasts, they go to the log.
    if (isError)
        qCWarning(lcShell).noquote() << text;
    else
        qCInfo(lcShell).noquote() << text;
}

void SampleShellStore::setDevices(QList<HADeviceItem> devices)
{
    m_devices = std::move(devices);
    Q_EMIT devicesChanged();
}
