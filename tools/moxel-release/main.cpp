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
//       (neither may exist yet) and DIR/latest.json (the archive signed by the
//       feed key), ready to be served under URL. A run that fails says which
//       file and why, and takes away what it made.

#include "BundleMaker.h"
#include "FileOutput.h"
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
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "moxel-release: %s\n", qPrintable(message));
    return 1;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
    const QString path = arguments.first();
    const SigningKey key = SigningKey::generate();
    const QByteArray pem = key.toPem();
    const QByteArray encodedPath = QFile::encodeName(path);
    const int fd = open(encodedPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        return fail(error == EEXIST ? u"cannot create %1: it exists already (a key is never written over)"_s.arg(path)
                                    : u"cannot create %1: %2"_s.arg(path, systemReason(error)));
    }
    // The key is of no use unless all of it reached the disk.
    int error = 0;
    for (qsizetype done = 0; done < pem.size();) {
        const ssize_t written = write(fd, pem.constData() + done, size_t(pem.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        done += written;
    }
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        unlink(encodedPath.constData());
        return fail(u"cannot write %1: %2"_s.arg(path, systemReason(error)));
    }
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
        return fail(u"cannot read the program %1: %2"_s.arg(parser.value(program), executable.errorString()));
    const QByteArray programBytes = executable.readAll();
    if (executable.error() != QFileDevice::NoError)
        return fail(u"cannot read the program %1: %2"_s.arg(parser.value(program), executable.errorString()));

    const QDir folder(parser.value(out));
    const QString bundle = folder.filePath(u"Moxel.app"_s);
    const QString archive = folder.filePath(releaseVersion + u"/Moxel.zip"_s);
    // Nothing of an earlier release is written over or taken away.
    for (const QString &path : {bundle, archive}) {
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return fail(u"%1 already exists (it must not exist yet)"_s.arg(path));
    }

    // A failed run takes away what it made, so that no half-made bundle,
    // archive or feed is left to be published; the folders it made go too
    // when nothing else is in them.
    QStringList madeFolders;
    bool madeBundle = false;
    bool madeArchive = false;
    auto undo = qScopeGuard([&] {
        if (madeArchive)
            QFile::remove(archive);
        if (madeBundle && !QDir(bundle).removeRecursively())
            fail(u"could not take away the half-made %1"_s.arg(bundle));
        for (auto made = madeFolders.crbegin(); made != madeFolders.crend(); ++made)
            QDir().rmdir(*made);
    });

    if (FileOutput::Outcome made = FileOutput::makeFolders(folder.path(), &madeFolders); !made)
        return fail(made.error);
    BundleMaker::Manifest manifest = BundleMaker::manifest(releaseVersion);
    manifest.minimumGlibc = parser.isSet(glibc) ? parser.value(glibc) : AppUpdater::runningGlibcVersion();
    madeBundle = true;
    if (FileOutput::Outcome made = BundleMaker::create(bundle, manifest, programBytes); !made)
        return fail(made.error);
    for (const auto &[option, relative] : {std::pair{lib, u"lib"_s}, std::pair{share, u"share"_s}}) {
        if (!parser.isSet(option))
            continue;
        if (FileOutput::Outcome added = BundleMaker::addFolder(bundle, relative, parser.value(option)); !added)
            return fail(added.error);
    }
    if (FileOutput::Outcome signedBundle = BundleMaker::sign(bundle, *publisher); !signedBundle)
        return fail(signedBundle.error);

    if (FileOutput::Outcome made = FileOutput::makeFolders(QFileInfo(archive).path(), &madeFolders); !made)
        return fail(made.error);
    if (FileOutput::Outcome zipped = BundleMaker::zip(bundle, archive); !zipped)
        return fail(zipped.error);
    madeArchive = true;

    ReleaseFeed::Entry entry;
    entry.version = releaseVersion;
    entry.archiveURL = base + releaseVersion + u"/Moxel.zip"_s;
    entry.pageURL = base;
    entry.notes = parser.value(notes);
    entry.size = QFileInfo(archive).size();
    entry.sha256 = ReleaseFeed::fileDigest(archive);
    if (entry.sha256.isEmpty())
        return fail(u"cannot read back %1"_s.arg(archive));
    entry.signature = ReleaseFeed::sign(*feed, releaseVersion, entry.sha256, entry.size);
    if (entry.size > AppUpdater::maxArchiveBytes)
        return fail(u"the archive is larger than an update may be (200 MiB)"_s);
    if (FileOutput::Outcome written =
            FileOutput::replaceFile(folder.filePath(u"latest.json"_s), ReleaseFeed::document(entry));
        !written)
        return fail(written.error);
    undo.dismiss();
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
