// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// "moxel.store": the store's connection life cycle and settings. Never a
// token, password or header value.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
