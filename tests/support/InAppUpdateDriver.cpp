// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "InAppUpdateDriver.h"

#include "SigningKey.h"
#include "model/L10n.h"
#include "store/update/InAppUpdate.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace InAppUpdateDriver {

std::unique_ptr<AppUpdater> updater(bool withKeys)
{
    UpdateSettings settings;
    settings.baseURL = u"https://127.0.0.1:9/moxel/"_s;
    if (withKeys) {
        settings.feedKeyBase64 = SigningKey::generate().publicKeyBase64();
        settings.publisherKey = SigningKey::generate().publicKey();
    }
    return std::make_unique<AppUpdater>(settings);
}

ReleaseInfo release(const QString &version, bool withDownloadURL, const QString &notes)
{
    ReleaseInfo info;
    info.version = version;
    info.url = u"https://example.org/moxel/releases/"_s + version;
    if (withDownloadURL)
        info.downloadURL = info.url + u"/Moxel.zip"_s;
    info.body = notes;
    info.assetSize = 18'874'368;
    info.assetName = u"Moxel.zip"_s;
    return info;
}

void reach(InAppUpdate &update, AppUpdateStatus::Kind kind, const ReleaseInfo &release, double progress,
           const QString &failure)
{
    using Kind = AppUpdateStatus::Kind;
    const auto answer = [](std::optional<ReleaseInfo> found) {
        return [found](QObject *, std::function<void(std::optional<ReleaseInfo>)> done) { done(found); };
    };
    switch (kind) {
    case Kind::Idle:
        return;
    case Kind::Checking:
        update.checkForUpdates(true, [](QObject *, std::function<void(std::optional<ReleaseInfo>)>) {});
        return;
    case Kind::UpToDate: {
        ReleaseInfo older = release;
        older.version = u"0.0.1"_s;
        update.checkForUpdates(true, answer(older));
        return;
    }
    case Kind::Available:
    case Kind::Downloading:
    case Kind::ReadyToInstall:
    case Kind::Installing:
    case Kind::Failed:
        break;
    }
    update.checkForUpdates(true, answer(release));
    if (kind == Kind::Available)
        return;
    const qint64 total = release.assetSize.value_or(0);
    update.startInAppUpdate([&](const ReleaseInfo &, AppUpdater::ProgressHandler report,
                                AppUpdater::Completion completion) {
        if (kind == Kind::Downloading) {
            report(progress, qint64(progress * double(total)), total);
        } else if (kind == Kind::Failed) {
            completion(AppUpdaterError::downloadFailed(
                failure.isEmpty() ? L10n::t(u"O checksum do pacote não corresponde."_s, u"Package checksum mismatch."_s)
                                  : failure));
        } else {
            completion(u"/tmp/moxel-update-preview/Staged/Moxel.app"_s);
        }
    });
    QCoreApplication::processEvents();
    if (kind == Kind::Installing)
        update.applyUpdateAndRestart([](const QString &) -> UpdateResult<void> { return {}; });
}

} // namespace InAppUpdateDriver
