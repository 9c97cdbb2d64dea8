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

QVariantMap textMap(const HATextAttributes &attributes)
{
    QVariantMap map;
    for (const HATextAttributes::Entry &entry : attributes)
        map.insert(entry.key, entry.value);
    return map;
}

using R = DeviceListModel::Role;

// One row of the role table: the role, its name in QML, how its value is
// read from a device, and when two devices of one id differ in it. Status
// roles read the store's command status instead of the device.
struct RoleRow {
    R role;
    const char *name;
    QVariant (*value)(const HADeviceItem &device);
    bool (*differs)(const HADeviceItem &a, const HADeviceItem &b);
    bool followsLanguage = false;
};

// The field at the end of a path of members: a device's own field, or one
// field of a group the device holds apart (its defaults when unset).
template <auto Field, auto... Rest> const auto &fieldAt(const auto &object)
{
    if constexpr (sizeof...(Rest) == 0)
        return object.*Field;
    else
        return fieldAt<Rest...>(*(object.*Field));
}

template <auto... Path> QVariant fieldValue(const HADeviceItem &device)
{
    const auto &value = fieldAt<Path...>(device);
    using T = std::remove_cvref_t<decltype(value)>;
    if constexpr (requires { value.has_value(); })
        return optionalValue(value);
    else if constexpr (std::is_enum_v<T>)
        return int(value);
    else
        return QVariant::fromValue(value);
}

template <auto... Path> bool fieldDiffers(const HADeviceItem &a, const HADeviceItem &b)
{
    return fieldAt<Path...>(a) != fieldAt<Path...>(b);
}

// A role that is one field of the device, or of one of its groups.
template <auto... Path> constexpr RoleRow field(R role, const char *name)
{
    return {role, name, &fieldValue<Path...>, &fieldDiffers<Path...>};
}

// A role computed from the device: differs when its value does.
template <QVariant (*Value)(const HADeviceItem &)> bool valueDiffers(const HADeviceItem &a, const HADeviceItem &b)
{
    return Value(a) != Value(b);
}

template <QVariant (*Value)(const HADeviceItem &)>
constexpr RoleRow computed(R role, const char *name, bool followsLanguage = false)
{
    return {role, name, Value, &valueDiffers<Value>, followsLanguage};
}

// A role computed from some fields of the device: differs when they do.
template <QVariant (*Value)(const HADeviceItem &), auto... Fields>
constexpr RoleRow derivedFrom(R role, const char *name, bool followsLanguage = false)
{
    return {role, name, Value,
            [](const HADeviceItem &a, const HADeviceItem &b) { return ((a.*Fields != b.*Fields) || ...); },
            followsLanguage};
}

// A role of the device's command status, not of the device.
constexpr RoleRow statusRole(R role, const char *name, bool followsLanguage = false)
{
    return {role, name, nullptr, nullptr, followsLanguage};
}

QVariant domainName(const HADeviceItem &d)
{
    return d.domainRawValue();
}
QVariant roomId(const HADeviceItem &d)
{
    return d.room.id;
}
QVariant roomName(const HADeviceItem &d)
{
    return d.room.displayName();
}
// The room's parts compared as texts, not as values: a live update asks
// this of every device it changes.
bool roomIdDiffers(const HADeviceItem &a, const HADeviceItem &b)
{
    return a.room.id != b.room.id;
}
bool roomNameDiffers(const HADeviceItem &a, const HADeviceItem &b)
{
    return a.room.displayName() != b.room.displayName();
}
QVariant presets(const HADeviceItem &d)
{
    return presetsOf(d);
}
QVariant hvacModeTitles(const HADeviceItem &d)
{
    return titles(d.climate->hvacModes, &HADeviceItem::modeTitle);
}
QVariant fanModeTitles(const HADeviceItem &d)
{
    return titles(d.climate->fanModes, &HADeviceItem::fanTitle);
}
QVariant updatedAt(const HADeviceItem &d)
{
    return d.updatedAt ? QVariant(d.updatedAt->toDateTime()) : QVariant();
}
QVariant mediaAttributes(const HADeviceItem &d)
{
    return textMap(d.mediaAttributes);
}
QVariant statusLine(const HADeviceItem &d)
{
    return d.formattedStatusLine();
}
QVariant temperatureLabel(const HADeviceItem &d)
{
    return d.temperatureLabel();
}
QVariant accentColor(const HADeviceItem &d)
{
    return colorMap(d.accentColor());
}
QVariant isTransitioning(const HADeviceItem &d)
{
    return d.isTransitioning();
}
QVariant isReadOnly(const HADeviceItem &d)
{
    return d.isReadOnly();
}
QVariant canControl(const HADeviceItem &d)
{
    return d.canControl();
}
QVariant canToggle(const HADeviceItem &d)
{
    return d.canToggle();
}
QVariant temperatureCelsius(const HADeviceItem &d)
{
    return optionalValue(d.temperatureCelsius());
}
QVariant measuredWatts(const HADeviceItem &d)
{
    return optionalValue(d.measuredWatts());
}
QVariant wholeDevice(const HADeviceItem &d)
{
    return QVariant::fromValue(d);
}

using Item = HADeviceItem;
constexpr bool kFollowsLanguage = true;

// Every role, in the order of the enumeration. DeviceRole differs whenever
// any other role does.
constexpr RoleRow kRoles[] = {
    field<&Item::id>(R::IdRole, "entityId"),
    field<&Item::name>(R::NameRole, "name"),
    field<&Item::domain>(R::DomainRole, "domain"),
    derivedFrom<&domainName, &Item::domain>(R::DomainNameRole, "domainName"),
    {R::RoomIdRole, "roomId", &roomId, &roomIdDiffers},
    {R::RoomNameRole, "roomName", &roomName, &roomNameDiffers, kFollowsLanguage},
    field<&Item::isFavorite>(R::IsFavoriteRole, "isFavorite"),
    field<&Item::isOn>(R::IsOnRole, "isOn"),
    field<&Item::supportsBrightness>(R::SupportsBrightnessRole, "supportsBrightness"),
    field<&Item::supportsColor>(R::SupportsColorRole, "supportsColor"),
    field<&Item::supportsRGB>(R::SupportsRGBRole, "supportsRGB"),
    field<&Item::supportsColorTemperature>(R::SupportsColorTemperatureRole, "supportsColorTemperature"),
    field<&Item::brightnessPct>(R::BrightnessPctRole, "brightnessPct"),
    field<&Item::rgbColor>(R::RgbColorRole, "rgbColor"),
    field<&Item::lightExtras, &HALightExtras::colorTempKelvin>(R::ColorTempKelvinRole, "colorTempKelvin"),
    field<&Item::lightExtras, &HALightExtras::minKelvin>(R::MinKelvinRole, "minKelvin"),
    field<&Item::lightExtras, &HALightExtras::maxKelvin>(R::MaxKelvinRole, "maxKelvin"),
    field<&Item::lightExtras, &HALightExtras::activePresetId>(R::ActivePresetIdRole, "activePresetId"),
    derivedFrom<&presets, &Item::supportsColor>(R::PresetsRole, "presets", kFollowsLanguage),
    field<&Item::lightExtras, &HALightExtras::activeEffect>(R::ActiveEffectRole, "activeEffect"),
    field<&Item::lightExtras, &HALightExtras::availableEffects>(R::AvailableEffectsRole, "availableEffects"),
    field<&Item::iconSystemName>(R::IconRole, "iconSystemName"),
    field<&Item::statusSubtitle>(R::StatusSubtitleRole, "statusSubtitle"),
    field<&Item::powerWatts>(R::PowerWattsRole, "powerWatts"),
    field<&Item::climate, &HAClimateSettings::targetTemperature>(R::TargetTemperatureRole, "targetTemperature"),
    field<&Item::climate, &HAClimateSettings::minTemperature>(R::MinTemperatureRole, "minTemperature"),
    field<&Item::climate, &HAClimateSettings::maxTemperature>(R::MaxTemperatureRole, "maxTemperature"),
    field<&Item::climate, &HAClimateSettings::temperatureStep>(R::TemperatureStepRole, "temperatureStep"),
    field<&Item::climate, &HAClimateSettings::temperatureUnit>(R::TemperatureUnitRole, "temperatureUnit"),
    field<&Item::climate, &HAClimateSettings::hvacMode>(R::HvacModeRole, "hvacMode"),
    field<&Item::climate, &HAClimateSettings::hvacModes>(R::HvacModesRole, "hvacModes"),
    {R::HvacModeTitlesRole, "hvacModeTitles", &hvacModeTitles,
     &fieldDiffers<&Item::climate, &HAClimateSettings::hvacModes>, kFollowsLanguage},
    field<&Item::climate, &HAClimateSettings::fanMode>(R::FanModeRole, "fanMode"),
    field<&Item::climate, &HAClimateSettings::fanModes>(R::FanModesRole, "fanModes"),
    {R::FanModeTitlesRole, "fanModeTitles", &fanModeTitles, &fieldDiffers<&Item::climate, &HAClimateSettings::fanModes>,
     kFollowsLanguage},
    field<&Item::isAssumedState>(R::IsAssumedStateRole, "isAssumedState"),
    field<&Item::deviceClass>(R::DeviceClassRole, "deviceClass"),
    field<&Item::coverPosition>(R::CoverPositionRole, "coverPosition"),
    field<&Item::rawState>(R::RawStateRole, "rawState"),
    derivedFrom<&updatedAt, &Item::updatedAt>(R::UpdatedAtRole, "updatedAt"),
    field<&Item::availability>(R::AvailabilityRole, "availability"),
    field<&Item::sensorValue>(R::SensorValueRole, "sensorValue"),
    field<&Item::sensorUnit>(R::SensorUnitRole, "sensorUnit"),
    field<&Item::memberEntityIds>(R::MemberEntityIdsRole, "memberEntityIds"),
    field<&Item::supportedFeatures>(R::SupportedFeaturesRole, "supportedFeatures"),
    field<&Item::reportedFeatures>(R::ReportedFeaturesRole, "reportedFeatures"),
    derivedFrom<&mediaAttributes, &Item::mediaAttributes>(R::MediaAttributesRole, "mediaAttributes"),
    computed<&statusLine>(R::StatusLineRole, "statusLine", kFollowsLanguage),
    computed<&temperatureLabel>(R::TemperatureLabelRole, "temperatureLabel", kFollowsLanguage),
    computed<&accentColor>(R::AccentColorRole, "accentColor"),
    computed<&isTransitioning>(R::IsTransitioningRole, "isTransitioning"),
    computed<&isReadOnly>(R::IsReadOnlyRole, "isReadOnly"),
    computed<&canControl>(R::CanControlRole, "canControl"),
    computed<&canToggle>(R::CanToggleRole, "canToggle"),
    computed<&temperatureCelsius>(R::TemperatureCelsiusRole, "temperatureCelsius"),
    computed<&measuredWatts>(R::MeasuredWattsRole, "measuredWatts"),
    statusRole(R::CommandStatusRole, "commandStatus", kFollowsLanguage),
    statusRole(R::CommandStatusLabelRole, "commandStatusLabel", kFollowsLanguage),
    statusRole(R::HasFailedCommandRole, "hasFailedCommand"),
    {R::DeviceRole, "device", &wholeDevice, nullptr, kFollowsLanguage},
};

constexpr int kFirstRole = R::IdRole;

constexpr bool inEnumerationOrder()
{
    for (int at = 0; at < int(std::size(kRoles)); ++at) {
        if (kRoles[at].role != kFirstRole + at)
            return false;
    }
    return kRoles[std::size(kRoles) - 1].role == R::DeviceRole;
}
static_assert(inEnumerationOrder(), "the role table lists every role once, in the order of the enumeration");

// The row of a role, or none for a role outside the table.
const RoleRow *roleRow(int role)
{
    const int at = role - kFirstRole;
    if (at < 0 || at >= int(std::size(kRoles)))
        return nullptr;
    return &kRoles[at];
}

QList<int> rolesWhere(bool (*test)(const RoleRow &row))
{
    QList<int> roles;
    for (const RoleRow &row : kRoles) {
        if (test(row))
            roles.append(row.role);
    }
    return roles;
}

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
    const RoleRow *row = roleRow(role);
    if (!row)
        return {};
    if (row->value)
        return row->value(d);
    const DeviceCommandStatus *status = m_statusLookup ? m_statusLookup(d.id) : nullptr;
    switch (role) {
    case CommandStatusRole:
        return status ? QVariant::fromValue(*status) : QVariant();
    case CommandStatusLabelRole:
        return status ? status->label() : QString();
    case HasFailedCommandRole:
        return status && status->kind() == DeviceCommandStatus::Kind::Failed;
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    static const QHash<int, QByteArray> names = [] {
        QHash<int, QByteArray> all;
        for (const RoleRow &row : kRoles)
            all.insert(row.role, row.name);
        return all;
    }();
    return names;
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
    static const QList<int> roles = rolesWhere([](const RoleRow &row) { return row.followsLanguage; });
    return roles;
}

QList<int> DeviceListModel::changedRoles(const HADeviceItem &before, const HADeviceItem &after) const
{
    return rolesThatDiffer(before, after);
}

QList<int> DeviceListModel::rolesThatDiffer(const HADeviceItem &a, const HADeviceItem &b)
{
    QList<int> roles;
    for (const RoleRow &row : kRoles) {
        if (row.differs && row.differs(a, b))
            roles.append(row.role);
    }
    if (!roles.isEmpty())
        roles.append(DeviceRole);
    return roles;
}
