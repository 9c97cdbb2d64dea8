// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/UrlOpener.h"

// Hands an address to the desktop's default browser (xdg-open through
// QDesktopServices): the store's URL opener in the application, through which
// the popover's links go too. Only http and https addresses with a host and
// without user information ever leave the application; anything else is
// refused here too, whoever asks.
class DesktopUrlOpener final : public UrlOpener
{
public:
    // The process's one desktop opener.
    [[nodiscard]] static DesktopUrlOpener &shared();

    void open(const QUrl &url) override;
};
