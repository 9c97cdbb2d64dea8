// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/DashboardSections.h"

DashboardSections DashboardSections::forState(const DashboardInput &input)
{
    DashboardSections sections;
    sections.demoCard = input.accessToken.trimmed().isEmpty();
    sections.connectionBanner = !input.connectionHealthy;
    sections.updateBanner = input.updateBannerShown;
    sections.searchField = input.searchVisible;
    sections.scenes = input.sceneCount > 0 && !input.searchVisible;
    sections.statusDot = input.connectionHealthy ? StatusDot::Green : StatusDot::Orange;
    return sections;
}
