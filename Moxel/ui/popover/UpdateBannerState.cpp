// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/UpdateBannerState.h"

#include "ui/kit/L10nBinding.h"

// The QML enumerations mirror the rule's case for case.
static_assert(int(UpdateBannerState::Phase::Installing) == int(UpdateBannerInput::Phase::Installing));
static_assert(int(UpdateBannerState::Phase::Failed) == int(UpdateBannerInput::Phase::Failed));
static_assert(int(UpdateBannerState::Kind::ReadyToInstall) == int(UpdateBanner::Kind::ReadyToInstall));
static_assert(int(UpdateBannerState::Kind::Failed) == int(UpdateBanner::Kind::Failed));

UpdateBannerState::UpdateBannerState(QObject *parent) : QObject(parent)
{
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, &UpdateBannerState::choose);
}

template <typename T> void UpdateBannerState::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT inputChanged();
    choose();
}

void UpdateBannerState::setPhase(Phase phase)
{
    assign(m_input.phase, UpdateBannerInput::Phase(phase));
}

void UpdateBannerState::setDismissed(bool dismissed)
{
    assign(m_input.dismissed, dismissed);
}

void UpdateBannerState::setReleaseVersion(const QString &version)
{
    assign(m_input.releaseVersion, version);
}

void UpdateBannerState::setReleasePageURL(const QString &url)
{
    assign(m_input.releasePageURL, url);
}

void UpdateBannerState::setReleaseHasDownloadURL(bool has)
{
    assign(m_input.releaseHasDownloadURL, has);
}

void UpdateBannerState::setProgress(double progress)
{
    assign(m_input.progress, progress);
}

void UpdateBannerState::setUpdateKeyUsable(bool usable)
{
    assign(m_input.updateKeyUsable, usable);
}

void UpdateBannerState::setAvailableUpdatePageURL(const QString &url)
{
    assign(m_input.availableUpdatePageURL, url.isEmpty() ? std::nullopt : std::optional<QString>(url));
}

void UpdateBannerState::dismiss()
{
    setDismissed(true);
}

void UpdateBannerState::requestUpdate()
{
    if (m_banner.offersUpdate)
        Q_EMIT updateRequested();
}

void UpdateBannerState::requestRestart()
{
    if (m_banner.offersRestart)
        Q_EMIT restartRequested();
}

void UpdateBannerState::choose()
{
    UpdateBanner banner = UpdateBanner::choose(m_input);
    if (banner == m_banner)
        return;
    m_banner = std::move(banner);
    Q_EMIT bannerChanged();
}
