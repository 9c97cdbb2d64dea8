// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/DesktopUrlOpener.h"

#include "shell/ShellLogging.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopUrlOpener::isOpenable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

void DesktopUrlOpener::open(const QUrl &url)
{
    if (!isOpenable(url)) {
        qCWarning(lcShell) << "Refused to open an address that is not http or https";
        return;
    }
    QDesktopServices::openUrl(url);
}
