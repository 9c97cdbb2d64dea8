// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/UpdatesSectionState.h"

#include "model/AppInfo.h"
#include "store/update/InAppUpdate.h"
#include "ui/kit/L10nBinding.h"

UpdatesSectionState::UpdatesSectionState(QObject *parent) : QObject(parent)
{
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, &UpdatesSectionState::choose);
    choose();
}

void UpdatesSectionState::setSource(InAppUpdate *source)
{
    if (!followInAppUpdate(m_source, source, this, &UpdatesSectionState::choose))
        return;
    Q_EMIT sourceChanged();
    choose();
}

UpdatesSectionInput UpdatesSectionState::inputFrom(const InAppUpdate &update)
{
    return {
        .status = update.status(),
        .availableUpdate = update.availableUpdate(),
        .checkMessage = update.updateCheckMessage(),
        .canInstallInApp = update.canInstallInApp(),
        .version = AppInfo::version(),
    };
}

void UpdatesSectionState::check()
{
    if (m_source && m_section.checkEnabled)
        m_source->checkForUpdates(true);
}

void UpdatesSectionState::download()
{
    if (m_source && m_section.showsDownloadRow() && m_section.offersDownload)
        m_source->startInAppUpdate();
}

void UpdatesSectionState::restart()
{
    if (m_source && m_section.showsRestart())
        m_source->applyUpdateAndRestart();
}

void UpdatesSectionState::choose()
{
    UpdatesSectionInput input;
    if (m_source)
        input = inputFrom(*m_source);
    else
        input.version = AppInfo::version();
    UpdatesSectionRows section = UpdatesSectionRows::forState(input);
    if (section == m_section)
        return;
    m_section = std::move(section);
    Q_EMIT sectionChanged();
}
