// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/DisplayColor.h"
#include "model/HAAvailability.h"
#include "model/HAClimateSettings.h"
#include "model/HADomain.h"
#include "model/HALightExtras.h"
#include "model/HARoom.h"
#include "model/HATextAttributes.h"
#include "model/HATimestamp.h"
#include "model/RGBColor.h"
#include "model/SharedGroup.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One Home Assistant entity shown as a device: a light, switch, fan, climate
// device, cover, lock, media player, sensor, binary sensor or configured
// script. The mapper builds it, the store edits copies optimistically and
// the screens read it. Identified by `id`, compared by value over every field.
//
// A plain aggregate: build it with designated initialisers, naming only what
// differs from the defaults. Every field has a default member initialiser, so
// any of them may be left out. A home holds thousands of these: the small
// fields sit together so that the record carries no padding between them,
// and what only lights and climate devices report sits in two shared groups
// (`lightExtras`, `climate`): read as `device.climate->hvacModes`, written as
// `device.climate.edit().hvacModes`, built as `.climate = HAClimateSettings{...}`.
// A device that never set a group holds none and reads its defaults.
struct HADeviceItem {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString domain READ domainRawValue)
    Q_PROPERTY(HARoom room MEMBER room)
    Q_PROPERTY(bool isFavorite MEMBER isFavorite)
    Q_PROPERTY(bool isOn MEMBER isOn)
    Q_PROPERTY(bool supportsBrightness MEMBER supportsBrightness)
    Q_PROPERTY(bool supportsColor MEMBER supportsColor)
    Q_PROPERTY(double brightnessPct MEMBER brightnessPct)
    Q_PROPERTY(RGBColor rgbColor MEMBER rgbColor)
    Q_PROPERTY(QString activeEffect READ activeEffectProperty)
    Q_PROPERTY(QStringList availableEffects READ availableEffectsProperty)
    Q_PROPERTY(QString iconSystemName MEMBER iconSystemName)
    Q_PROPERTY(double minTemperature READ minTemperatureProperty)
    Q_PROPERTY(double maxTemperature READ maxTemperatureProperty)
    Q_PROPERTY(QStringList hvacModes READ hvacModesProperty)
    Q_PROPERTY(QStringList fanModes READ fanModesProperty)
    Q_PROPERTY(bool isAssumedState MEMBER isAssumedState)
    Q_PROPERTY(QString rawState MEMBER rawState)
    Q_PROPERTY(bool supportsRGB MEMBER supportsRGB)
    Q_PROPERTY(bool supportsColorTemperature MEMBER supportsColorTemperature)
    Q_PROPERTY(qint64 minKelvin READ minKelvinProperty)
    Q_PROPERTY(qint64 maxKelvin READ maxKelvinProperty)
    Q_PROPERTY(QString temperatureUnit READ temperatureUnitProperty)
    Q_PROPERTY(double temperatureStep READ temperatureStepProperty)
    Q_PROPERTY(bool isTransitioning READ isTransitioning)
    Q_PROPERTY(bool isReadOnly READ isReadOnly)
    Q_PROPERTY(bool canControl READ canControl)
    Q_PROPERTY(bool canToggle READ canToggle)
    Q_PROPERTY(QString formattedStatusLine READ formattedStatusLine)
    Q_PROPERTY(QString temperatureLabel READ temperatureLabel)

public:
    QString id{}; // entity id, e.g. light.kitchen
    QString name{};
    HADomain domain = HADomain::Other;
    HARoom room{};
    bool isFavorite = true;
    bool isOn = false; // cover: open; lock: unlocked; script: running
    bool supportsBrightness = false;
    bool supportsColor = false; // some colour control is offered
    RGBColor rgbColor = RGBColor::warmWhite; // current or last known colour
    bool isAssumedState = false; // the server cannot read the state back
    double brightnessPct = 100.0; // 0...100
    SharedGroup<HALightExtras> lightExtras{}; // lights only
    QString iconSystemName{};
    std::optional<QString> statusSubtitle{}; // prepared by the mapper, e.g. a sensor's reading
    std::optional<qint64> powerWatts{}; // the device's own draw, from its attributes
    SharedGroup<HAClimateSettings> climate{}; // climate devices only
    std::optional<QString> deviceClass{};
    std::optional<qint64> coverPosition{}; // percent open
    QString rawState = QStringLiteral("off"); // the state text exactly as received
    std::optional<HATimestamp> updatedAt{}; // microseconds: a live update is refused only when strictly older
    HAAvailability availability = HAAvailability::Available;
    bool supportsRGB = false;
    bool supportsColorTemperature = false;
    std::optional<double> sensorValue{}; // finite values only
    QString sensorUnit{};
    QStringList memberEntityIds{}; // members of a group entity
    qint64 supportedFeatures = 0; // 0 when not reported
    std::optional<qint64> reportedFeatures{}; // present only when the server reported it
    HATextAttributes mediaAttributes{}; // the entity's text attributes

    // The record every mapped device starts from: the given identity, symbol
    // and on flag, every other field at its default.
    [[nodiscard]] static HADeviceItem baseRecord(const QString &id, const QString &name, HADomain domain,
                                                 const HARoom &room, const QString &icon, bool isOn);

    // The built-in sample home's devices, shown in demo mode; built afresh on
    // every call with names in the current language (PlaceholderData.cpp).
    [[nodiscard]] static QList<HADeviceItem> defaultMockupDevices();

    // rawState is "locking", "unlocking", "opening" or "closing" (exact).
    [[nodiscard]] bool isTransitioning() const;
    // Sensors and binary sensors.
    [[nodiscard]] bool isReadOnly() const { return HADomains::isReadOnly(domain); }
    // Available, writable and not mid-transition.
    [[nodiscard]] bool canControl() const;
    // Whether the dashboard offers the on/off toggle: only when available,
    // writable and settled, and, when the server reported the entity's
    // feature bits, only when the entity supports the service the toggle
    // would call.
    [[nodiscard]] bool canToggle() const;
    // A temperature sensor's reading in degrees Celsius; absent unless the
    // sensor is available and its unit is °C, C, °F, F or K.
    [[nodiscard]] std::optional<double> temperatureCelsius() const;
    // A power sensor's reading in watts; absent unless available and in W or kW.
    [[nodiscard]] std::optional<double> measuredWatts() const;

    // The status line under the device's name, in the current language, e.g.
    // "On • 80% • 12 W", "Opening…", "Heat · estimated", "Title • Artist".
    [[nodiscard]] QString formattedStatusLine() const;
    // The climate set point with its unit ("21.5 °C", decimal separator of
    // the default QLocale), or "—" without one.
    [[nodiscard]] QString temperatureLabel() const;
    // Titles of Home Assistant's climate modes and fan modes in the current
    // language; an unknown mode comes back unchanged (case-sensitive lookup).
    [[nodiscard]] static QString modeTitle(const QString &mode);
    [[nodiscard]] static QString fanTitle(const QString &fanMode);
    // The tint of the device's icon and status line: translucent white when
    // off, else the light's own colour or the theme colour of its domain.
    [[nodiscard]] DisplayColor accentColor() const;

    [[nodiscard]] QString domainRawValue() const { return HADomains::rawValue(domain); }

    friend bool operator==(const HADeviceItem &, const HADeviceItem &) = default;

private:
    // What the gadget's properties read from the shared groups.
    [[nodiscard]] QString activeEffectProperty() const { return lightExtras->activeEffect; }
    [[nodiscard]] QStringList availableEffectsProperty() const { return lightExtras->availableEffects; }
    [[nodiscard]] qint64 minKelvinProperty() const { return lightExtras->minKelvin; }
    [[nodiscard]] qint64 maxKelvinProperty() const { return lightExtras->maxKelvin; }
    [[nodiscard]] double minTemperatureProperty() const { return climate->minTemperature; }
    [[nodiscard]] double maxTemperatureProperty() const { return climate->maxTemperature; }
    [[nodiscard]] QStringList hvacModesProperty() const { return climate->hvacModes; }
    [[nodiscard]] QStringList fanModesProperty() const { return climate->fanModes; }
    [[nodiscard]] QString temperatureUnitProperty() const { return climate->temperatureUnit; }
    [[nodiscard]] double temperatureStepProperty() const { return climate->temperatureStep; }
};

Q_DECLARE_METATYPE(HADeviceItem)
