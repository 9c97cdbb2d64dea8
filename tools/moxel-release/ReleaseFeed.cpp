// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReleaseFeed.h"

#include "model/AppInfo.h"
#include "update/UpdateChecker.h"
#include "update/UpdateTrust.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ReleaseFeed {

QString sign(const SigningKey &feedKey, const QString &version, const QString &sha256, qint64 size)
{
    const UpdateResult<QByteArray> message =
        UpdateTrust::message(QString::fromLatin1(AppInfo::updateAppID), version,
                             QString::fromLatin1(UpdateChecker::assetName), sha256, size);
    if (!message)
        return {};
    return QString::fromLatin1(feedKey.sign(message.value()).toBase64());
}

QByteArray document(const Entry &entry)
{
    const QJsonObject asset{
        {u"name"_s, QString::fromLatin1(UpdateChecker::assetName)},
        {u"platform"_s, QString::fromLatin1(UpdateChecker::assetPlatform)},
        {u"url"_s, entry.archiveURL},
        {u"size"_s, double(entry.size)},
        {u"sha256"_s, entry.sha256},
        {u"signature"_s, entry.signature},
    };
    QJsonObject feed{
        {u"schema"_s, UpdateChecker::schema}, {u"app"_s, QString::fromLatin1(AppInfo::updateAppID)},
        {u"version"_s, entry.version},        {u"notes"_s, entry.notes},
        {u"assets"_s, QJsonArray{asset}},
    };
    if (!entry.pageURL.isEmpty())
        feed.insert(u"page_url"_s, entry.pageURL);
    return QJsonDocument(feed).toJson(QJsonDocument::Indented);
}

QString fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace ReleaseFeed
