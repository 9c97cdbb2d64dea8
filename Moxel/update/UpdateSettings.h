// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <chrono>

// Everything the self-update trusts and where it works, fixed when the
// program is built: the feed's address and signing key, the publisher's
// code-signing key, and the certificate authorities that may vouch for the
// feed. The updater takes a copy, so tests run it against a feed of their own
// without any switch in the shipped program.
struct UpdateSettings {
    // https address of the feed, ending in "/"; every download starts with it
    QString baseURL;
    // Base64 text of the feed's Ed25519 key; empty turns in-app updating off
    QString feedKeyBase64;
    // the publisher's raw 32-byte Ed25519 code-signing key; empty: nothing
    // can be installed (the feed is still read and announced)
    QByteArray publisherKey;
    // trusted for the feed besides the system's authorities
    QList<QSslCertificate> extraCertificateAuthorities;
    // where staging folders are made; the user's temporary folder
    QString stagingParent;

    // limits of the archive and the bundle
    qint64 maxExpandedBytes = 524'288'000;
    int maxEntries = 20'000;
    std::chrono::milliseconds feedTimeout{6'000};
    std::chrono::milliseconds downloadTimeout{120'000};

    // The settings this program was built with. A build made for tests
    // (MOXEL_UPDATE_TEST_SETTINGS) also reads MOXEL_TEST_UPDATE_* from the
    // environment; a release build has no such switch.
    [[nodiscard]] static UpdateSettings fromBuild();

    // the host of baseURL
    [[nodiscard]] QString host() const;
    [[nodiscard]] QString latestReleaseURL() const { return baseURL + QStringLiteral("latest.json"); }
    // The system's authorities and the extra ones, for the feed only.
    [[nodiscard]] QSslConfiguration tlsConfiguration() const;
};
