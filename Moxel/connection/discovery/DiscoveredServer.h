// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

// A Home Assistant server announced on the local network, offered in Settings
// as a ready-made address. Both texts come from the network: the name is shown
// as plain text only, and the address was built by BonjourDiscovery from a
// validated host and port, never copied from announced text.
struct DiscoveredServer {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString urlString MEMBER urlString CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)

public:
    // The service instance name the server announces.
    QString name;
    // The server's base address: scheme, host and port, no path.
    QString urlString;

    // Lists key their rows by address.
    [[nodiscard]] QString id() const { return urlString; }

    friend bool operator==(const DiscoveredServer &, const DiscoveredServer &) = default;
};

[[nodiscard]] inline size_t qHash(const DiscoveredServer &server, size_t seed = 0) noexcept
{
    return qHashMulti(seed, server.name, server.urlString);
}

Q_DECLARE_METATYPE(DiscoveredServer)
