// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>

// The state of the one connection to the server, as the popover and the tray
// icon show it. A plain value: two statuses are equal when they are the same
// kind and, for the three kinds that carry one, name the same host.
class HAConnectionStatus
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(bool isHealthy READ isHealthy CONSTANT)
    Q_PROPERTY(QString labelText READ labelText CONSTANT)

public:
    enum class Kind {
        Connected, // authenticated live connection to `host`
        Reconnecting, // the connection was lost; a reconnect is scheduled
        DemoMode, // no token: sample data, no connection
        Connecting, // a connection attempt is running; the initial state
        Unauthorized, // the server refused the token
        Forbidden, // the token lacks permission
    };
    Q_ENUM(Kind)

    // Connecting.
    HAConnectionStatus() = default;

    [[nodiscard]] static HAConnectionStatus connected(const QString &host) { return {Kind::Connected, host}; }
    [[nodiscard]] static HAConnectionStatus reconnecting(const QString &host) { return {Kind::Reconnecting, host}; }
    [[nodiscard]] static HAConnectionStatus demoMode(const QString &host) { return {Kind::DemoMode, host}; }
    [[nodiscard]] static HAConnectionStatus connecting() { return {Kind::Connecting, {}}; }
    [[nodiscard]] static HAConnectionStatus unauthorized() { return {Kind::Unauthorized, {}}; }
    [[nodiscard]] static HAConnectionStatus forbidden() { return {Kind::Forbidden, {}}; }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Empty for the kinds without a host.
    [[nodiscard]] QString host() const { return m_host; }
    // Connected and demo mode.
    [[nodiscard]] bool isHealthy() const { return m_kind == Kind::Connected || m_kind == Kind::DemoMode; }
    // The popover's one-line status in the current language, e.g.
    // "homeassistant.local • Connected" or "Offline • reconnecting…".
    [[nodiscard]] QString labelText() const;

    friend bool operator==(const HAConnectionStatus &, const HAConnectionStatus &) = default;

private:
    HAConnectionStatus(Kind kind, QString host) : m_kind(kind), m_host(std::move(host)) { }

    Kind m_kind = Kind::Connecting;
    QString m_host;
};

Q_DECLARE_METATYPE(HAConnectionStatus)
