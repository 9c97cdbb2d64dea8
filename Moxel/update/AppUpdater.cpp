// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/AppUpdater.h"

AppUpdater::AppUpdater(UpdateSettings settings, QObject *parent) : QObject(parent), m_settings(std::move(settings)) { }
