// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// Log lines of the store and the command road. Never a token, password or
// header value.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
