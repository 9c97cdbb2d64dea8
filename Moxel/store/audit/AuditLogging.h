// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// Log lines of the command history, in the store's category. Never an entry's
// content beyond what a file name says.
Q_DECLARE_LOGGING_CATEGORY(lcAudit)
