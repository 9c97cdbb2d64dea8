// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/ConfirmedDevices.h"

#include "store/models/DeviceListModel.h"

ConfirmedDevices::ConfirmedDevices(const DeviceListModel &published) : m_published(published) { }

const HADeviceItem *ConfirmedDevices::find(const QString &id) const
{
    if (const auto it = m_copies.constFind(id); it != m_copies.cend())
        return &it.value();
    return m_published.find(id);
}

void ConfirmedDevices::beforeEdit(const QString &id)
{
    if (m_copies.contains(id))
        return;
    if (const HADeviceItem *device = m_published.find(id))
        m_copies.insert(id, *device);
}

void ConfirmedDevices::afterEdit(const QString &id)
{
    const auto it = m_copies.constFind(id);
    if (it == m_copies.cend())
        return;
    const HADeviceItem *device = m_published.find(id);
    if (!device || *device == it.value())
        m_copies.erase(it);
}

void ConfirmedDevices::reported(const QString &id)
{
    m_copies.remove(id);
    ++m_version;
}

void ConfirmedDevices::reported(const QString &id, const HADeviceItem &state)
{
    const HADeviceItem *published = m_published.find(id);
    if (published && !(*published == state))
        m_copies.insert(id, state);
    else
        m_copies.remove(id);
    ++m_version;
}

void ConfirmedDevices::editReported(const QString &id, const std::function<void(HADeviceItem &)> &edit)
{
    if (const auto it = m_copies.find(id); it != m_copies.end()) {
        edit(it.value());
        afterEdit(id);
    }
    ++m_version;
}

void ConfirmedDevices::remove(const QString &id)
{
    m_copies.remove(id);
    ++m_version;
}

void ConfirmedDevices::clear()
{
    m_copies.clear();
    ++m_version;
}

ReportedStates::ReportedStates(const QList<HADeviceItem> &published, const ConfirmedDevices::Copies &copies)
    : m_published(published), m_copies(copies)
{
    m_index.reserve(published.size());
    for (qsizetype row = 0; row < published.size(); ++row)
        m_index.insert(published.at(row).id, row);
}

const HADeviceItem *ReportedStates::find(const QString &id) const
{
    if (const auto it = m_copies.constFind(id); it != m_copies.cend())
        return &it.value();
    const auto row = m_index.constFind(id);
    return row == m_index.cend() ? nullptr : &m_published.at(row.value());
}
