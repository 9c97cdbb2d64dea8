// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "BundleMaker.h"
#include "ReleaseFeed.h"
#include "SigningKey.h"
#include "TestCertificates.h"
#include "TestWait.h"
#include "UpdateFeedServer.h"
#include "update/ReleaseInfo.h"
#include "update/UpdateSettings.h"

#include <QTemporaryDir>

#include <functional>

// A release feed of its own for each test: fresh feed and publisher keys, a
// certificate authority and an HTTPS server on 127.0.0.1, folders for the
// releases made and for staging, and the updater settings that trust exactly
// these.
class UpdateFixture
{
public:
    UpdateFixture();

    SigningKey feedKey = SigningKey::generate();
    SigningKey publisherKey = SigningKey::generate();
    TestCertificateAuthority authority{QStringLiteral("Moxel test feed authority")};
    UpdateFeedServer server{authority.issueServerCertificate()};
    QTemporaryDir work;
    QTemporaryDir staging;

    [[nodiscard]] UpdateSettings settings() const;

    // A bundle folder for `version` in the work folder, signed by the
    // publisher key unless `sign` is false; `edit` runs before signing.
    [[nodiscard]] QString makeBundle(const QString &version,
                                     const std::function<void(BundleMaker::Manifest &)> &manifest = {},
                                     const std::function<void(const QString &bundle)> &edit = {},
                                     const QByteArray &program = BundleMaker::elfProgram(), bool sign = true);
    // The bundle zipped into a new archive; its path.
    [[nodiscard]] QString zipBundle(const QString &bundle);

    struct Release {
        ReleaseInfo info;
        QString archivePath;
        QByteArray feed;
        QString archiveURLPath; // the path the server answers
    };
    // Signs the archive with the feed key, serves it and the feed document.
    Release publishArchive(const QString &archivePath, const QString &version);
    // makeBundle, zipBundle and publishArchive in one.
    Release publish(const QString &version);

    // The path of the staging parent's single entry, or empty; the list of
    // what it holds.
    [[nodiscard]] QStringList stagingEntries() const;

private:
    int m_made = 0;
};
