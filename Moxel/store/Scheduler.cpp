// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/Scheduler.h"

#include "reading/HomeWorker.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

void Scheduler::runInBackground(QObject *context, std::function<Finish()> work)
{
    // The watcher lives on the main thread beside `context`: when the context
    // goes, the watcher goes with it and the result is never applied.
    auto *watcher = new QFutureWatcher<Finish>(context);
    QObject::connect(watcher, &QFutureWatcher<Finish>::finished, watcher, [watcher] {
        const Finish finish = watcher->result();
        watcher->deleteLater();
        if (finish)
            finish();
    });
    watcher->setFuture(QtConcurrent::run(HomeWorker::pool(), std::move(work)));
}
