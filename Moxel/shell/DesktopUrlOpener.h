// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/UrlOpener.h"

// Opens addresses in the desktop's default browser. Only http and https
// addresses with a host are handed over; anything else is refused, so a
// stored address can never start another kind of handler.
class DesktopUrlOpener final : public UrlOpener
{
public:
    void open(const QUrl &url) override;

    [[nodiscard]] static bool isOpenable(const QUrl &url);
};
