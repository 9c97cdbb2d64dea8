// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/StallProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

struct Span {
    double start = 0;
    double length = 0;
};

QList<Span> spans(const QString &path)
{
    QFile file(path);
    QList<Span> read;
    if (!file.open(QIODevice::ReadOnly))
        return read;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3)
            read.append({fields[0].toDouble(), fields[1].toDouble()});
    }
    return read;
}

// Keeps the thread busy for at least `ms`, as a long piece of work would.
void busyFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) { }
}

double longest(const QList<Span> &read)
{
    double most = 0;
    for (const Span &span : read)
        most = std::max(most, span.length);
    return most;
}

} // namespace

class TestStallProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only lower bounds: work that lasts 60 ms can never be reported shorter,
    // however busy the machine, while the probe of old split it or missed it.
    void aLongPassIsOneSpanWhateverItHandles_data()
    {
        QTest::addColumn<bool>("firstPass");
        QTest::newRow("the loop's first pass") << true;
        QTest::newRow("a later pass") << false;
    }

    void aLongPassIsOneSpanWhateverItHandles()
    {
        QFETCH(bool, firstPass);
        QTemporaryDir folder;
        const QString log = folder.filePath(u"stalls"_s);
        {
            StallProbe probe(log);
            QEventLoop loop;
            const auto work = [&loop] {
                // Six pieces of 10 ms handled in one pass: queued calls and
                // due timers, between which the probe's own timer falls due.
                for (int i = 0; i < 3; ++i)
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [] { busyFor(10); }, Qt::QueuedConnection);
                for (int i = 0; i < 3; ++i)
                    QTimer::singleShot(0, QCoreApplication::instance(), [] { busyFor(10); });
                QTimer::singleShot(200, &loop, &QEventLoop::quit);
            };
            if (firstPass)
                work();
            else
                QTimer::singleShot(50, QCoreApplication::instance(), work);
            loop.exec();
        }
        const QList<Span> read = spans(log);
        QVERIFY2(!read.isEmpty(), "the long pass was not reported");
        // The queued calls run in one pass; the zero timers may run in the
        // same one or the next, but each group of three is one span.
        QVERIFY2(longest(read) >= 30.0, qPrintable(u"longest span %1 ms"_s.arg(longest(read))));
    }

    void spansAreWrittenOnlyWhenLong()
    {
        QTemporaryDir folder;
        const QString log = folder.filePath(u"stalls"_s);
        {
            StallProbe probe(log);
            probe.passEnded(1'000'000'000, 5.0); // the first pass's start
            probe.passEnded(1'001'500'000, 5.5); // 1.5 ms: not a stall
            probe.passEnded(1'031'500'000, 20.5); // 30 ms, 15 ms CPU
            probe.passEnded(1'032'000'000, 20.6);
        }
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("1001.500 30.000 15.000\n"));
    }
};

QTEST_GUILESS_MAIN(TestStallProbe)
#include "tst_stallprobe.moc"
