// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the store reads from the server address it holds, which may come
// unchecked from config.json.
namespace ServerAddress {

// Where a Home Assistant server usually answers on a home network; shown when
// the address names no host.
[[nodiscard]] QString defaultHost();

// The host shown with the demo and reconnecting statuses: the address's host,
// or defaultHost() when the text is not an address or has no host.
[[nodiscard]] QString displayHost(const QString &address);

// The address as the browser may open it: only an http or https address with
// a host. Anything else (another scheme such as file: or javascript:, a
// relative text, no host) gives nothing, so no hand-edited configuration can
// make the tray open a local file or run a program.
[[nodiscard]] std::optional<QUrl> browsableURL(const QString &address);

} // namespace ServerAddress
