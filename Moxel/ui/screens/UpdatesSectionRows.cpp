// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/UpdatesSectionRows.h"

#include "model/L10n.h"
#include "ui/popover/UpdateBanner.h"
#include "ui/popover/WebLink.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Kind = AppUpdateStatus::Kind;

UpdatesSectionRows::Actions actionsFor(Kind kind)
{
    switch (kind) {
    case Kind::Downloading:
        return UpdatesSectionRows::Actions::Progress;
    case Kind::ReadyToInstall:
        return UpdatesSectionRows::Actions::Restart;
    case Kind::Installing:
        return UpdatesSectionRows::Actions::Installing;
    case Kind::Idle:
    case Kind::Checking:
    case Kind::UpToDate:
    case Kind::Available:
    case Kind::Failed:
        return UpdatesSectionRows::Actions::Download;
    }
    return UpdatesSectionRows::Actions::Download;
}

} // namespace

UpdatesSectionRows UpdatesSectionRows::forState(const UpdatesSectionInput &input)
{
    UpdatesSectionRows section;
    section.title = L10n::t(u"Atualizações"_s, u"Updates"_s);
    section.versionText = u"Moxel "_s + input.version;
    section.checkTitle = L10n::t(u"Buscar atualização"_s, u"Check for updates"_s);
    section.checkEnabled = input.status.allowsCheck();
    section.autoCheckTitle = L10n::t(u"Verificar atualizações ao iniciar"_s, u"Check for updates on launch"_s);
    section.checkMessage = input.checkMessage.value_or(QString());
    if (!input.canInstallInApp)
        section.keyWarning = L10n::t(u"Esta instalação não contém uma chave pública de atualização válida. "
                                     u"Instale uma versão oficial do Moxel."_s,
                                     u"This installation has no valid update public key. "
                                     u"Install an official Moxel release."_s);
    section.downloadTitle = L10n::t(u"Baixar atualização"_s, u"Download update"_s);
    section.pageLinkTitle = L10n::t(u"Ver página de downloads"_s, u"View downloads page"_s);
    section.restartTitle = L10n::t(u"Reiniciar e atualizar"_s, u"Restart and update"_s);
    section.installingName = L10n::t(u"Instalando atualização…"_s, u"Installing update…"_s);

    // The release shown and acted on is the one the last check found, not
    // the one the status carries.
    if (!input.availableUpdate)
        return section;
    const ReleaseInfo &release = *input.availableUpdate;
    section.showsRelease = true;
    section.releaseNotes = release.body;
    section.actions = actionsFor(input.status.kind);
    if (section.actions == Actions::Progress) {
        const double progress = input.status.progress;
        section.progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
        section.progressName = L10n::t(u"Progresso do download: "_s, u"Download progress: "_s) +
                               QString::number(UpdateBanner::percentFor(progress)) + u"%"_s;
    }
    if (input.status.kind == Kind::Failed)
        section.failureMessage = input.status.message;
    section.offersDownload = release.downloadURL.has_value() && input.canInstallInApp;
    section.pageURL = WebLink::openable(release.url).value_or(QUrl());
    return section;
}
