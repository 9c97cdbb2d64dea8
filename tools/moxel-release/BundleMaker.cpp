// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BundleMaker.h"

#include "ZipWriter.h"
#include "update/AppUpdater.h"
#include "update/BundleManifest.h"
#include "update/BundleTree.h"
#include "update/CodeSignature.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size() && file.setPermissions(permissions);
}

quint32 permissionsOf(const QString &path)
{
    struct stat info {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

bool writeZip(const QString &bundle, ZipWriter &writer)
{
    // Walked from its absolute path: QDir::relativeFilePath() gives a
    // relative path back unchanged.
    const QDir root(QFileInfo(bundle).absoluteFilePath());
    QStringList paths;
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(root.relativeFilePath(it.next()));
    std::sort(paths.begin(), paths.end());

    if (!writer.open() || !writer.addFolder(u"Moxel.app/"_s, permissionsOf(root.path())))
        return false;
    for (const QString &relative : std::as_const(paths)) {
        const QString path = root.filePath(relative);
        const QFileInfo info(path);
        const QString name = u"Moxel.app/"_s + relative;
        if (info.isSymLink())
            return false;
        const bool added = info.isDir() ? writer.addFolder(name, permissionsOf(path))
                                        : writer.addFile(name, path, permissionsOf(path));
        if (!added)
            return false;
    }
    return writer.close();
}

} // namespace

namespace BundleMaker {

Manifest manifest(const QString &version)
{
    return {QString::fromLatin1(AppUpdater::bundleIdentifier), version, u"bin/moxel"_s, u"2.36"_s};
}

bool create(const QString &bundle, const Manifest &manifest, const QByteArray &program)
{
    if (QFileInfo::exists(bundle) || !QDir().mkpath(bundle))
        return false;
    QJsonObject object{
        {u"identifier"_s, manifest.identifier},
        {u"version"_s, manifest.version},
        {u"executable"_s, manifest.executable},
    };
    if (!manifest.minimumGlibc.isUndefined())
        object.insert(u"minimumGlibc"_s, manifest.minimumGlibc);
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions executable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    return writeFile(QDir(bundle).filePath(QString::fromLatin1(BundleManifest::fileName)),
                     QJsonDocument(object).toJson(), readable) &&
           writeFile(QDir(bundle).filePath(manifest.executable), program, executable);
}

bool addFolder(const QString &bundle, const QString &relative, const QString &source)
{
    // Walked from its absolute path: QDir::relativeFilePath() gives a
    // relative path back unchanged.
    const QDir from(QFileInfo(source).absoluteFilePath());
    QDirIterator it(from.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = QDir(bundle).filePath(relative + u'/' + from.relativeFilePath(path));
        if (info.isSymLink())
            return false; // a bundle holds no links
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
            continue;
        }
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

bool sign(const QString &bundle, const SigningKey &publisher)
{
    const std::optional<BundleManifest> manifest = BundleManifest::read(bundle);
    const UpdateResult<QByteArray> tree = BundleTree::digest(bundle, QString::fromLatin1(CodeSignature::fileName));
    if (!manifest || !tree)
        return false;
    const QByteArray message = CodeSignature::message(manifest->identifier, manifest->version, tree.value());
    const CodeSignature signature{publisher.publicKey(), publisher.sign(message)};
    return writeFile(QDir(bundle).filePath(QString::fromLatin1(CodeSignature::fileName)), signature.toJson(),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool zip(const QString &bundle, const QString &archivePath)
{
    bool written = false;
    {
        ZipWriter writer(archivePath);
        written = writeZip(bundle, writer);
    }
    // Half an archive is no archive.
    if (!written)
        QFile::remove(archivePath);
    return written;
}

QByteArray elfProgram(quint16 machine)
{
    QByteArray header(64, '\0');
    header[0] = 0x7f;
    header[1] = 'E';
    header[2] = 'L';
    header[3] = 'F';
    header[4] = 2; // 64-bit
    header[5] = 1; // little endian
    header[6] = 1; // version
    header[16] = 2; // an executable
    qToLittleEndian(machine, header.data() + 18);
    return header + QByteArray("\0program body", 13);
}

} // namespace BundleMaker
