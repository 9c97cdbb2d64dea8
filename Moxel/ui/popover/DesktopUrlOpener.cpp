// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/DesktopUrlOpener.h"

#include "ui/kit/UiLogging.h"
#include "ui/popover/WebLink.h"

#include <QDesktopServices>

DesktopUrlOpener &DesktopUrlOpener::shared()
{
    static DesktopUrlOpener opener;
    return opener;
}

void DesktopUrlOpener::open(const QUrl &url)
{
    const std::optional<QUrl> openable = WebLink::openable(url.toString(QUrl::FullyEncoded));
    if (!openable) {
        qCInfo(lcUi) << "not opening an address that is not an http(s) web page";
        return;
    }
    if (!QDesktopServices::openUrl(*openable))
        qCInfo(lcUi) << "the desktop could not open a web page";
}
