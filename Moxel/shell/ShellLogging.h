// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// The shell's log category, "moxel.shell".
Q_DECLARE_LOGGING_CATEGORY(lcShell)
