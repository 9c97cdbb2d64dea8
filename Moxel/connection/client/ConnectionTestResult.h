// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The outcome of an explicit connection test from the settings window.
struct ConnectionTestResult {
    enum class Kind { Success, Unauthorized, Forbidden, Unreachable, InvalidURL };

    Kind kind = Kind::Unreachable;
    QString version; // the server's version, for `success` only

    [[nodiscard]] static ConnectionTestResult success(QString version) { return {Kind::Success, std::move(version)}; }
    [[nodiscard]] static ConnectionTestResult of(Kind kind) { return {kind, {}}; }

    friend bool operator==(const ConnectionTestResult &, const ConnectionTestResult &) = default;
};
