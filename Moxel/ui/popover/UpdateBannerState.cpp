// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/UpdateBannerState.h"

#include "store/update/InAppUpdate.h"
#include "ui/kit/L10nBinding.h"

// The banner's cases mirror the update status's, and the QML enumeration
// the rule's, case for case.
static_assert(int(UpdateBannerInput::Phase::Installing) == int(AppUpdateStatus::Kind::Installing));
// inputFrom() converts the status kind by number, so both enumerations must agree. A case inserted
// earlier on one side only shifts these values and stops the build.
static_assert(int(UpdateBannerInput::Phase::Failed) == int(AppUpdateStatus::Kind::Failed));
static_assert(int(UpdateBannerState::Kind::ReadyToInstall) == int(UpdateBanner::Kind::ReadyToInstall));
static_assert(int(UpdateBannerState::Kind::Failed) == int(UpdateBanner::Kind::Failed));

UpdateBannerState::UpdateBannerState(QObject *parent) : QObject(parent)
{
    // m_banner holds finished texts, so a language change has to choose again; the new message
    // then differs and bannerChanged follows.
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, &UpdateBannerState::choose);
}

void UpdateBannerState::setSource(InAppUpdate *source)
{
    if (!followInAppUpdate(m_source, source, this, &UpdateBannerState::choose))
        return;
    // Directly connected listeners of this signal still see the previous banner; choose() replaces
    // it afterwards.
    Q_EMIT sourceChanged();
    choose();
}

UpdateBannerInput UpdateBannerState::inputFrom(const InAppUpdate &update)
{
    const AppUpdateStatus &status = update.status();
    UpdateBannerInput input;
    input.phase = UpdateBannerInput::Phase(status.kind);
    input.dismissed = update.isDismissedUpdateBanner();
    input.releaseVersion = status.release.version;
    input.releasePageURL = status.release.url;
    input.releaseHasDownloadURL = status.release.downloadURL.has_value();
    input.progress = status.progress;
    input.updateKeyUsable = update.canInstallInApp();
    // With no newer release known the optional stays empty, and a failure banner then has no link.
    if (update.availableUpdate())
        input.availableUpdatePageURL = update.availableUpdate()->url;
    return input;
}

void UpdateBannerState::dismiss()
{
    // Acts only if the current banner offers the button, so a call while downloading does nothing.
    // The update and restart requests are guarded alike.
    if (m_source && m_banner.offersDismiss)
        m_source->dismissUpdateBanner();
}

void UpdateBannerState::requestUpdate()
{
    if (m_source && m_banner.offersUpdate)
        m_source->startInAppUpdate();
}

void UpdateBannerState::requestRestart()
{
    if (m_source && m_banner.offersRestart)
        m_source->applyUpdateAndRestart();
}

void UpdateBannerState::choose()
{
    // Without a source the default banner, which is not shown, replaces the last one.
    UpdateBanner banner = m_source ? UpdateBanner::choose(inputFrom(*m_source)) : UpdateBanner();
    // Compares every field: progress going from 0.451 to 0.452 still signals, though the text
    // stays at 45%.
    if (banner == m_banner)
        return;
    m_banner = std::move(banner);
    Q_EMIT bannerChanged();
}
