// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/models/DeviceListModel.h"

DeviceListModel::DeviceListModel(QObject *parent) : KeyedListModel(parent) { }

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HADeviceItem &device = items().at(index.row());
    switch (role) {
    case IdRole:
        return device.id;
    case CommandStatusRole: {
        const DeviceCommandStatus *status = m_statusLookup ? m_statusLookup(device.id) : nullptr;
        return status ? QVariant::fromValue(*status) : QVariant();
    }
    case DeviceRole:
        return QVariant::fromValue(device);
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return {{IdRole, "entityId"}, {CommandStatusRole, "commandStatus"}, {DeviceRole, "device"}};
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
    // The status's label and the card's texts are written in the language.
    touchAllRows({CommandStatusRole, DeviceRole});
}

QList<int> DeviceListModel::changedRoles(const HADeviceItem &before, const HADeviceItem &after) const
{
    return rolesThatDiffer(before, after);
}

QList<int> DeviceListModel::rolesThatDiffer(const HADeviceItem &a, const HADeviceItem &b)
{
    QList<int> roles;
    if (a.id != b.id)
        roles.append(IdRole);
    // The same rule as the list's own comparison, which decides which rows
    // changed: a card reads every field of its device.
    if (a != b)
        roles.append(DeviceRole);
    return roles;
}
