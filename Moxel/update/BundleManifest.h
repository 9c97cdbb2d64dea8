// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A bundle's "bundle.json": its identifier, version, the executable's path
// inside the bundle and the oldest glibc it runs on.
struct BundleManifest {
    static constexpr char fileName[] = "bundle.json";

    QString identifier;
    QString version;
    QString executable;
    // the entry as written; only a text is read as a version
    QJsonValue minimumGlibc;

    // Reads the manifest of the bundle folder; nothing when the folder or the
    // file is missing, a link, too large or not a JSON object with text
    // identifier, version and executable.
    [[nodiscard]] static std::optional<BundleManifest> read(const QString &bundlePath);
};
