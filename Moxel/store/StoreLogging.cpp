// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/StoreLogging.h"

Q_LOGGING_CATEGORY(lcStore, "moxel.store", QtWarningMsg)
