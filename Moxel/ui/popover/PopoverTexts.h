// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The popover frame's fixed labels (header, demo card, connection banner,
// footer, search field, confirmation dialog), each chosen in the current
// language when it is read. Texts that belong to one section's rules live
// with those rules.
namespace PopoverTexts {

// Header buttons: tooltip and accessibility label.
[[nodiscard]] QString refreshHelp();
[[nodiscard]] QString settingsHelp();
[[nodiscard]] QString searchHelp();

[[nodiscard]] QString demoCardMessage();
[[nodiscard]] QString demoCardButton();
[[nodiscard]] QString connectionBannerButton();

// "N active devices" for every N; the Part has no singular form.
[[nodiscard]] QString activeDevices(int count);
[[nodiscard]] QString openHomeAssistantLink();

[[nodiscard]] QString searchPlaceholder();

// The confirmation dialog's cancel button; the other texts come from the
// request itself.
[[nodiscard]] QString cancel();

} // namespace PopoverTexts
