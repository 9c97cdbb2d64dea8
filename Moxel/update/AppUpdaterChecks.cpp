// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The checks made before anything is downloaded.

#include "update/AppUpdater.h"

#include "model/AppInfo.h"
#include "update/Ed25519.h"
#include "update/UpdateChecker.h"
#include "update/UpdateTrust.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool isPlainPathCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_' ||
           u == u'.' || u == u'~' || u == u'/';
}

bool isPlainPath(QStringView path)
{
    for (const QChar c : path) {
        if (!isPlainPathCharacter(c))
            return false;
    }
    for (const QStringView piece : path.split(u'/')) {
        if (piece.isEmpty() || piece == u"." || piece == u"..")
            return false;
    }
    return true;
}

} // namespace

bool AppUpdater::isAllowedDownloadURL(const QString &url, const UpdateSettings &settings)
{
    const QString &prefix = settings.baseURL;
    if (prefix.isEmpty() || !url.startsWith(prefix) || url.size() <= prefix.size())
        return false;
    if (!isPlainPath(QStringView(url).mid(prefix.size())))
        return false;
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == u"https"_s && parsed.host() == settings.host() &&
           !parsed.hasQuery() && !parsed.hasFragment() && parsed.toString(QUrl::FullyEncoded) == url;
}

UpdateResult<AppUpdater::DownloadPlan> AppUpdater::validateBeforeDownload(const ReleaseInfo &release,
                                                                          const QString &installedVersion,
                                                                          const UpdateSettings &settings,
                                                                          const std::optional<QByteArray> &publicKey)
{
    if (!publicKey && !UpdateTrust::isConfigured(settings))
        return AppUpdaterError::invalidUpdateSignature();
    if (installedVersion != u"dev"_s && !UpdateChecker::isNewer(release.version, installedVersion))
        return AppUpdaterError::of(AppUpdaterError::Kind::NotNewer);
    if (release.assetName != QString::fromLatin1(UpdateChecker::assetName))
        return AppUpdaterError::of(AppUpdaterError::Kind::NoDownloadURL);
    if (!release.downloadURL || !release.assetSize || *release.assetSize < 1 || *release.assetSize > maxArchiveBytes)
        return AppUpdaterError::of(AppUpdaterError::Kind::NoDownloadURL);
    if (!isAllowedDownloadURL(*release.downloadURL, settings))
        return AppUpdaterError::of(AppUpdaterError::Kind::UntrustedDownloadURL);
    if (!release.signature || release.signature->toUtf8().size() > maxSignatureBytes)
        return AppUpdaterError::invalidUpdateSignature();
    const std::optional<QByteArray> signature = Ed25519::decodeStrictBase64(release.signature->trimmed());
    if (!signature || signature->size() != Ed25519::signatureSize)
        return AppUpdaterError::invalidUpdateSignature();
    const std::optional<QByteArray> key =
        UpdateTrust::publicKey(publicKey ? publicKey : Ed25519::decodeStrictBase64(settings.feedKeyBase64));
    if (!key)
        return AppUpdaterError::invalidUpdateSignature();
    UpdateResult<QByteArray> message = UpdateTrust::message(QString::fromLatin1(AppInfo::updateAppID), release.version,
                                                            release.assetName, release.sha256, release.assetSize);
    if (!message)
        return message.error();
    if (!Ed25519::verify(*key, message.value(), *signature))
        return AppUpdaterError::invalidUpdateSignature();
    return DownloadPlan{*release.downloadURL, *release.assetSize};
}
