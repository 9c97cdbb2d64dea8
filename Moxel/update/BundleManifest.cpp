// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/BundleManifest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 maxManifestBytes = 65'536;

} // namespace

std::optional<BundleManifest> BundleManifest::read(const QString &bundlePath)
{
    struct stat info {
    };
    if (lstat(QFile::encodeName(bundlePath).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    const int fd = open(QFile::encodeName(QDir(bundlePath).filePath(QString::fromLatin1(fileName))).constData(),
                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxManifestBytes ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.read(maxManifestBytes));
    const QJsonObject object = document.object();
    const QJsonValue identifier = object.value("identifier"_L1);
    const QJsonValue version = object.value("version"_L1);
    const QJsonValue executable = object.value("executable"_L1);
    if (!identifier.isString() || !version.isString() || !executable.isString())
        return std::nullopt;
    return BundleManifest{identifier.toString(), version.toString(), executable.toString(),
                          object.value("minimumGlibc"_L1)};
}
