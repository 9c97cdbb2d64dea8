// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/ScenesSection.h"

#include "model/IsolatedText.h"
#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace {

// Decides what the scenes block shows from counts and flags passed in on each call. The pill count
// and the expand button share this one test, so the button exists exactly when collapsing would
// hide a scene: 4 scenes give false, 5 give true.
bool isExpandable(int sceneCount)
{
    return sceneCount > ScenesSection::collapsedCount;
}

QString lastActivated()
{
    return L10n::t(u"Última executada"_s, u"Last activated"_s);
}

} // namespace

namespace ScenesSection {

int visibleCount(int sceneCount, bool showAll)
{
    // A negative count would otherwise be returned as it is, being below the collapsed limit.
    if (sceneCount < 0)
        return 0;
    if (showAll || !isExpandable(sceneCount))
        return sceneCount;
    return collapsedCount;
}

std::optional<QString> expandButtonTitle(int sceneCount, bool showAll)
{
    if (!isExpandable(sceneCount))
        return std::nullopt;
    // The 4 is written into both texts, so it must be changed together with collapsedCount.
    if (showAll)
        return L10n::t(u"Mostrar 4"_s, u"Show 4"_s);
    // This is the total, not the number hidden: 7 scenes give "Show all (7)".
    const QString count = QString::number(sceneCount);
    return L10n::t(u"Ver todas ("_s + count + u")"_s, u"Show all ("_s + count + u")"_s);
}

bool offersTurnOffLights(int activeLightsCount)
{
    return activeLightsCount >= 1;
}

QString caption(const std::optional<QString> &commandStatusLabel, bool isActive)
{
    // A label that is present wins even when empty, so a caller with no status must pass nullopt.
    if (commandStatusLabel)
        return *commandStatusLabel;
    if (isActive)
        return lastActivated();
    return {};
}

QString title()
{
    return L10n::t(u"Cenas Rápidas"_s, u"Quick scenes"_s);
}

QString turnOffLightsTitle()
{
    return L10n::t(u"Apagar luzes"_s, u"Turn off lights"_s);
}

QString accessibilityLabel(const QString &sceneName)
{
    return L10n::t(u"Cena "_s, u"Scene "_s) + IsolatedText::name(sceneName);
}

QString accessibilityValue(bool isActive)
{
    // Unlike the caption, this always has a text: an inactive scene reads "Activate".
    return isActive ? lastActivated() : L10n::t(u"Executar"_s, u"Activate"_s);
}

QString accessibilityHint()
{
    return L10n::t(u"Toque para ativar esta cena."_s, u"Tap to activate this scene."_s);
}

} // namespace ScenesSection
