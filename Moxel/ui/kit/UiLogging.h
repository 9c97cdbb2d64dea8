// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// Log lines of the user interface.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
