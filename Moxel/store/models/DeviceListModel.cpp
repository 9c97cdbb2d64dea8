// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/models/DeviceListModel.h"

#include "model/HAColorPreset.h"

#include <QDateTime>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

template <typename T> QVariant optionalValue(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariantMap colorMap(const DisplayColor &color)
{
    return {{u"red"_s, color.red}, {u"green"_s, color.green}, {u"blue"_s, color.blue}, {u"opacity"_s, color.opacity}};
}

QVariantList presetsOf(const HADeviceItem &device)
{
    if (!device.supportsColor)
        return {};
    QVariantList presets;
    for (const HAColorPreset &preset : HAColorPreset::defaultPresets()) {
        presets.append(QVariantMap{
            {u"id"_s, preset.id},
            {u"name"_s, preset.name},
            {u"subtitle"_s, optionalValue(preset.subtitle)},
            {u"rgb"_s, QVariant::fromValue(preset.rgb)},
            {u"kelvin"_s, optionalValue(preset.kelvin)},
            {u"color"_s, colorMap(preset.displayColor())},
        });
    }
    return presets;
}

QStringList titles(const QStringList &modes, QString (*title)(const QString &))
{
    QStringList result;
    result.reserve(modes.size());
    for (const QString &mode : modes)
        result.append(title(mode));
    return result;
}

QVariantMap textMap(const QMap<QString, QString> &attributes)
{
    QVariantMap map;
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

using R = DeviceListModel::Role;

// Roles computed from several fields: compared by value when a device changes.
const QList<int> kDerivedRoles{R::StatusLineRole,      R::TemperatureLabelRole,   R::AccentColorRole,
                               R::IsTransitioningRole, R::IsReadOnlyRole,         R::CanControlRole,
                               R::CanToggleRole,       R::TemperatureCelsiusRole, R::MeasuredWattsRole};

} // namespace

DeviceListModel::DeviceListModel(QObject *parent) : KeyedListModel(parent) { }

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HADeviceItem &device = items().at(index.row());
    if (role == Qt::DisplayRole)
        role = NameRole;
    return roleValue(device, role);
}

QVariant DeviceListModel::roleValue(const HADeviceItem &d, int role) const
{
    switch (role) {
    case IdRole:
        return d.id;
    case NameRole:
        return d.name;
    case DomainRole:
        return int(d.domain);
    case DomainNameRole:
        return d.domainRawValue();
    case RoomIdRole:
        return d.room.id;
    case RoomNameRole:
        return d.room.displayName();
    case IsFavoriteRole:
        return d.isFavorite;
    case IsOnRole:
        return d.isOn;
    case SupportsBrightnessRole:
        return d.supportsBrightness;
    case SupportsColorRole:
        return d.supportsColor;
    case SupportsRGBRole:
        return d.supportsRGB;
    case SupportsColorTemperatureRole:
        return d.supportsColorTemperature;
    case BrightnessPctRole:
        return d.brightnessPct;
    case RgbColorRole:
        return QVariant::fromValue(d.rgbColor);
    case ColorTempKelvinRole:
        return optionalValue(d.colorTempKelvin);
    case MinKelvinRole:
        return d.minKelvin;
    case MaxKelvinRole:
        return d.maxKelvin;
    case ActivePresetIdRole:
        return optionalValue(d.activePresetId);
    case PresetsRole:
        return presetsOf(d);
    case ActiveEffectRole:
        return d.activeEffect;
    case AvailableEffectsRole:
        return d.availableEffects;
    case IconRole:
        return d.iconSystemName;
    case StatusSubtitleRole:
        return optionalValue(d.statusSubtitle);
    case PowerWattsRole:
        return optionalValue(d.powerWatts);
    case TargetTemperatureRole:
        return optionalValue(d.targetTemperature);
    case MinTemperatureRole:
        return d.minTemperature;
    case MaxTemperatureRole:
        return d.maxTemperature;
    case TemperatureStepRole:
        return d.temperatureStep;
    case TemperatureUnitRole:
        return d.temperatureUnit;
    case HvacModeRole:
        return optionalValue(d.hvacMode);
    case HvacModesRole:
        return d.hvacModes;
    case HvacModeTitlesRole:
        return titles(d.hvacModes, &HADeviceItem::modeTitle);
    case FanModeRole:
        return optionalValue(d.fanMode);
    case FanModesRole:
        return d.fanModes;
    case FanModeTitlesRole:
        return titles(d.fanModes, &HADeviceItem::fanTitle);
    case IsAssumedStateRole:
        return d.isAssumedState;
    case DeviceClassRole:
        return optionalValue(d.deviceClass);
    case CoverPositionRole:
        return optionalValue(d.coverPosition);
    case RawStateRole:
        return d.rawState;
    case UpdatedAtRole:
        return d.updatedAt ? QVariant(d.updatedAt->toDateTime()) : QVariant();
    case AvailabilityRole:
        return int(d.availability);
    case SensorValueRole:
        return optionalValue(d.sensorValue);
    case SensorUnitRole:
        return d.sensorUnit;
    case MemberEntityIdsRole:
        return d.memberEntityIds;
    case SupportedFeaturesRole:
        return d.supportedFeatures;
    case ReportedFeaturesRole:
        return optionalValue(d.reportedFeatures);
    case MediaAttributesRole:
        return textMap(d.mediaAttributes);
    case StatusLineRole:
    case TemperatureLabelRole:
    case AccentColorRole:
    case IsTransitioningRole:
    case IsReadOnlyRole:
    case CanControlRole:
    case CanToggleRole:
    case TemperatureCelsiusRole:
    case MeasuredWattsRole:
        return derivedValue(d, role);
    case CommandStatusRole: {
        const DeviceCommandStatus *status = m_statusLookup ? m_statusLookup(d.id) : nullptr;
        return status ? QVariant::fromValue(*status) : QVariant();
    }
    case CommandStatusLabelRole: {
        const DeviceCommandStatus *status = m_statusLookup ? m_statusLookup(d.id) : nullptr;
        return status ? status->label() : QString();
    }
    case HasFailedCommandRole: {
        const DeviceCommandStatus *status = m_statusLookup ? m_statusLookup(d.id) : nullptr;
        return status && status->kind() == DeviceCommandStatus::Kind::Failed;
    }
    case DeviceRole:
        return QVariant::fromValue(d);
    default:
        return {};
    }
}

QVariant DeviceListModel::derivedValue(const HADeviceItem &d, int role)
{
    switch (role) {
    case StatusLineRole:
        return d.formattedStatusLine();
    case TemperatureLabelRole:
        return d.temperatureLabel();
    case AccentColorRole:
        return colorMap(d.accentColor());
    case IsTransitioningRole:
        return d.isTransitioning();
    case IsReadOnlyRole:
        return d.isReadOnly();
    case CanControlRole:
        return d.canControl();
    case CanToggleRole:
        return d.canToggle();
    case TemperatureCelsiusRole:
        return optionalValue(d.temperatureCelsius());
    case MeasuredWattsRole:
        return optionalValue(d.measuredWatts());
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return {
        {IdRole, "entityId"},
        {NameRole, "name"},
        {DomainRole, "domain"},
        {DomainNameRole, "domainName"},
        {RoomIdRole, "roomId"},
        {RoomNameRole, "roomName"},
        {IsFavoriteRole, "isFavorite"},
        {IsOnRole, "isOn"},
        {SupportsBrightnessRole, "supportsBrightness"},
        {SupportsColorRole, "supportsColor"},
        {SupportsRGBRole, "supportsRGB"},
        {SupportsColorTemperatureRole, "supportsColorTemperature"},
        {BrightnessPctRole, "brightnessPct"},
        {RgbColorRole, "rgbColor"},
        {ColorTempKelvinRole, "colorTempKelvin"},
        {MinKelvinRole, "minKelvin"},
        {MaxKelvinRole, "maxKelvin"},
        {ActivePresetIdRole, "activePresetId"},
        {PresetsRole, "presets"},
        {ActiveEffectRole, "activeEffect"},
        {AvailableEffectsRole, "availableEffects"},
        {IconRole, "iconSystemName"},
        {StatusSubtitleRole, "statusSubtitle"},
        {PowerWattsRole, "powerWatts"},
        {TargetTemperatureRole, "targetTemperature"},
        {MinTemperatureRole, "minTemperature"},
        {MaxTemperatureRole, "maxTemperature"},
        {TemperatureStepRole, "temperatureStep"},
        {TemperatureUnitRole, "temperatureUnit"},
        {HvacModeRole, "hvacMode"},
        {HvacModesRole, "hvacModes"},
        {HvacModeTitlesRole, "hvacModeTitles"},
        {FanModeRole, "fanMode"},
        {FanModesRole, "fanModes"},
        {FanModeTitlesRole, "fanModeTitles"},
        {IsAssumedStateRole, "isAssumedState"},
        {DeviceClassRole, "deviceClass"},
        {CoverPositionRole, "coverPosition"},
        {RawStateRole, "rawState"},
        {UpdatedAtRole, "updatedAt"},
        {AvailabilityRole, "availability"},
        {SensorValueRole, "sensorValue"},
        {SensorUnitRole, "sensorUnit"},
        {MemberEntityIdsRole, "memberEntityIds"},
        {SupportedFeaturesRole, "supportedFeatures"},
        {ReportedFeaturesRole, "reportedFeatures"},
        {MediaAttributesRole, "mediaAttributes"},
        {StatusLineRole, "statusLine"},
        {TemperatureLabelRole, "temperatureLabel"},
        {AccentColorRole, "accentColor"},
        {IsTransitioningRole, "isTransitioning"},
        {IsReadOnlyRole, "isReadOnly"},
        {CanControlRole, "canControl"},
        {CanToggleRole, "canToggle"},
        {TemperatureCelsiusRole, "temperatureCelsius"},
        {MeasuredWattsRole, "measuredWatts"},
        {CommandStatusRole, "commandStatus"},
        {CommandStatusLabelRole, "commandStatusLabel"},
        {HasFailedCommandRole, "hasFailedCommand"},
        {DeviceRole, "device"},
    };
}

int DeviceListModel::rowOfDevice(const QString &id) const
{
    const std::optional<qsizetype> row = rowOf(id);
    return row ? int(*row) : -1;
}

std::optional<HADeviceItem> DeviceListModel::mutate(const QString &id,
                                                    const std::function<void(HADeviceItem &)> &mutation)
{
    const std::optional<qsizetype> row = rowOf(id);
    if (!row)
        return std::nullopt;
    HADeviceItem edited = items().at(*row);
    mutation(edited);
    edited.id = id; // an edit never moves a device to another identity
    replaceAt(*row, edited);
    return items().at(*row);
}

void DeviceListModel::commandStatusChanged(const QString &id)
{
    touchRow(id, {CommandStatusRole, CommandStatusLabelRole, HasFailedCommandRole});
}

void DeviceListModel::languageChanged()
{
    touchAllRows(textRoles());
}

QList<int> DeviceListModel::textRoles()
{
    return {RoomNameRole,         PresetsRole,       HvacModeTitlesRole,     FanModeTitlesRole, StatusLineRole,
            TemperatureLabelRole, CommandStatusRole, CommandStatusLabelRole, DeviceRole};
}

QList<int> DeviceListModel::changedRoles(const HADeviceItem &before, const HADeviceItem &after) const
{
    return rolesThatDiffer(before, after);
}

QList<int> DeviceListModel::rolesThatDiffer(const HADeviceItem &a, const HADeviceItem &b)
{
    QList<int> roles;
    const auto field = [&roles](bool differs, std::initializer_list<int> changed) {
        if (differs)
            roles.append(changed);
    };
    field(a.id != b.id, {IdRole});
    field(a.name != b.name, {NameRole});
    field(a.domain != b.domain, {DomainRole, DomainNameRole});
    field(a.room.id != b.room.id, {RoomIdRole});
    field(a.room.displayName() != b.room.displayName(), {RoomNameRole});
    field(a.isFavorite != b.isFavorite, {IsFavoriteRole});
    field(a.isOn != b.isOn, {IsOnRole});
    field(a.supportsBrightness != b.supportsBrightness, {SupportsBrightnessRole});
    field(a.supportsColor != b.supportsColor, {SupportsColorRole, PresetsRole});
    field(a.supportsRGB != b.supportsRGB, {SupportsRGBRole});
    field(a.supportsColorTemperature != b.supportsColorTemperature, {SupportsColorTemperatureRole});
    field(a.brightnessPct != b.brightnessPct, {BrightnessPctRole});
    field(a.rgbColor != b.rgbColor, {RgbColorRole});
    field(a.colorTempKelvin != b.colorTempKelvin, {ColorTempKelvinRole});
    field(a.minKelvin != b.minKelvin, {MinKelvinRole});
    field(a.maxKelvin != b.maxKelvin, {MaxKelvinRole});
    field(a.activePresetId != b.activePresetId, {ActivePresetIdRole});
    field(a.activeEffect != b.activeEffect, {ActiveEffectRole});
    field(a.availableEffects != b.availableEffects, {AvailableEffectsRole});
    field(a.iconSystemName != b.iconSystemName, {IconRole});
    field(a.statusSubtitle != b.statusSubtitle, {StatusSubtitleRole});
    field(a.powerWatts != b.powerWatts, {PowerWattsRole});
    field(a.targetTemperature != b.targetTemperature, {TargetTemperatureRole});
    field(a.minTemperature != b.minTemperature, {MinTemperatureRole});
    field(a.maxTemperature != b.maxTemperature, {MaxTemperatureRole});
    field(a.temperatureStep != b.temperatureStep, {TemperatureStepRole});
    field(a.temperatureUnit != b.temperatureUnit, {TemperatureUnitRole});
    field(a.hvacMode != b.hvacMode, {HvacModeRole});
    field(a.hvacModes != b.hvacModes, {HvacModesRole, HvacModeTitlesRole});
    field(a.fanMode != b.fanMode, {FanModeRole});
    field(a.fanModes != b.fanModes, {FanModesRole, FanModeTitlesRole});
    field(a.isAssumedState != b.isAssumedState, {IsAssumedStateRole});
    field(a.deviceClass != b.deviceClass, {DeviceClassRole});
    field(a.coverPosition != b.coverPosition, {CoverPositionRole});
    field(a.rawState != b.rawState, {RawStateRole});
    field(a.updatedAt != b.updatedAt, {UpdatedAtRole});
    field(a.availability != b.availability, {AvailabilityRole});
    field(a.sensorValue != b.sensorValue, {SensorValueRole});
    field(a.sensorUnit != b.sensorUnit, {SensorUnitRole});
    field(a.memberEntityIds != b.memberEntityIds, {MemberEntityIdsRole});
    field(a.supportedFeatures != b.supportedFeatures, {SupportedFeaturesRole});
    field(a.reportedFeatures != b.reportedFeatures, {ReportedFeaturesRole});
    field(a.mediaAttributes != b.mediaAttributes, {MediaAttributesRole});
    for (int role : kDerivedRoles) {
        if (derivedValue(a, role) != derivedValue(b, role))
            roles.append(role);
    }
    if (!roles.isEmpty())
        roles.append(DeviceRole);
    return roles;
}
