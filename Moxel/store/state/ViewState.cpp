// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/state/ViewState.h"

#include "store/models/DeviceListModel.h"
#include "store/models/RoomListModel.h"

#include <QUuid>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kToastDuration = 3500ms;

} // namespace

ViewState::ViewState(Scheduler &scheduler, const RoomListModel &rooms, const DeviceListModel &devices, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_rooms(rooms), m_devices(devices), m_selectedRoom(HARoom::favorites())
{ }

void ViewState::setSelectedRoom(const HARoom &room)
{
    if (room == m_selectedRoom)
        return;
    m_selectedRoom = room;
    Q_EMIT selectedRoomChanged();
}

void ViewState::selectRoomById(const QString &id)
{
    if (const HARoom *room = m_rooms.find(id))
        setSelectedRoom(*room);
}

void ViewState::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    Q_EMIT searchQueryChanged();
}

void ViewState::setSearchVisible(bool visible)
{
    if (visible == m_isSearchVisible)
        return;
    m_isSearchVisible = visible;
    Q_EMIT isSearchVisibleChanged();
}

void ViewState::setSelectedDeviceForDetail(const std::optional<HADeviceItem> &device)
{
    if (device == m_detail)
        return;
    m_detail = device;
    Q_EMIT selectedDeviceForDetailChanged();
}

void ViewState::showDetailForDevice(const QString &id)
{
    const HADeviceItem *device = id.isEmpty() ? nullptr : m_devices.find(id);
    setSelectedDeviceForDetail(device ? std::optional<HADeviceItem>(*device) : std::nullopt);
}

void ViewState::setShowingSettings(bool showing)
{
    if (showing == m_isShowingSettings)
        return;
    m_isShowingSettings = showing;
    Q_EMIT isShowingSettingsChanged();
}

void ViewState::setPopoverPresented(bool presented)
{
    m_isPopoverPresented = presented;
    Q_EMIT isPopoverPresentedChanged();
    if (!presented) {
        setSelectedDeviceForDetail(std::nullopt);
        setPendingConfirmation(std::nullopt);
    }
}

void ViewState::showToast(const QString &text, bool isError)
{
    if (m_toastTask)
        m_scheduler.cancel(m_toastTask);
    setToast(ToastMessage{QUuid::createUuid(), text, isError});
    m_toastTask = m_scheduler.schedule(kToastDuration, this, [this] {
        m_toastTask = 0;
        setToast(std::nullopt);
    });
}

void ViewState::dismissToast()
{
    if (m_toastTask)
        m_scheduler.cancel(std::exchange(m_toastTask, 0));
    setToast(std::nullopt);
}

void ViewState::setToast(std::optional<ToastMessage> toast)
{
    if (!toast && !m_toast)
        return;
    m_toast = std::move(toast);
    Q_EMIT toastChanged();
}

void ViewState::setPendingConfirmation(std::optional<ConfirmationRequest> request)
{
    if (!request && !m_pendingConfirmation)
        return;
    m_pendingConfirmation = std::move(request);
    Q_EMIT pendingConfirmationChanged();
}

void ViewState::answerConfirmation(bool confirmed)
{
    std::optional<ConfirmationRequest> request = std::exchange(m_pendingConfirmation, std::nullopt);
    if (!request)
        return;
    Q_EMIT pendingConfirmationChanged();
    if (confirmed && request->action)
        request->action();
}

QVariant ViewState::selectedDeviceForDetailValue() const
{
    return m_detail ? QVariant::fromValue(*m_detail) : QVariant();
}

QVariant ViewState::toastValue() const
{
    return m_toast ? QVariant::fromValue(*m_toast) : QVariant();
}

QVariant ViewState::pendingConfirmationValue() const
{
    return m_pendingConfirmation ? QVariant::fromValue(*m_pendingConfirmation) : QVariant();
}
