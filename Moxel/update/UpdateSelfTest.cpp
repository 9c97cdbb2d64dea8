// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/UpdateSelfTest.h"

#include "model/L10n.h"
#include "update/AppUpdater.h"
#include "update/StagingFolder.h"
#include "update/UpdateChecker.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Takes one release through fetch, download, staging and removal, and turns the outcome into a
// Report. The steps are nested callbacks: each starts only after the one before succeeded, and a
// failure ends the run with status 1 and an error text. The updater is also the context of the
// fetch, so it has to stay alive for the report to arrive.
UpdateSelfTest::Report failure(const QString &description)
{
    return {1, {}, u"Update verification failed: "_s + description + u'\n'};
}

} // namespace

namespace UpdateSelfTest {

void run(AppUpdater *updater, std::function<void(Report)> done)
{
    UpdateChecker::fetchLatestRelease(
        updater->settings(), updater, [updater, done = std::move(done)](std::optional<ReleaseInfo> release) {
            // The fetch gives no reason when it fails, so a time-out and a refused document are
            // both reported as NoDownloadURL.
            if (!release) {
                done(failure(AppUpdaterError::of(AppUpdaterError::Kind::NoDownloadURL).description()));
                return;
            }
            // The version is copied into the inner callback because the release belongs to the
            // outer one, which may have ended by the time staging is done.
            updater->downloadAndStageUpdate(
                *release, {}, [updater, done, version = release->version](UpdateResult<QString> staged) {
                    if (!staged) {
                        done(failure(staged.error().description()));
                        return;
                    }
                    // Only a folder shaped exactly as a staging folder of this
                    // updater is ever removed.
                    const QString folder =
                        StagingFolder::folderOfStagedBundle(staged.value(), updater->settings().stagingParent);
                    if (folder.isEmpty()) {
                        done(failure(L10n::t(u"a pasta preparada não é uma pasta de atualização: "_s,
                                             u"the staged folder is not an update staging folder: "_s) +
                                     staged.value()));
                        return;
                    }
                    // A folder that cannot be removed fails the run, even though the release
                    // itself passed its checks.
                    if (auto removed = StagingFolder::remove(folder); !removed) {
                        done(failure(removed.error().description()));
                        return;
                    }
                    done({0,
                          u"Verified release "_s + version +
                              u": publisher signature, archive, bundle and architecture\n"_s,
                          {}});
                });
        });
}

} // namespace UpdateSelfTest
