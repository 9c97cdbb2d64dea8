// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreModelTesters.h"

#include "store/HomeAssistantStore.h"
#include "store/models/DeviceListModel.h"
#include "store/models/FilteredDeviceModel.h"
#include "store/models/RoomListModel.h"
#include "store/models/SceneListModel.h"

namespace {

constexpr auto kReporting = QAbstractItemModelTester::FailureReportingMode::QtTest;

} // namespace

StoreModelTesters::StoreModelTesters(HomeAssistantStore &store)
    : m_devices(store.deviceModel(), kReporting), m_rooms(store.roomModel(), kReporting),
      m_scenes(store.sceneModel(), kReporting), m_filtered(store.filteredDeviceModel(), kReporting)
{ }
