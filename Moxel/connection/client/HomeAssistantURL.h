// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// The rule that turns a typed server address into the canonical base address:
// the form that is stored, keys the stored token, and has endpoint paths such
// as "/api/states" appended by plain concatenation (so it never ends in "/").
namespace HomeAssistantURL {

// Absent when the text is not an http(s) address with a host and without
// user information, query or fragment. Scheme and host come back lower-case,
// trailing slashes of the path removed.
[[nodiscard]] std::optional<QString> normalized(const QString &text);

} // namespace HomeAssistantURL
