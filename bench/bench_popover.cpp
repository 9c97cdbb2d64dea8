// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main popover on the real store with a large home, rendered offscreen
// with the software scene graph as the tray renders it:
//  - the first opening (the popover's QML built and shown, to its first
//    frame) and a later one (the same window shown again), with 5,000
//    entities loaded;
//  - the process's resident memory once the popover has opened;
//  - typing into the search over 10,000 devices: each keystroke until the
//    action list, the grid and the next frame are ready (also as the UI
//    thread's CPU time, which a busy machine does not inflate);
//  - what a live update of one visible device costs in cards built (none);
//  - how many cards a grid of 1,000 devices builds, scrolled from top to end;
//  - opening a light's detail page from that popover of 5,000 entities (to
//    its first frame), and the resident memory once it has closed again.
// Run it in a release build:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_popover [openings] [detail] [typing] [grid]
// MOXEL_BENCH_VERBOSE=1 adds where the memory goes and each keystroke's time.

#include "BenchMeasures.h"
#include "StoreFixture.h"
#include "SyntheticHome.h"
#include "model/L10n.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitSetup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Moxel_UIPlugin)

using namespace Qt::StringLiterals;
using namespace BenchMeasures;
using namespace std::chrono_literals;

namespace {

QTextStream out(stdout);

// CPU time of the calling (UI) thread, in milliseconds. On a busy machine
// the time to a frame mostly measures the wait for a processor; the offscreen
// software renderer draws on the UI thread, so this is what the popover's
// own work cost.
double threadMilliseconds()
{
    return threadCpuMs();
}

// Page faults of the calling thread so far: on a virtual machine each first
// touch of a page costs tens of microseconds.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Runs `change`, then waits until the window has shown a frame after it.
template <typename Change> bool frameAfter(QQuickWindow &window, Change change)
{
    QEventLoop loop;
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    change();
    window.update();
    if (!swapped) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(connection);
    return swapped;
}

bool nextFrame(QQuickWindow &window)
{
    return frameAfter(window, [] {});
}

// The popover on a store synced with `states`.
struct Popover {
    StoreFixture fixture;
    std::unique_ptr<QQuickView> view;

    Popover() { fixture.testModels = false; }

    void sync(const QJsonArray &states, const QJsonArray &areas) { fixture.startSynced(states, areas); }

    bool open()
    {
        if (!view) {
            view = std::make_unique<QQuickView>();
            KitSetup::prepareEngine(*view->engine());
            view->setResizeMode(QQuickView::SizeRootObjectToView);
            view->setInitialProperties({{u"store"_s, QVariant::fromValue(fixture.store.get())}});
            view->setSource(QUrl(u"qrc:/Moxel/UI/MainPopoverView.qml"_s));
            if (view->status() != QQuickView::Ready)
                return false;
            view->resize(430, 680);
        }
        return frameAfter(*view, [this] { view->show(); });
    }

    // The device cards that exist now.
    [[nodiscard]] QList<QQuickItem *> cards() const
    {
        QList<QQuickItem *> found;
        collect(view->rootObject(), found);
        return found;
    }

    static void collect(QQuickItem *item, QList<QQuickItem *> &found)
    {
        if (item->objectName().startsWith(u"deviceCard:"_s))
            found.append(item);
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, found);
    }
};

void openings(int entities)
{
    Popover popover;
    {
        // The server's answer is gone once the store has it, as in the
        // application.
        const SyntheticHome::Installation home = SyntheticHome::generate(entities);
        popover.sync(arrayOf(home.statesJson), arrayOf(home.areasJson));
    }
    malloc_trim(0);
    if (qEnvironmentVariableIsSet("MOXEL_BENCH_VERBOSE"))
        out << "  resident memory with the store synced: " << residentMB() << " MB, heap in use "
            << mallinfo2().uordblks / 1048576.0 << " MB\n";

    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = threadMilliseconds();
    if (!popover.open()) {
        out << "popover did not open\n";
        return;
    }
    out << "popover first opening n=" << entities << ": " << elapsedMs(timer) << " ms\n";
    out << "popover first opening UI-thread CPU n=" << entities << ": " << threadMilliseconds() - cpuBefore << " ms\n";
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
        popover.view->hide();
        popover.fixture.store->view()->setPopoverPresented(false);
        QCoreApplication::processEvents();
        timer.restart();
        popover.fixture.store->applyOpeningRoomPreference();
        popover.open();
        times.push_back(elapsedMs(timer));
    }
    std::sort(times.begin(), times.end());
    out << "later opening to first frame n=" << entities << " (median of 9): " << times[times.size() / 2] << " ms\n";
    if (qEnvironmentVariableIsSet("MOXEL_BENCH_VERBOSE"))
        out << "  heap in use with the popover opened: " << mallinfo2().uordblks / 1048576.0 << " MB\n";
    const Memory memory = processMemory();
    out << "resident memory with the popover opened once n=" << entities << ": " << memory.residentMB << " MB\n";
    out << "private dirty with the popover opened once n=" << entities << ": " << memory.privateDirtyMB << " MB\n";
    out << "PSS with the popover opened once n=" << entities << ": " << memory.proportionalMB << " MB\n";
    out.flush();
}

// Opening a light's detail page from the dashboard: the first time and
// later times to the first frame of the page, and the resident memory once
// it has closed again, against the memory before it first opened.
void detailPage(int entities)
{
    Popover popover;
    {
        const SyntheticHome::Installation home = SyntheticHome::generate(entities);
        popover.sync(arrayOf(home.statesJson), arrayOf(home.areasJson));
    }
    if (!popover.open()) {
        out << "popover did not open\n";
        return;
    }
    HomeAssistantStore &store = *popover.fixture.store;
    QString lightId;
    for (const HADeviceItem &device : store.devices()) {
        if (device.domain == HADomain::Light && device.supportsBrightness) {
            lightId = device.id;
            break;
        }
    }
    if (lightId.isEmpty()) {
        out << "no light in the home\n";
        return;
    }
    const auto close = [&] {
        frameAfter(*popover.view, [&] { store.view()->setSelectedDeviceForDetail(std::nullopt); });
    };
    nextFrame(*popover.view);
    malloc_trim(0);
    const double residentBefore = residentMB();

    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = threadMilliseconds();
    frameAfter(*popover.view, [&] { store.view()->showDetailForDevice(lightId); });
    out << "detail page first opening to first frame n=" << entities << ": " << elapsedMs(timer) << " ms\n";
    out << "detail page first opening UI-thread CPU n=" << entities << ": " << threadMilliseconds() - cpuBefore
        << " ms\n";
    close();

    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int run = 0; run < 9; ++run) {
        timer.restart();
        const double cpu = threadMilliseconds();
        frameAfter(*popover.view, [&] { store.view()->showDetailForDevice(lightId); });
        times.push_back(elapsedMs(timer));
        cpuTimes.push_back(threadMilliseconds() - cpu);
        close();
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    out << "detail page later opening to first frame n=" << entities << " (median of 9): " << times[times.size() / 2]
        << " ms\n";
    out << "detail page later opening UI-thread CPU n=" << entities
        << " (median of 9): " << cpuTimes[cpuTimes.size() / 2] << " ms\n";
    QCoreApplication::processEvents();
    malloc_trim(0);
    out << "resident memory after closing the detail page 10 times n=" << entities << ": "
        << residentMB() - residentBefore << " MB above before opening it\n";
    out.flush();
}

void typing(int entities)
{
    const SyntheticHome::Installation home = SyntheticHome::generate(entities);
    Popover popover;
    popover.sync(arrayOf(home.statesJson), arrayOf(home.areasJson));
    popover.open();
    HomeAssistantStore &store = *popover.fixture.store;
    store.view()->setSearchVisible(true);
    nextFrame(*popover.view);

    // A name and a command typed one key at a time, then erased.
    const QString typed = u"living room lamp 40"_s;
    std::vector<double> times;
    std::vector<double> cpuTimes;
    QString query;
    const auto keystroke = [&](const QString &text) {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadMilliseconds();
        const long faultsBefore = pageFaults();
        const bool verbose = qEnvironmentVariableIsSet("MOXEL_BENCH_VERBOSE");
        const QList<QQuickItem *> cardsBefore = verbose ? popover.cards() : QList<QQuickItem *>();
        store.view()->setSearchQuery(text);
        const double update = elapsedMs(timer);
        nextFrame(*popover.view);
        times.push_back(elapsedMs(timer));
        cpuTimes.push_back(threadMilliseconds() - cpuBefore);
        if (verbose) {
            const long faults = pageFaults() - faultsBefore;
            int built = 0;
            const QList<QQuickItem *> cardsAfter = popover.cards();
            for (QQuickItem *card : cardsAfter)
                built += cardsBefore.contains(card) ? 0 : 1;
            out << "  '" << text << "': " << times.back() << " ms (update " << update << " ms, UI-thread CPU "
                << cpuTimes.back() << " ms, " << faults << " page faults, " << built << " of " << cardsAfter.size()
                << " cards built)\n";
        }
    };
    for (const QChar key : typed) {
        query.append(key);
        keystroke(query);
    }
    while (!query.isEmpty()) {
        query.chop(1);
        keystroke(query);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    out << "search keystroke to next frame n=" << entities << " (median of " << times.size()
        << "): " << times[times.size() / 2] << " ms\n";
    out << "search keystroke slowest n=" << entities << ": " << times.back() << " ms\n";
    out << "search keystroke UI-thread CPU n=" << entities << " (median of " << cpuTimes.size()
        << "): " << cpuTimes[cpuTimes.size() / 2] << " ms\n";
    out << "search keystroke slowest UI-thread CPU n=" << entities << ": " << cpuTimes.back() << " ms\n";
    out.flush();
}

// `count` dimmable lights, all in one area.
void largeRoom(int count)
{
    QJsonArray states;
    QStringList ids;
    for (int n = 0; n < count; ++n) {
        const QString id = u"light.lamp_%1"_s.arg(n);
        ids.append(id);
        states.append(StoreFixture::state(id, n % 2 ? u"on"_s : u"off"_s,
                                          {{u"friendly_name"_s, u"Lamp %1"_s.arg(n)},
                                           {u"supported_color_modes"_s, QJsonArray{u"brightness"_s}},
                                           {u"brightness"_s, 120}}));
    }
    Popover popover;
    popover.sync(states, {StoreFixture::area(u"hall"_s, u"Hall"_s, ids)});
    popover.fixture.store->view()->selectRoomById(u"hall"_s);
    popover.open();
    // The list fills its cache beyond the view over the first frames, the
    // more of them the busier the machine: wait until it stops growing.
    for (int frame = 0, stable = 0, cards = -1; frame < 100 && stable < 3; ++frame) {
        nextFrame(*popover.view);
        const int now = int(popover.cards().size());
        stable = now == cards ? stable + 1 : 0;
        cards = now;
    }

    // A live update of a visible light: cards before and after.
    const QList<QQuickItem *> before = popover.cards();
    QList<QPointer<QQuickItem>> kept(before.begin(), before.end());
    popover.fixture.store->clientDidReceiveStateUpdate(
        StoreFixture::state(u"light.lamp_1"_s, u"on"_s,
                            {{u"friendly_name"_s, u"Lamp 1"_s},
                             {u"supported_color_modes"_s, QJsonArray{u"brightness"_s}},
                             {u"brightness"_s, 30}}));
    popover.fixture.scheduler.advance(50ms);
    nextFrame(*popover.view);
    int built = 0;
    const QList<QQuickItem *> after = popover.cards();
    for (QQuickItem *card : after) {
        if (!before.contains(card))
            ++built;
    }
    const bool allKept =
        std::all_of(kept.begin(), kept.end(), [](const QPointer<QQuickItem> &c) { return !c.isNull(); });
    out << "cards built by a live update of a visible card n=" << count << ": " << built
        << (allKept ? "" : " (some cards were destroyed)") << " cards\n";

    // Scroll from top to end a screenful at a time; count the cards alive.
    auto *list = popover.view->rootObject()->findChild<QQuickItem *>(u"dashboardList"_s);
    QSet<QQuickItem *> seen;
    int mostAlive = 0;
    for (int step = 0; step < 10000 && list && !list->property("atYEnd").toBool(); ++step) {
        const QList<QQuickItem *> alive = popover.cards();
        mostAlive = std::max(mostAlive, int(alive.size()));
        for (QQuickItem *card : alive)
            seen.insert(card);
        list->setProperty("contentY", list->property("contentY").toDouble() + list->height());
        nextFrame(*popover.view);
    }
    out << "cards alive at once while scrolling a grid n=" << count << ": " << mostAlive << " cards\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("MOXEL_BENCH_VERBOSE"))
        out << "  resident memory of the bare application: " << residentMB() << " MB\n";
    KitSetup::prepareApplication();
    AppTheme::instance()->setReduceMotionOverride(true);
    L10n::setForcedLanguage(u"en"_s);

    // Parts named on the command line run alone: openings, detail, typing,
    // grid.
    const QStringList parts = app.arguments().mid(1);
    const auto wanted = [&parts](const QString &part) { return parts.isEmpty() || parts.contains(part); };
    if (qEnvironmentVariableIsSet("MOXEL_BENCH_VERBOSE"))
        out << "  resident memory at start: " << residentMB() << " MB\n";
    if (wanted(u"openings"_s))
        openings(5000);
    if (wanted(u"detail"_s))
        detailPage(5000);
    if (wanted(u"typing"_s))
        typing(10000);
    if (wanted(u"grid"_s))
        largeRoom(1000);
    out << "load average: " << loadAverage() << "\n";
    return 0;
}
