// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// moxel-release: makes a signed release of Moxel from a build.
//
//   moxel-release keygen KEY.pem
//       writes a new Ed25519 private key (mode 0600, never over a file) and
//       prints its public key in Base64, the form the build settings take.
//   moxel-release make --program PATH --version X.Y.Z --publisher-key P.pem
//                      --feed-key F.pem --base-url URL --out DIR
//                      [--lib DIR] [--share DIR] [--notes TEXT] [--minimum-glibc V]
//       makes DIR/Moxel.app (signed by the publisher key), DIR/<version>/Moxel.zip
//       and DIR/latest.json (the archive signed by the feed key), ready to be
//       served under URL.

#include "BundleMaker.h"
#include "ReleaseFeed.h"
#include "SigningKey.h"
#include "update/AppUpdater.h"
#include "update/UpdateChecker.h"
#include "update/UpdateTrust.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "moxel-release: %s\n", qPrintable(message));
    return 1;
}

std::optional<SigningKey> readKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SigningKey::fromPem(file.read(64 * 1024));
}

int keygen(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return fail(u"usage: moxel-release keygen KEY.pem"_s);
    const SigningKey key = SigningKey::generate();
    const QByteArray pem = key.toPem();
    const int fd = open(QFile::encodeName(arguments.first()).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(u"cannot create %1 (it must not exist yet)"_s.arg(arguments.first()));
    const bool written = write(fd, pem.constData(), size_t(pem.size())) == pem.size();
    close(fd);
    if (!written)
        return fail(u"cannot write %1"_s.arg(arguments.first()));
    std::printf("%s\n", qPrintable(key.publicKeyBase64()));
    return 0;
}

int make(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption program(u"program"_s, u"the built moxel program"_s, u"path"_s);
    const QCommandLineOption version(u"version"_s, u"the release version (three numbers)"_s, u"version"_s);
    const QCommandLineOption publisherKey(u"publisher-key"_s, u"the code-signing private key"_s, u"pem"_s);
    const QCommandLineOption feedKey(u"feed-key"_s, u"the feed's private key"_s, u"pem"_s);
    const QCommandLineOption baseURL(u"base-url"_s, u"the feed's base address (https, ends in /)"_s, u"url"_s);
    const QCommandLineOption out(u"out"_s, u"an empty or new folder for the release"_s, u"folder"_s);
    const QCommandLineOption lib(u"lib"_s, u"a folder copied to lib/"_s, u"folder"_s);
    const QCommandLineOption share(u"share"_s, u"a folder copied to share/"_s, u"folder"_s);
    const QCommandLineOption notes(u"notes"_s, u"release notes"_s, u"text"_s);
    const QCommandLineOption glibc(u"minimum-glibc"_s, u"oldest glibc it runs on (default: this system's)"_s,
                                   u"version"_s);
    parser.addOptions({program, version, publisherKey, feedKey, baseURL, out, lib, share, notes, glibc});
    if (!parser.parse(QStringList{u"moxel-release make"_s} + arguments))
        return fail(parser.errorText());
    for (const QCommandLineOption &required : {program, version, publisherKey, feedKey, baseURL, out}) {
        if (!parser.isSet(required))
            return fail(u"--%1 is required"_s.arg(required.names().constFirst()));
    }
    const QString releaseVersion = parser.value(version);
    const QString base = parser.value(baseURL);
    if (!UpdateTrust::message(u"moxel"_s, releaseVersion, u"Moxel.zip"_s, QString(64, u'0'), 1))
        return fail(u"the version must be three numbers, such as 1.4.2"_s);
    if (!base.startsWith(u"https://"_s) || !base.endsWith(u'/'))
        return fail(u"the base address must be an https address that ends in /"_s);
    const std::optional<SigningKey> publisher = readKey(parser.value(publisherKey));
    const std::optional<SigningKey> feed = readKey(parser.value(feedKey));
    if (!publisher || !feed)
        return fail(u"cannot read the keys (PEM files of Ed25519 private keys)"_s);
    if (publisher->publicKey() == feed->publicKey())
        return fail(u"the publisher key and the feed key must differ"_s);
    QFile executable(parser.value(program));
    if (!executable.open(QIODevice::ReadOnly))
        return fail(u"cannot read the program %1"_s.arg(parser.value(program)));

    const QDir folder(parser.value(out));
    const QString bundle = folder.filePath(u"Moxel.app"_s);
    BundleMaker::Manifest manifest = BundleMaker::manifest(releaseVersion);
    manifest.minimumGlibc = parser.isSet(glibc) ? parser.value(glibc) : AppUpdater::runningGlibcVersion();
    if (!QDir().mkpath(folder.path()) || !BundleMaker::create(bundle, manifest, executable.readAll()))
        return fail(u"cannot make %1 (it must not exist yet)"_s.arg(bundle));
    if ((parser.isSet(lib) && !BundleMaker::addFolder(bundle, u"lib"_s, parser.value(lib))) ||
        (parser.isSet(share) && !BundleMaker::addFolder(bundle, u"share"_s, parser.value(share))))
        return fail(u"cannot copy the extra folders (links are not allowed in a bundle)"_s);
    if (!BundleMaker::sign(bundle, *publisher))
        return fail(u"cannot sign the bundle"_s);

    const QString archive = folder.filePath(releaseVersion + u"/Moxel.zip"_s);
    if (!QDir().mkpath(QFileInfo(archive).path()) || !BundleMaker::zip(bundle, archive))
        return fail(u"cannot write %1"_s.arg(archive));

    ReleaseFeed::Entry entry;
    entry.version = releaseVersion;
    entry.archiveURL = base + releaseVersion + u"/Moxel.zip"_s;
    entry.pageURL = base;
    entry.notes = parser.value(notes);
    entry.size = QFileInfo(archive).size();
    entry.sha256 = ReleaseFeed::fileDigest(archive);
    entry.signature = ReleaseFeed::sign(*feed, releaseVersion, entry.sha256, entry.size);
    if (entry.size > AppUpdater::maxArchiveBytes)
        return fail(u"the archive is larger than an update may be (200 MiB)"_s);
    QFile latest(folder.filePath(u"latest.json"_s));
    if (!latest.open(QIODevice::WriteOnly | QIODevice::Truncate) || latest.write(ReleaseFeed::document(entry)) < 0)
        return fail(u"cannot write latest.json"_s);
    std::printf("%s %lld bytes sha256 %s\n", qPrintable(archive), static_cast<long long>(entry.size),
                qPrintable(entry.sha256));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == u"keygen"_s)
        return keygen(arguments);
    if (command == u"make"_s)
        return make(arguments);
    return fail(u"usage: moxel-release keygen KEY.pem | moxel-release make --help"_s);
}
