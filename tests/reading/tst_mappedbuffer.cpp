// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reading/MappedBuffer.h"

#include <QtTest>

#include <cstring>

namespace {

// A byte that differs from its neighbours and from zero, so that a lost or
// shifted page shows.
char patternAt(qsizetype index)
{
    return char('a' + (index * 7 + index / 4096) % 26);
}

void fill(MappedBuffer &buffer, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        buffer.data()[i] = patternAt(i);
}

bool holdsPattern(const QByteArray &bytes, qsizetype size)
{
    if (bytes.size() != size)
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        if (bytes.at(i) != patternAt(i))
            return false;
    }
    return true;
}

} // namespace

class TestMappedBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Written front to back, then read in place, for small texts and for
    // ones past the size where large pages are asked for, whether the
    // expected size was right, too small or too large.
    void keepsWhatWasWritten_data()
    {
        QTest::addColumn<qsizetype>("capacity");
        QTest::addColumn<qsizetype>("expected");
        QTest::addColumn<qsizetype>("written");
        QTest::newRow("a few bytes") << qsizetype(4096) << qsizetype(10) << qsizetype(10);
        QTest::newRow("nothing written") << qsizetype(4096) << qsizetype(0) << qsizetype(0);
        QTest::newRow("odd sizes") << qsizetype(100001) << qsizetype(77777) << qsizetype(99999);
        QTest::newRow("large, as expected")
            << qsizetype(64) * 1024 * 1024 << qsizetype(5) * 1024 * 1024 + 3 << qsizetype(5) * 1024 * 1024 + 3;
        QTest::newRow("large, more than expected")
            << qsizetype(64) * 1024 * 1024 << qsizetype(2) * 1024 * 1024 << qsizetype(9) * 1024 * 1024 + 1;
        QTest::newRow("large, far less than expected")
            << qsizetype(64) * 1024 * 1024 << qsizetype(40) * 1024 * 1024 << qsizetype(3000);
        QTest::newRow("filled to capacity")
            << qsizetype(3) * 1024 * 1024 << qsizetype(3) * 1024 * 1024 << qsizetype(3) * 1024 * 1024;
    }

    void keepsWhatWasWritten()
    {
        QFETCH(qsizetype, capacity);
        QFETCH(qsizetype, expected);
        QFETCH(qsizetype, written);
        MappedBuffer buffer(capacity, expected);
        QVERIFY(!buffer.isNull());
        QCOMPARE(buffer.capacity(), capacity);
        fill(buffer, written);
        buffer.finish(written);
        QCOMPARE(buffer.size(), written);
        QVERIFY(buffer.capacity() >= written);
        QVERIFY(holdsPattern(buffer.bytes(), written));

        // Moved, the bytes stay where they are and the source holds none.
        const void *data = buffer.constData();
        MappedBuffer moved(std::move(buffer));
        QVERIFY(buffer.isNull());
        QCOMPARE(buffer.size(), 0);
        QCOMPARE(static_cast<const void *>(moved.constData()), data);
        QVERIFY(holdsPattern(moved.bytes(), written));
        MappedBuffer assigned(4096, 0);
        assigned = std::move(moved);
        QVERIFY(moved.isNull());
        QVERIFY(holdsPattern(assigned.bytes(), written));
    }

    // A size past the capacity is held to it: the buffer never claims bytes
    // it has no room for.
    void finishIsHeldToTheCapacity()
    {
        MappedBuffer buffer(8192, 8192);
        fill(buffer, 8192);
        buffer.finish(1 << 20);
        QCOMPARE(buffer.size(), 8192);
        buffer.finish(-5);
        QCOMPARE(buffer.size(), 0);
        QVERIFY(buffer.bytes().isEmpty());
    }

    void noRoomIsANullBuffer()
    {
        QVERIFY(MappedBuffer().isNull());
        QVERIFY(MappedBuffer(0, 100).isNull());
        QVERIFY(MappedBuffer(-1, 0).isNull());
        MappedBuffer none;
        none.finish(10);
        QCOMPARE(none.size(), 0);
        QVERIFY(none.bytes().isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestMappedBuffer)
#include "tst_mappedbuffer.moc"
