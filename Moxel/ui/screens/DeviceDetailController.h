// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/screens/ClimateDetail.h"
#include "ui/screens/DetailRules.h"
#include "ui/screens/DeviceDetail.h"
#include "ui/screens/LightDetail.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HomeAssistantStore;

// The detail page of one device on the store. Keyed on the entity id, it
// reads the device from the store afresh on every change of the store's
// devices, command statuses or language, so live updates, optimistic edits
// and command progress show at once; each of its three parts (page, light,
// climate) announces itself only when what it shows changed, so a control
// being dragged or an open picker is never rebuilt by an update of its own
// device. A device the store no longer has shows the removed notice.
//
// Every action reads the device again and goes to one store call; controls
// of a device that is unavailable, read-only or in transition do nothing.
class DeviceDetailController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/HomeAssistantStore.h")

    Q_PROPERTY(HomeAssistantStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY deviceIdChanged)
    Q_PROPERTY(DeviceDetail page READ page NOTIFY pageChanged)
    Q_PROPERTY(LightDetail light READ light NOTIFY lightChanged)
    Q_PROPERTY(ClimateDetail climate READ climate NOTIFY climateChanged)
    // Where the colour picker shows the light's colour, each 0...1.
    Q_PROPERTY(double spectrumHue READ spectrumHue NOTIFY spectrumChanged)
    Q_PROPERTY(double spectrumSaturation READ spectrumSaturation NOTIFY spectrumChanged)
    Q_PROPERTY(double spectrumValue READ spectrumValue NOTIFY spectrumChanged)
    // The pure hue at the picker's hue, for the square's gradient.
    Q_PROPERTY(QColor hueColor READ hueColor NOTIFY spectrumChanged)
    // The hue bar's value for assistive technology: the picker's hue in
    // degrees (0...360), stepped by the arrow keys' step.
    Q_PROPERTY(double hueDegrees READ hueDegrees NOTIFY spectrumChanged)
    Q_PROPERTY(double hueStepDegrees READ hueStepDegrees CONSTANT)

public:
    explicit DeviceDetailController(QObject *parent = nullptr);

    [[nodiscard]] HomeAssistantStore *store() const { return m_store; }
    void setStore(HomeAssistantStore *store);
    [[nodiscard]] QString deviceId() const { return m_deviceId; }
    void setDeviceId(const QString &id);
    [[nodiscard]] const DeviceDetail &page() const { return m_page; }
    [[nodiscard]] const LightDetail &light() const { return m_light; }
    [[nodiscard]] const ClimateDetail &climate() const { return m_climate; }
    [[nodiscard]] double spectrumHue() const { return m_spectrum.hue; }
    [[nodiscard]] double spectrumSaturation() const { return m_spectrum.saturation; }
    [[nodiscard]] double spectrumValue() const { return m_spectrum.value; }
    [[nodiscard]] QColor hueColor() const;
    [[nodiscard]] double hueDegrees() const { return m_spectrum.hue * fullTurnDegrees; }
    [[nodiscard]] static double hueStepDegrees() { return DetailRules::hueKeyStep * fullTurnDegrees; }

    // --- The page ---
    // Back to the dashboard.
    Q_INVOKABLE void close();
    // The power rule (DetailRules::powerAction) on the device as it is now.
    Q_INVOKABLE void togglePower();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void retry();

    // --- Light ---
    // The slider's values and the quick buttons' levels.
    Q_INVOKABLE void setBrightness(double percentage);
    // The white-temperature slider's value, as whole kelvin.
    Q_INVOKABLE void setKelvin(double value);
    // An arrow key on the white-temperature slider: one key step down
    // (negative) or up from the light's kelvin.
    Q_INVOKABLE void stepKelvin(int direction);
    // Entry `index` of the shown white presets or colour swatches.
    Q_INVOKABLE void applyWhitePreset(int index);
    Q_INVOKABLE void applyColorPreset(int index);
    // The colour picker: the pointer on the square or the hue bar, or the
    // arrow keys; the colour under it is sent.
    Q_INVOKABLE void pickOnSquare(double x, double y, double width, double height);
    Q_INVOKABLE void pickOnHueBar(double x, double width);
    Q_INVOKABLE void stepColor(int hueSteps, int saturationSteps, int valueSteps);
    // Entry `index` of the effect picker.
    Q_INVOKABLE void chooseEffect(int index);

    // --- Climate ---
    // One step down (negative) or up, when that button is enabled.
    Q_INVOKABLE void stepTarget(int direction);
    // Entry `index` of the mode grid or of the fan picker.
    Q_INVOKABLE void chooseMode(int index);
    Q_INVOKABLE void chooseFan(int index);

Q_SIGNALS:
    void storeChanged();
    void deviceIdChanged();
    void pageChanged();
    void lightChanged();
    void climateChanged();
    void spectrumChanged();

private:
    static constexpr double fullTurnDegrees = 360;

    void refresh();
    // The device when its controls take input.
    [[nodiscard]] std::optional<HADeviceItem> controllable() const;
    [[nodiscard]] std::optional<HADeviceItem> current() const;
    void pick(const DetailRules::SpectrumPoint &point);

    QPointer<HomeAssistantStore> m_store;
    QString m_deviceId;
    DeviceDetail m_page;
    LightDetail m_light;
    ClimateDetail m_climate;
    // The point picked last; the picker shows it while the light shows its
    // colour.
    DetailRules::SpectrumPoint m_picked;
    DetailRules::SpectrumPoint m_spectrum;
};
