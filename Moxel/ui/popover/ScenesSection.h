// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// The rules of the dashboard's "Quick scenes" block: how many pills show, the
// header's two optional buttons, and the caption under each pill.
namespace ScenesSection {

// Four pills are shown collapsed; the expand button exists from five scenes
// on, so it never hides just one.
inline constexpr int collapsedCount = 4;

// All scenes when expanded or when there are fewer than five, else four.
[[nodiscard]] int visibleCount(int sceneCount, bool showAll);

// "Show all (N)" / "Show 4", or nothing with fewer than five scenes.
[[nodiscard]] std::optional<QString> expandButtonTitle(int sceneCount, bool showAll);

// "Turn off lights" is offered while at least one light counts as on.
[[nodiscard]] bool offersTurnOffLights(int activeLightsCount);

// The caption under a pill: the label of the scene's command status
// ("Sending…", "Awaiting confirmation…" or the failure message, as the store's
// status gives it) first, else "Last activated" for the active scene, else the
// empty text (no caption).
[[nodiscard]] QString caption(const std::optional<QString> &commandStatusLabel, bool isActive);

[[nodiscard]] QString title();
[[nodiscard]] QString turnOffLightsTitle();

// A pill is one accessibility element.
[[nodiscard]] QString accessibilityLabel(const QString &sceneName);
[[nodiscard]] QString accessibilityValue(bool isActive);
[[nodiscard]] QString accessibilityHint();

} // namespace ScenesSection
