// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/CodeSignature.h"

#include "update/Ed25519.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 maxFileBytes = 4'096;

} // namespace

QByteArray CodeSignature::message(const QString &identifier, const QString &version, const QByteArray &treeDigest)
{
    return QByteArray(messageHeader) + '\n' + identifier.toUtf8() + '\n' + version.toUtf8() + '\n' +
           treeDigest.toHex() + '\n';
}

std::optional<CodeSignature> CodeSignature::read(const QString &bundlePath)
{
    const int fd = open(QFile::encodeName(QDir(bundlePath).filePath(QString::fromLatin1(fileName))).constData(),
                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {
    };
    QFile file;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxFileBytes ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return std::nullopt;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.read(maxFileBytes)).object();
    if (object.value("format"_L1).toString() != QString::fromLatin1(messageHeader))
        return std::nullopt;
    const auto key = Ed25519::decodeStrictBase64(object.value("publicKey"_L1).toString());
    const auto signature = Ed25519::decodeStrictBase64(object.value("signature"_L1).toString());
    if (!key || !signature || key->size() != Ed25519::publicKeySize || signature->size() != Ed25519::signatureSize)
        return std::nullopt;
    return CodeSignature{*key, *signature};
}

QByteArray CodeSignature::toJson() const
{
    const QJsonObject object{
        {u"format"_s, QString::fromLatin1(messageHeader)},
        {u"publicKey"_s, QString::fromLatin1(publicKey.toBase64())},
        {u"signature"_s, QString::fromLatin1(signature.toBase64())},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}
