// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUrl>

// Hands an address to the desktop's default browser. The store only ever
// passes http and https addresses with a host (ServerAddress::browsableURL);
// the desktop implementation lives with the user interface, and tests record
// what they are given.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl &url) = 0;
};
