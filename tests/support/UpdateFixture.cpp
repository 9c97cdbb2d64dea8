// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UpdateFixture.h"

#include "update/UpdateChecker.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

UpdateFixture::UpdateFixture()
{
    const bool listening = server.listen();
    Q_ASSERT(listening);
    (void)listening;
}

UpdateSettings UpdateFixture::settings() const
{
    UpdateSettings settings;
    settings.baseURL = server.baseURL();
    settings.feedKeyBase64 = feedKey.publicKeyBase64();
    settings.publisherKey = publisherKey.publicKey();
    settings.extraCertificateAuthorities = {authority.certificate()};
    settings.stagingParent = staging.path();
    return settings;
}

QString UpdateFixture::makeBundle(const QString &version, const std::function<void(BundleMaker::Manifest &)> &manifest,
                                  const std::function<void(const QString &bundle)> &edit, const QByteArray &program,
                                  bool sign)
{
    const QString bundle = QDir(work.path()).filePath(u"bundle-%1/Moxel.app"_s.arg(++m_made));
    BundleMaker::Manifest description = BundleMaker::manifest(version);
    if (manifest)
        manifest(description);
    if (!BundleMaker::create(bundle, description, program))
        return {};
    QDir().mkpath(QDir(bundle).filePath(u"share/moxel"_s));
    QFile notes(QDir(bundle).filePath(u"share/moxel/notes.txt"_s));
    if (!notes.open(QIODevice::WriteOnly) || notes.write("Release notes of " + version.toUtf8()) < 0)
        return {};
    notes.close();
    if (edit)
        edit(bundle);
    if (sign && !BundleMaker::sign(bundle, publisherKey))
        return {};
    return bundle;
}

QString UpdateFixture::zipBundle(const QString &bundle)
{
    const QString archive = QDir(work.path()).filePath(u"archive-%1.zip"_s.arg(++m_made));
    return BundleMaker::zip(bundle, archive) ? archive : QString();
}

UpdateFixture::Release UpdateFixture::publishArchive(const QString &archivePath, const QString &version)
{
    Release release;
    release.archivePath = archivePath;
    release.archiveURLPath = u"/moxel/%1/Moxel.zip"_s.arg(version);
    ReleaseFeed::Entry entry;
    entry.version = version;
    entry.archiveURL = server.baseURL() + version + u"/Moxel.zip"_s;
    entry.size = QFileInfo(archivePath).size();
    entry.sha256 = ReleaseFeed::fileDigest(archivePath);
    entry.signature = ReleaseFeed::sign(feedKey, version, entry.sha256, entry.size);
    entry.notes = u"Notes"_s;
    release.feed = ReleaseFeed::document(entry);
    release.info = *UpdateChecker::parseRelease(release.feed, server.baseURL());

    UpdateFeedServer::Response archive;
    archive.file = archivePath;
    server.setResponse(release.archiveURLPath, archive);
    UpdateFeedServer::Response feed;
    feed.body = release.feed;
    server.setResponse(u"/moxel/latest.json"_s, feed);
    return release;
}

UpdateFixture::Release UpdateFixture::publish(const QString &version)
{
    return publishArchive(zipBundle(makeBundle(version)), version);
}

QStringList UpdateFixture::stagingEntries() const
{
    return QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}
