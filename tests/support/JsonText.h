// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

// JSON written with single quotes in test tables, so that it needs neither
// escaping nor raw string literals (moc misreads a "//" inside those).
[[nodiscard]] QByteArray jsonText(const char *singleQuoted);
