// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/ShellLogging.h"

Q_LOGGING_CATEGORY(lcShell, "moxel.shell", QtWarningMsg)
