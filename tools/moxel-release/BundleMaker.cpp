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

FileOutput::Outcome writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    if (FileOutput::Outcome folder = FileOutput::makeFolders(QFileInfo(path).path()); !folder)
        return folder;
    return FileOutput::writeFile(path, content, permissions);
}

FileOutput::Outcome noLinks(const QString &path)
{
    return {u"%1 is a link; a bundle holds no links"_s.arg(path)};
}

quint32 permissionsOf(const QString &path)
{
    struct stat info {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

FileOutput::Outcome writeZip(const QString &bundle, ZipWriter &writer)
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
        return {writer.errorString()};
    for (const QString &relative : std::as_const(paths)) {
        const QString path = root.filePath(relative);
        const QFileInfo info(path);
        const QString name = u"Moxel.app/"_s + relative;
        if (info.isSymLink())
            return noLinks(path);
        const bool added = info.isDir() ? writer.addFolder(name, permissionsOf(path))
                                        : writer.addFile(name, path, permissionsOf(path));
        if (!added)
            return {writer.errorString()};
    }
    if (!writer.close())
        return {writer.errorString()};
    return {};
}

} // namespace

namespace BundleMaker {

Manifest manifest(const QString &version)
{
    return {QString::fromLatin1(AppUpdater::bundleIdentifier), version, u"bin/moxel"_s, u"2.36"_s};
}

FileOutput::Outcome create(const QString &bundle, const Manifest &manifest, const QByteArray &program)
{
    if (QFileInfo::exists(bundle) || QFileInfo(bundle).isSymLink())
        return {u"%1 already exists (it must not exist yet)"_s.arg(bundle)};
    if (FileOutput::Outcome made = FileOutput::makeFolders(bundle); !made)
        return made;
    QJsonObject object{
        {u"identifier"_s, manifest.identifier},
        {u"version"_s, manifest.version},
        {u"executable"_s, manifest.executable},
    };
    if (!manifest.minimumGlibc.isUndefined())
        object.insert(u"minimumGlibc"_s, manifest.minimumGlibc);
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions executable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (FileOutput::Outcome written = writeFile(QDir(bundle).filePath(QString::fromLatin1(BundleManifest::fileName)),
                                                QJsonDocument(object).toJson(), readable);
        !written)
        return written;
    return writeFile(QDir(bundle).filePath(manifest.executable), program, executable);
}

FileOutput::Outcome addFolder(const QString &bundle, const QString &relative, const QString &source)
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
            return noLinks(path);
        if (FileOutput::Outcome made = FileOutput::makeFolders(info.isDir() ? target : QFileInfo(target).path()); !made)
            return made;
        if (info.isDir())
            continue;
        if (FileOutput::Outcome copied = FileOutput::copyFile(path, target); !copied)
            return copied;
    }
    return {};
}

FileOutput::Outcome sign(const QString &bundle, const SigningKey &publisher)
{
    const std::optional<BundleManifest> manifest = BundleManifest::read(bundle);
    const UpdateResult<QByteArray> tree = BundleTree::digest(bundle, QString::fromLatin1(CodeSignature::fileName));
    if (!manifest || !tree)
        return {u"cannot read the bundle %1 to sign it"_s.arg(bundle)};
    const QByteArray message = CodeSignature::message(manifest->identifier, manifest->version, tree.value());
    const CodeSignature signature{publisher.publicKey(), publisher.sign(message)};
    return writeFile(QDir(bundle).filePath(QString::fromLatin1(CodeSignature::fileName)), signature.toJson(),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

FileOutput::Outcome zip(const QString &bundle, const QString &archivePath)
{
    // Half an archive is no archive: the writer puts it in place only once
    // it is whole.
    ZipWriter writer(archivePath);
    return writeZip(bundle, writer);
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
