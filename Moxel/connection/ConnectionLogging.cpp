// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/ConnectionLogging.h"

Q_LOGGING_CATEGORY(lcConnection, "moxel.connection", QtWarningMsg)
