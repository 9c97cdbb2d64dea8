// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// One release as the feed describes it. The download address is kept as the
// feed's own text: the address rule is checked on exactly these characters,
// never on a parsed form that may have been rewritten.
struct ReleaseInfo {
    QString version;
    // the release page
    QString url;
    std::optional<QString> downloadURL;
    QString body;
    std::optional<qint64> assetSize;
    std::optional<QString> sha256;
    std::optional<QString> signature;
    QString assetName;

    friend bool operator==(const ReleaseInfo &, const ReleaseInfo &) = default;
};

Q_DECLARE_METATYPE(ReleaseInfo)
