// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProgramRun.h"
#include "TestCertificates.h"
#include "UpdateFeedServer.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A release feed for the real programs: the release tool makes the feed and
// publisher keys, an HTTPS server on 127.0.0.1 serves what the tool packs,
// and a test build of moxel started with `environment()` trusts exactly
// these keys and the feed's certificate authority.
class ReleaseToolFeed
{
public:
    explicit ReleaseToolFeed(QString releaseTool);

    // Starts the server, writes the authority's certificate and makes both
    // keys; what went wrong, if anything.
    [[nodiscard]] std::optional<QString> setUp();

    // The release tool run with `arguments` in `workingDirectory` (empty:
    // the test's own); `timeoutMs` as ProgramRun::of takes it.
    [[nodiscard]] ProgramRun runTool(const QStringList &arguments, int timeoutMs = -1,
                                     const QString &workingDirectory = {}) const;
    // A signed release of `program` as `version`, written to `out`.
    [[nodiscard]] ProgramRun makeRelease(const QString &program, const QString &version, const QString &out,
                                         int timeoutMs = -1, const QString &workingDirectory = {}) const;
    // Serves `feed` as the latest release and `archive` as the archive of
    // `version`.
    void serve(const QByteArray &feed, const QString &version, const QString &archive);
    // Answers the archive of `version` with `status` and a short page.
    void answerArchive(const QString &version, int status);

    // The environment of a program that checks this feed and stages into
    // `staging`, with no display and no session bus.
    [[nodiscard]] QProcessEnvironment environment(const QString &staging) const;

    [[nodiscard]] QString filePath(const QString &name) const { return m_folder.filePath(name); }
    [[nodiscard]] QString feedKeyFile() const { return filePath(QStringLiteral("feed.pem")); }
    [[nodiscard]] QString publisherKeyFile() const { return filePath(QStringLiteral("publisher.pem")); }
    // Base64 of the public keys, as the tool printed them.
    [[nodiscard]] const QString &feedKey() const { return m_feedKey; }
    [[nodiscard]] const QString &publisherKey() const { return m_publisherKey; }
    [[nodiscard]] QString baseURL() const { return m_server.baseURL(); }

private:
    QString m_tool;
    QTemporaryDir m_folder;
    TestCertificateAuthority m_authority{QStringLiteral("Moxel test feed authority")};
    UpdateFeedServer m_server{m_authority.issueServerCertificate()};
    QString m_feedKey;
    QString m_publisherKey;
};
