// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The account Moxel runs as.
namespace CurrentUser {

// The login name of the real user id; empty when the system cannot name it.
[[nodiscard]] QString name();

} // namespace CurrentUser
