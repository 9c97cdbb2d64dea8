// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractItemModelTester>

class HomeAssistantStore;

// Keeps every list model of a store under QAbstractItemModelTester, failing
// the running test at the first broken model contract. Must not outlive the
// store.
class StoreModelTesters
{
public:
    explicit StoreModelTesters(HomeAssistantStore &store);

private:
    QAbstractItemModelTester m_devices;
    QAbstractItemModelTester m_rooms;
    QAbstractItemModelTester m_scenes;
    QAbstractItemModelTester m_filtered;
};
