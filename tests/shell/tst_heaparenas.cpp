// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/HeapArenas.h"

#include <QTest>

#include <condition_variable>
#include <cstddef> // defines __GLIBC__ where it applies
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Allocations go to glibc's own malloc, whose arenas this test counts: not
// under a sanitizer, which puts an allocator of its own in its place.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define MOXEL_GLIBC_MALLOC 1
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#undef MOXEL_GLIBC_MALLOC
#endif
#endif
#endif

#if defined(MOXEL_GLIBC_MALLOC)
#include <malloc.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

#if defined(MOXEL_GLIBC_MALLOC)
// The arenas glibc has made so far, from its own report of them.
int arenaCount()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&text, &size);
    if (!stream)
        return -1;
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string report(text, size);
    std::free(text);
    int count = 0;
    for (size_t at = report.find("<heap nr="); at != std::string::npos; at = report.find("<heap nr=", at + 1))
        ++count;
    return count;
}
#endif

} // namespace

class TestHeapArenas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#if !defined(MOXEL_GLIBC_MALLOC)
        QSKIP("glibc's own malloc only");
#else
        HeapArenas::shareAmongThreads();
#endif
    }

    // Many threads, each allocating while all the others are alive, end up
    // in no more than the shared arenas.
    void threadsShareTheArenas()
    {
#if defined(MOXEL_GLIBC_MALLOC)
        constexpr int threadCount = 4 * HeapArenas::shared;
        std::mutex mutex;
        std::condition_variable changed;
        int allocated = 0;
        bool release = false;
        std::vector<std::thread> threads;
        for (int i = 0; i < threadCount; ++i) {
            threads.emplace_back([&] {
                void *block = std::malloc(4096);
                std::unique_lock lock(mutex);
                ++allocated;
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
                lock.unlock();
                std::free(block);
            });
        }
        int arenas = 0;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return allocated == threadCount; });
            arenas = arenaCount();
            release = true;
            changed.notify_all();
        }
        for (std::thread &thread : threads)
            thread.join();
        QVERIFY2(arenas >= 1, "malloc_info gave no report");
        QVERIFY2(arenas <= HeapArenas::shared, qPrintable(QString::number(arenas) + u" arenas"_s));
#endif
    }
};

QTEST_GUILESS_MAIN(TestHeapArenas)
#include "tst_heaparenas.moc"
