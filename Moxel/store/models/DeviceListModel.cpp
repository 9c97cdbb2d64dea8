// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/models/DeviceListModel.h"

namespace {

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

template <auto Field> QVariant fieldValue(const HADeviceItem &device)
{
    return QVariant::fromValue(device.*Field);
}

template <auto Field> bool fieldDiffers(const HADeviceItem &a, const HADeviceItem &b)
{
    return a.*Field != b.*Field;
}

// A role that is one field of the device.
template <auto Field> constexpr RoleRow field(R role, const char *name)
{
    return {role, name, &fieldValue<Field>, &fieldDiffers<Field>};
}

// A role of the device's command status, not of the device.
constexpr RoleRow statusRole(R role, const char *name, bool followsLanguage = false)
{
    return {role, name, nullptr, nullptr, followsLanguage};
}

QVariant wholeDevice(const HADeviceItem &d)
{
    return QVariant::fromValue(d);
}
// The same rule as the list's own comparison, which decides which rows
// changed: a card reads every field of its device.
bool deviceDiffers(const HADeviceItem &a, const HADeviceItem &b)
{
    return a != b;
}

using Item = HADeviceItem;
constexpr bool kFollowsLanguage = true;

// Every role, in the order of the enumeration.
constexpr RoleRow kRoles[] = {
    field<&Item::id>(R::IdRole, "entityId"),
    statusRole(R::CommandStatusRole, "commandStatus", kFollowsLanguage),
    {R::DeviceRole, "device", &wholeDevice, &deviceDiffers, kFollowsLanguage},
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
    return roleValue(items().at(index.row()), role);
}

QVariant DeviceListModel::roleValue(const HADeviceItem &d, int role) const
{
    const RoleRow *row = roleRow(role);
    if (!row)
        return {};
    if (row->value)
        return row->value(d);
    const DeviceCommandStatus *status = m_statusLookup ? m_statusLookup(d.id) : nullptr;
    return status ? QVariant::fromValue(*status) : QVariant();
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
    touchRow(id, {CommandStatusRole});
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
    return roles;
}
