// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Awaited.h"

#include <QCoreApplication>

// Each pass delivers posted events and then gives the loop up to 20 ms, so a call queued by one
// pass can run in a later one.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}
