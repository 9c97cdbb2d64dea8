// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/GlibcMalloc.h"
#include "model/HomeWorker.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#if defined(MOXEL_GLIBC_MALLOC)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// Named, not anonymous: the test class's lambdas capture these types.
namespace FreedHeap {

#if defined(MOXEL_GLIBC_MALLOC)
// Runs `work` on the home's worker and waits for it: the memory it frees
// lies in the worker's arena, as a snapshot's does.
void onWorker(const std::function<void()> &work)
{
    QSemaphore done;
    HomeWorker::pool()->start([&] {
        work();
        done.release();
    });
    done.acquire();
}

// Pieces of many sizes, each filled with a pattern of its own.
struct Pieces {
    std::vector<char *> at;
    std::vector<size_t> sizes;

    static size_t sizeOf(size_t index) { return 48 + (index * 397) % 3000; }
    static char byteOf(size_t index, size_t offset) { return char(1 + (index * 31 + offset) % 251); }

    void allocate(size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const size_t size = sizeOf(i);
            auto *piece = static_cast<char *>(std::malloc(size));
            for (size_t offset = 0; offset < size; ++offset)
                piece[offset] = byteOf(i, offset);
            at.push_back(piece);
            sizes.push_back(size);
        }
    }
    void release(size_t index)
    {
        std::free(at[index]);
        at[index] = nullptr;
    }
    void releaseAll()
    {
        for (size_t i = 0; i < at.size(); ++i) {
            if (at[i])
                release(i);
        }
    }
    // The first piece whose bytes changed, or -1.
    [[nodiscard]] long firstChanged() const
    {
        for (size_t i = 0; i < at.size(); ++i) {
            if (!at[i])
                continue;
            for (size_t offset = 0; offset < sizes[i]; ++offset) {
                if (at[i][offset] != byteOf(i, offset))
                    return long(i);
            }
        }
        return -1;
    }
};

// The process's own memory, from the kernel's account of it.
double privateDirtyMB()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Private_Dirty:"))
            return line.mid(14).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}
#endif

} // namespace FreedHeap

using namespace FreedHeap;

class TestFreedHeap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#if !defined(MOXEL_GLIBC_MALLOC)
        QSKIP("glibc's own malloc only");
#endif
    }

    // Memory still in use is never lent: even when the system takes back
    // every page that was, each live piece keeps its bytes, and the lent
    // memory serves new allocations soundly.
    void lendsOnlyFreeMemory()
    {
#if defined(MOXEL_GLIBC_MALLOC)
        constexpr size_t kCount = 24000;
        Pieces pieces;
        uintptr_t lowest = UINTPTR_MAX;
        uintptr_t highest = 0;
        onWorker([&] {
            pieces.allocate(kCount);
            for (size_t i = 0; i < kCount; ++i) {
                lowest = std::min(lowest, uintptr_t(pieces.at[i]));
                highest = std::max(highest, uintptr_t(pieces.at[i]) + pieces.sizes[i]);
            }
            // Runs of ten freed between runs of five kept, and one long
            // stretch freed whole: holes of every size.
            for (size_t i = 0; i < kCount; ++i) {
                if ((i / 5) % 3 != 0 || (i >= 12000 && i < 16000))
                    pieces.release(i);
            }
            HomeWorker::returnFreedHeap();
        });

#if defined(MADV_PAGEOUT)
        // What the system does when it needs the memory: lent pages are
        // dropped, and read back as zeros.
        const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t begin = lowest & ~(page - 1);
        const uintptr_t end = (highest + page - 1) & ~(page - 1);
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_PAGEOUT);
#endif
        QCOMPARE(pieces.firstChanged(), -1L);

        Pieces again;
        onWorker([&] { again.allocate(kCount); });
        QCOMPARE(again.firstChanged(), -1L);
        QCOMPARE(pieces.firstChanged(), -1L);
        onWorker([&] {
            again.releaseAll();
            pieces.releaseAll();
            HomeWorker::returnFreedHeap();
        });
#endif
    }

    // What a large snapshot freed stops counting as the process's own
    // memory.
    void freedMemoryStopsCounting()
    {
#if defined(MOXEL_GLIBC_MALLOC)
        Pieces pieces;
        double beforeHandBack = 0;
        onWorker([&] {
            pieces.allocate(20000); // about 30 MB
            pieces.releaseAll();
            beforeHandBack = privateDirtyMB();
            HomeWorker::returnFreedHeap();
        });
        const double after = privateDirtyMB();
        QVERIFY2(beforeHandBack - after > 20,
                 qPrintable(QStringLiteral("%1 MB before, %2 MB after").arg(beforeHandBack).arg(after)));
#endif
    }

    // Each hand-back lets go of what the one before kept; nothing builds up.
    void keepsLittleFromOneHandBackToTheNext()
    {
#if defined(MOXEL_GLIBC_MALLOC)
        onWorker([] { HomeWorker::returnFreedHeap(); });
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 20; ++i) {
            onWorker([] {
                Pieces pieces;
                pieces.allocate(2000);
                pieces.releaseAll();
                HomeWorker::returnFreedHeap();
            });
        }
        const size_t after = mallinfo2().uordblks;
        QVERIFY2(after < before + 512 * 1024,
                 qPrintable(QStringLiteral("%1 bytes in use, then %2").arg(before).arg(after)));
#endif
    }
};

QTEST_GUILESS_MAIN(TestFreedHeap)
#include "tst_freedheap.moc"
