// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/HARoom.h"
#include "store/Scheduler.h"
#include "store/state/ConfirmationRequest.h"
#include "store/state/ToastMessage.h"

#include <QObject>
#include <QVariant>

#include <optional>

class DeviceListModel;
class RoomListModel;

// What the views show and choose, apart from the home itself: the room tab,
// the search, the device whose detail page is open, whether the popover and
// the settings window are shown, the one toast and the one open question.
// The store owns it; the views and the shell write it.
//
// Every property notifies after its new value is stored, and only when it
// changed. Main thread only.
class ViewState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(HARoom selectedRoom READ selectedRoom WRITE setSelectedRoom NOTIFY selectedRoomChanged)
    Q_PROPERTY(QString selectedRoomId READ selectedRoomId WRITE selectRoomById NOTIFY selectedRoomChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearchVisible READ isSearchVisible WRITE setSearchVisible NOTIFY isSearchVisibleChanged)
    Q_PROPERTY(QVariant selectedDeviceForDetail READ selectedDeviceForDetailValue NOTIFY selectedDeviceForDetailChanged)
    Q_PROPERTY(QString selectedDeviceForDetailId READ selectedDeviceForDetailId WRITE showDetailForDevice NOTIFY
                   selectedDeviceForDetailChanged)
    Q_PROPERTY(bool isShowingSettings READ isShowingSettings WRITE setShowingSettings NOTIFY isShowingSettingsChanged)
    Q_PROPERTY(bool isPopoverPresented READ isPopoverPresented NOTIFY isPopoverPresentedChanged)
    Q_PROPERTY(QVariant toast READ toastValue NOTIFY toastChanged)
    Q_PROPERTY(QVariant pendingConfirmation READ pendingConfirmationValue NOTIFY pendingConfirmationChanged)

public:
    // Rooms and devices are chosen by id from these lists, which must
    // outlive this object; the toast is dismissed through the scheduler.
    ViewState(Scheduler &scheduler, const RoomListModel &rooms, const DeviceListModel &devices,
              QObject *parent = nullptr);

    // The room tab; the favourites room, named in the language of the
    // moment, at first.
    [[nodiscard]] const HARoom &selectedRoom() const { return m_selectedRoom; }
    void setSelectedRoom(const HARoom &room);
    [[nodiscard]] QString selectedRoomId() const { return m_selectedRoom.id; }
    // Selects the listed room with this id; an unknown id changes nothing.
    void selectRoomById(const QString &id);

    [[nodiscard]] const QString &searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    [[nodiscard]] bool isSearchVisible() const { return m_isSearchVisible; }
    void setSearchVisible(bool visible);

    [[nodiscard]] const std::optional<HADeviceItem> &selectedDeviceForDetail() const { return m_detail; }
    void setSelectedDeviceForDetail(const std::optional<HADeviceItem> &device);
    [[nodiscard]] QString selectedDeviceForDetailId() const { return m_detail ? m_detail->id : QString(); }
    // Shows the detail page of the listed device with this id; an empty or
    // unknown id closes it.
    void showDetailForDevice(const QString &id);

    [[nodiscard]] bool isShowingSettings() const { return m_isShowingSettings; }
    void setShowingSettings(bool showing);

    [[nodiscard]] bool isPopoverPresented() const { return m_isPopoverPresented; }
    // The popover opened or closed (announced either way); a closed one
    // drops the detail page and an unanswered question (whose action then
    // never runs).
    Q_INVOKABLE void setPopoverPresented(bool presented);

    // A new toast replaces the shown one and goes after 3.5 seconds.
    [[nodiscard]] const std::optional<ToastMessage> &toast() const { return m_toast; }
    Q_INVOKABLE void showToast(const QString &text, bool isError);
    Q_INVOKABLE void dismissToast();

    [[nodiscard]] const std::optional<ConfirmationRequest> &pendingConfirmation() const
    {
        return m_pendingConfirmation;
    }
    void setPendingConfirmation(std::optional<ConfirmationRequest> request);
    // The dialog's answer: clears the question, then runs its action when
    // confirmed.
    Q_INVOKABLE void answerConfirmation(bool confirmed);

Q_SIGNALS:
    // Also when the room's name changes with the language.
    void selectedRoomChanged();
    void searchQueryChanged();
    void isSearchVisibleChanged();
    void selectedDeviceForDetailChanged();
    void isShowingSettingsChanged();
    void isPopoverPresentedChanged();
    void toastChanged();
    void pendingConfirmationChanged();

private:
    void setToast(std::optional<ToastMessage> toast);
    [[nodiscard]] QVariant selectedDeviceForDetailValue() const;
    [[nodiscard]] QVariant toastValue() const;
    [[nodiscard]] QVariant pendingConfirmationValue() const;

    Scheduler &m_scheduler;
    const RoomListModel &m_rooms;
    const DeviceListModel &m_devices;
    HARoom m_selectedRoom;
    QString m_searchQuery;
    bool m_isSearchVisible = false;
    std::optional<HADeviceItem> m_detail;
    bool m_isShowingSettings = false;
    bool m_isPopoverPresented = false;
    std::optional<ToastMessage> m_toast;
    Scheduler::TaskId m_toastTask = 0;
    std::optional<ConfirmationRequest> m_pendingConfirmation;
};
