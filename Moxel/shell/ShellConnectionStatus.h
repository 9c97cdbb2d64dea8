// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The connection state as the tray item shows it: which icon, which tooltip.
// The store's own status maps onto it one to one; the host is only carried
// where the tooltip names it.
struct ShellConnectionStatus {
    enum class Kind { Connected, Reconnecting, DemoMode, Connecting, Unauthorized, Forbidden };

    Kind kind = Kind::Connecting;
    QString host;

    [[nodiscard]] static ShellConnectionStatus connected(const QString &host) { return {Kind::Connected, host}; }
    [[nodiscard]] static ShellConnectionStatus reconnecting(const QString &host) { return {Kind::Reconnecting, host}; }
    [[nodiscard]] static ShellConnectionStatus demoMode(const QString &host) { return {Kind::DemoMode, host}; }
    [[nodiscard]] static ShellConnectionStatus connecting() { return {Kind::Connecting, {}}; }
    [[nodiscard]] static ShellConnectionStatus unauthorized() { return {Kind::Unauthorized, {}}; }
    [[nodiscard]] static ShellConnectionStatus forbidden() { return {Kind::Forbidden, {}}; }

    friend bool operator==(const ShellConnectionStatus &, const ShellConnectionStatus &) = default;
};
