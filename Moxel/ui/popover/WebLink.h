// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The check every link of the popover passes before it is handed to the
// desktop's URL opener. Addresses come from the settings and the update feed;
// only plain web pages may leave the application, never a file, a custom
// scheme that starts another program, or an address with credentials in it.
namespace WebLink {

// The address when `text` is an absolute http or https address with a host
// and without user information; nothing otherwise.
[[nodiscard]] std::optional<QUrl> openable(const QString &text);

// The server's entity list: the stored server address followed by
// "/config/entities", when that forms an openable address.
[[nodiscard]] std::optional<QUrl> entitiesPage(const QString &serverURLString);

} // namespace WebLink
