// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/UpdateBanner.h"

#include "model/L10n.h"
#include "ui/popover/WebLink.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Phase = UpdateBannerInput::Phase;

// A progress the downloader reports outside 0...1, or not a number, must not
// reach the integer conversion or the bar.
double clampedProgress(double progress)
{
    // Must come before the clamp, which would return a NaN unchanged and turn positive infinity
    // into a full bar instead of 0.
    if (!std::isfinite(progress))
        return 0.0;
    return std::clamp(progress, 0.0, 1.0);
}

// Text that WebLink does not find openable becomes an empty QUrl, so the banner's address is
// simply blank.
QUrl pageURL(const QString &text)
{
    return WebLink::openable(text).value_or(QUrl());
}

// Sets just the fields this phase needs. The others keep their defaults, so a button not named
// here stays off; the other builders work the same way.
UpdateBanner available(const UpdateBannerInput &input)
{
    UpdateBanner banner;
    banner.kind = UpdateBanner::Kind::Available;
    banner.symbolName = u"sparkles"_s;
    banner.message = L10n::t(u"Moxel v"_s + input.releaseVersion + u" disponível!"_s,
                             u"Moxel v"_s + input.releaseVersion + u" available!"_s);
    // Needs both a download address and a usable key; otherwise the banner still carries the page
    // link and the dismissal.
    banner.offersUpdate = input.releaseHasDownloadURL && input.updateKeyUsable;
    banner.updateTitle = L10n::t(u"Atualizar"_s, u"Update"_s);
    banner.offersPageLink = true;
    banner.pageLinkTitle = L10n::t(u"Ver ↗"_s, u"View ↗"_s);
    banner.pageURL = pageURL(input.releasePageURL);
    banner.offersDismiss = true;
    return banner;
}

UpdateBanner downloading(const UpdateBannerInput &input)
{
    UpdateBanner banner;
    banner.kind = UpdateBanner::Kind::Downloading;
    banner.symbolName = u"arrow.down.circle"_s;
    banner.progress = clampedProgress(input.progress);
    // Bar and text come from the same input: 0.456 gives a bar at 0.456 and "45%". No offers flag
    // is set, so this banner has no buttons.
    banner.percent = UpdateBanner::percentFor(input.progress);
    const QString percent = QString::number(banner.percent) + u"%"_s;
    banner.message = L10n::t(u"Baixando atualização... "_s + percent, u"Downloading update... "_s + percent);
    return banner;
}

UpdateBanner readyToInstall(const UpdateBannerInput &input)
{
    UpdateBanner banner;
    banner.kind = UpdateBanner::Kind::ReadyToInstall;
    banner.symbolName = u"checkmark.circle.fill"_s;
    banner.message = L10n::t(u"v"_s + input.releaseVersion + u" pronta para reiniciar!"_s,
                             u"v"_s + input.releaseVersion + u" ready to restart!"_s);
    banner.offersRestart = true;
    banner.restartTitle = L10n::t(u"Reiniciar Agora"_s, u"Restart Now"_s);
    return banner;
}

UpdateBanner failed(const UpdateBannerInput &input)
{
    UpdateBanner banner;
    banner.kind = UpdateBanner::Kind::Failed;
    banner.symbolName = u"exclamationmark.triangle.fill"_s;
    // The failure's own text goes to the toast and the settings; the banner
    // stays short.
    banner.message = L10n::t(u"Falha ao atualizar."_s, u"Update failed."_s);
    // Uses the page from the last check, not releasePageURL. Without one, the failure banner
    // offers dismissal alone.
    if (input.availableUpdatePageURL) {
        banner.offersPageLink = true;
        banner.pageLinkTitle = L10n::t(u"Baixar Manualmente ↗"_s, u"Manual Download ↗"_s);
        banner.pageURL = pageURL(*input.availableUpdatePageURL);
    }
    banner.offersDismiss = true;
    return banner;
}

} // namespace

int UpdateBanner::percentFor(double progress)
{
    // The fraction usually comes from bytes / total; 29 / 100 is a little
    // under 0.29 in binary, and truncating 28.999... would show 28.
    constexpr double representationSlack = 1e-9;
    // For 0.29 the product is 28.999999999999996; the slack lifts it past 29 and floor gives 29. A
    // real fraction still truncates: 0.999 gives 99. The clamp keeps the cast within 0 to 100.
    return static_cast<int>(std::floor(clampedProgress(progress) * 100.0 + representationSlack));
}

UpdateBanner UpdateBanner::choose(const UpdateBannerInput &input)
{
    // Tested before the phase, so a dismissal hides the banner in whichever phase the store is.
    if (input.dismissed)
        return {};
    switch (input.phase) {
    case Phase::Available:
        return available(input);
    case Phase::Downloading:
        return downloading(input);
    case Phase::ReadyToInstall:
        return readyToInstall(input);
    case Phase::Failed:
        return failed(input);
    // These phases have no banner: the default value has Kind::None, and isShown() is false.
    case Phase::Idle:
    case Phase::Checking:
    case Phase::UpToDate:
    case Phase::Installing:
        return {};
    }
    return {};
}
