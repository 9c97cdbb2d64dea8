// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The discovery rules (what is listed, how the address is built, order,
// de-duplication, start/stop/failure states, resolve time-out) against a
// backend played by hand and a hand-moved clock.

#include "FakeDiscoveryBackend.h"
#include "connection/discovery/BonjourDiscovery.h"
#include "model/L10n.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

using namespace std::chrono_literals;
using ServiceId = DiscoveryBackend::ServiceId;

// QtTest calls this overload to print a server when a comparison fails; for a list it prints the
// first element that differs. It must stay in the global namespace beside DiscoveredServer,
// because argument-dependent lookup would not find it in the unnamed namespace below. The returned
// buffer comes from QTest::toString, so QtTest frees it with delete[].
char *toString(const DiscoveredServer &server)
{
    return QTest::toString(u"{%1, %2}"_s.arg(server.name, server.urlString));
}

namespace {

// One-shot timers that fire only when the test moves the clock.
class ManualTimers
{
public:
    // The returned function keeps a pointer to this object, so the ManualTimers must neither move
    // nor die while a discovery can still start timers.
    BonjourDiscovery::TimerStarter starter()
    {
        return [this](std::chrono::milliseconds delay, QObject *context, std::function<void()> action) {
            // The deadline is stored as an absolute time on the test's clock. The QPointer turns
            // null when the context object is destroyed, which lets advance() drop the action as a
            // real context-bound timer would.
            m_pending.push_back({m_now + delay, QPointer<QObject>(context), std::move(action)});
        };
    }

    // Runs what falls due up to and including the new time, earliest first. With a timer due at
    // 8000 ms, advance(7999ms) from 0 runs nothing and a further advance(1ms) runs it.
    void advance(std::chrono::milliseconds by)
    {
        const auto until = m_now + by;
        for (;;) {
            // The search starts over on each pass because an action may have added timers. Of
            // several with the same due time, min_element gives the one added first.
            auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                         [](const Pending &a, const Pending &b) { return a.due < b.due; });
            if (next == m_pending.end() || next->due > until)
                break;
            // Taken out of the list before it runs: an action that starts another timer appends to
            // m_pending, which could invalidate the iterator and a reference to the entry.
            Pending due = std::move(*next);
            m_pending.erase(next);
            // The clock stands at the timer's own due time while its action runs, so a timer
            // started there counts from that moment and not from the end of the whole step.
            m_now = due.due;
            if (due.context)
                due.action();
        }
        // Covers the stretch after the last timer that fired, or the whole step if none was due.
        m_now = until;
    }

private:
    struct Pending {
        std::chrono::milliseconds due;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    std::chrono::milliseconds m_now{0};
    std::vector<Pending> m_pending;
};

// The member order matters. The initialiser of discovery uses both backend and timers, so they
// come first; on destruction discovery goes before the timers its starter points into. A Rig must
// not be copied or moved for the same reason.
struct Rig {
    ManualTimers timers;
    FakeDiscoveryBackend *backend = new FakeDiscoveryBackend;
    // From here the discovery side owns the backend. The raw pointer above only lets the test play
    // the backend, and it must not be deleted or used once discovery is gone.
    BonjourDiscovery discovery{std::unique_ptr<DiscoveryBackend>(backend), timers.starter()};

    // Announces and resolves one service in one go.
    void serve(ServiceId id, const QByteArray &name, const QByteArray &host, int port,
               const QList<QByteArray> &txt = {})
    {
        // The announcement has to come first: an answer for an id that the running search does not
        // know is ignored.
        backend->announce(id);
        backend->answer(id, name, host, port, txt);
    }
};

QStringList names(const QList<DiscoveredServer> &servers)
{
    QStringList result;
    for (const DiscoveredServer &server : servers)
        result.append(server.name);
    return result;
}

// The messages are compared word for word, so a change to the wording or its translation has to be
// made here too.
const QString kFailureEn = u"Couldn't search the local network. Enter the URL manually."_s;
const QString kFailurePt = u"Não foi possível buscar na rede local. Informe a URL manualmente."_s;

} // namespace

// Except for the one on the shared instance, each test builds its own Rig, plays the backend
// through it and reads the outcome from the discovery's list, state and signals. No event loop is
// needed: results are checked right after the call that causes them, and time passes only through
// ManualTimers.
class TestBonjourDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. The fixed language keeps the system locale
    // from deciding which failure message appears; cleanup() undoes it even when a check has
    // failed.
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void resolvedServiceIsListed_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QList<QByteArray>>("txt");
        // Empty: the announcement is not listed.
        QTest::addColumn<QString>("expectedUrl");

        const QByteArray host = "homeassistant.local";
        const QList<QByteArray> none;
        // The typed parameters turn the literals into the exact column types. Streamed directly, a
        // string literal would become a QString, which does not fit the QByteArray columns.
        auto row = [&](const char *what, const QByteArray &name, const QByteArray &h, int port,
                       const QList<QByteArray> &txt,
                       const QString &url) { QTest::newRow(what) << name << h << port << txt << url; };

        row("a plain service gives http on the resolved host and port", "Home", host, 8123,
            {"version=2024.6.0", "uuid=abc"}, "http://homeassistant.local:8123");
        row("a service without a TXT record gives http", "Home", host, 8123, none, "http://homeassistant.local:8123");
        // Only the scheme is taken from base_url: the host remote.example.com, the port 8443 and
        // the path /ha are all dropped in favour of what was resolved.
        row("an https base_url gives https on the resolved host and port, not its own", "Home", host, 8123,
            {"base_url=https://remote.example.com:8443/ha"}, "https://homeassistant.local:8123");
        row("an http base_url gives http", "Home", host, 8123, {"base_url=http://homeassistant.local:8123"},
            "http://homeassistant.local:8123");
        // Here and in the following rows, a base_url that does not count as https costs the server
        // nothing but the scheme: it stays listed, with http.
        row("a base_url with the scheme in capitals gives http", "Home", host, 8123,
            {"base_url=HTTPS://homeassistant.local:8123"}, "http://homeassistant.local:8123");
        row("a base_url that is not a URL gives http", "Home", host, 8123, {"base_url=https://not a url"},
            "http://homeassistant.local:8123");
        row("a base_url that is not UTF-8 gives http", "Home", host, 8123, {"base_url=https://\xff\xfe"},
            "http://homeassistant.local:8123");
        row("a base_url key without a value gives http", "Home", host, 8123, {"base_url"},
            "http://homeassistant.local:8123");
        row("a BASE_URL key in other letters is not read", "Home", host, 8123, {"BASE_URL=https://x.example"},
            "http://homeassistant.local:8123");
        // The first entry settles the scheme, so the https in the second one has no effect.
        row("only the first base_url counts", "Home", host, 8123,
            {"base_url=http://a.example", "base_url=https://b.example"}, "http://homeassistant.local:8123");
        row("a key that merely starts with base_url is not read", "Home", host, 8123,
            {"base_url_old=https://x.example"}, "http://homeassistant.local:8123");
        row("a host given as an IPv4 address is kept", "Home", "192.168.1.20", 8123, none, "http://192.168.1.20:8123");
        // Only the label with non-ASCII letters is converted; "local" stays as it is. The
        // displayed name has no such rule, as the next row shows.
        row("an international host is written in its ASCII form", "Home", "casa-ção.local", 8123, none,
            "http://xn--casa-o-7ta5a.local:8123");
        row("a Unicode name is kept as announced", "Casa São João 🏠", host, 8123, none,
            "http://homeassistant.local:8123");
        // The top of the accepted range; the row with 65536 below is the first value past it.
        row("the highest port is kept", "Home", host, 65535, none, "http://homeassistant.local:65535");

        row("an empty name is ignored", "", host, 8123, none, "");
        row("a name of blanks is ignored", "   ", host, 8123, none, "");
        row("a name with a line break is ignored", "Home\nClick here", host, 8123, none, "");
        row("a name that is not UTF-8 is ignored", "Home \xc3\x28", host, 8123, none, "");
        // A DNS label holds at most 63 bytes, so 64 is the shortest length that must fail.
        row("a name longer than one DNS label is ignored", QByteArray(64, 'a'), host, 8123, none, "");
        row("an empty host is ignored", "Home", "", 8123, none, "");
        row("a host with a path is ignored", "Home", "evil.example/phish", 8123, none, "");
        // Text before an @ is read as user information, so the real host would be only what
        // follows it.
        row("a host with user information is ignored", "Home", "user@evil.example", 8123, none, "");
        row("a host with a port of its own is ignored", "Home", "evil.example:80", 8123, none, "");
        row("a host with a blank is ignored", "Home", "home assistant.local", 8123, none, "");
        row("a host with a percent escape is ignored", "Home", "evil%2Eexample", 8123, none, "");
        row("a host that is not UTF-8 is ignored", "Home", "home\xff.local", 8123, none, "");
        // 255 bytes without a dot break both DNS limits: 63 bytes for a label and 253 characters
        // for a whole name in text form.
        row("an over-long host is ignored", "Home", QByteArray(255, 'h'), 8123, none, "");
        // The port column is an int so that -1 and 65536 reach the range check as they are; in a
        // 16-bit type 65536 would wrap to 0.
        row("port 0 is ignored", "Home", host, 0, none, "");
        row("a negative port is ignored", "Home", host, -1, none, "");
        row("a port above 65535 is ignored", "Home", host, 65536, none, "");
        // 40 strings of 250 bytes make 10000 bytes. Each string alone fits the 255-byte limit of a
        // TXT string, so the total is what gets the record refused.
        row("a TXT record over 8900 bytes is ignored", "Home", host, 8123, QList<QByteArray>(40, QByteArray(250, 'x')),
            "");
    }

    void resolvedServiceIsListed()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, host);
        QFETCH(int, port);
        QFETCH(QList<QByteArray>, txt);
        QFETCH(QString, expectedUrl);

        Rig rig;
        rig.discovery.startBrowsing();
        rig.serve(1, name, host, port, txt);

        // The whole list is compared, so a refused announcement must leave it empty and an
        // accepted one must give exactly one entry.
        QList<DiscoveredServer> expected;
        if (!expectedUrl.isEmpty())
            expected.append(DiscoveredServer{QString::fromUtf8(name), expectedUrl});
        QCOMPARE(rig.discovery.discoveredServers(), expected);
    }

    void listIsSortedByName_data()
    {
        QTest::addColumn<QStringList>("foundOrder");
        QTest::addColumn<QStringList>("listed");

        // Digits compare as numbers. Plain text order would give "Server 1", "Server 10", "Server
        // 2".
        QTest::newRow("a name ending in 2 comes before the same name ending in 10")
            << QStringList{"Server 10", "Server 2", "Server 1"} << QStringList{"Server 1", "Server 2", "Server 10"};
        // Plain code point order would put "alpha" last, since lower-case letters follow all
        // capitals there.
        QTest::newRow("a lower-case name is not put after all capitalised ones")
            << QStringList{"Zeta", "alpha", "Beta"} << QStringList{"alpha", "Beta", "Zeta"};
        // With É treated as E, the second letter decides: d comes before s, so "Édifice" precedes
        // "Escola". By code point it would come after "Zulu".
        QTest::newRow("an accented initial sorts with its base letter")
            << QStringList{"Zulu", "Escola", "Édifice"} << QStringList{"Édifice", "Escola", "Zulu"};
    }

    void listIsSortedByName()
    {
        QFETCH(QStringList, foundOrder);
        QFETCH(QStringList, listed);

        Rig rig;
        rig.discovery.startBrowsing();
        // Ids and ports differ for each name, so no two entries can be merged as duplicates and
        // only the order is tested.
        for (int i = 0; i < foundOrder.size(); ++i)
            rig.serve(ServiceId(i + 1), foundOrder[i].toUtf8(), "ha.local", 8000 + i);
        QCOMPARE(names(rig.discovery.discoveredServers()), listed);
    }

    void duplicatesAreListedOnce_data()
    {
        QTest::addColumn<QByteArray>("secondName");
        QTest::addColumn<int>("secondPort");
        QTest::addColumn<int>("listed");

        // Two entries are the same server when both the name and the address match; the next two
        // rows change one of them at a time.
        QTest::newRow("the same name on the same address is listed once") << QByteArray("Home") << 8123 << 1;
        QTest::newRow("the same name on another port is listed twice") << QByteArray("Home") << 8124 << 2;
        QTest::newRow("another name on the same address is listed twice") << QByteArray("Home 2") << 8123 << 2;
    }

    void duplicatesAreListedOnce()
    {
        QFETCH(QByteArray, secondName);
        QFETCH(int, secondPort);
        QFETCH(int, listed);

        Rig rig;
        rig.discovery.startBrowsing();
        rig.serve(1, "Home", "ha.local", 8123);
        rig.serve(2, secondName, "ha.local", secondPort);
        QCOMPARE(rig.discovery.discoveredServers().size(), listed);
    }

    void twoStartsMakeOneSearchForHomeAssistantInLocal()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        rig.discovery.startBrowsing();
        // The second start is absorbed while a search is running and does not reach the backend.
        QCOMPARE(rig.backend->startCount, 1);
        QCOMPARE(rig.backend->serviceType, u"_home-assistant._tcp"_s);
        QCOMPARE(rig.backend->domain, u"local"_s);
        QVERIFY(rig.discovery.isSearching());
    }

    void stopEndsTheSearchAndEmptiesTheList()
    {
        Rig rig;
        QSignalSpy listChanged(&rig.discovery, &BonjourDiscovery::discoveredServersChanged);
        QSignalSpy searchingChanged(&rig.discovery, &BonjourDiscovery::isSearchingChanged);
        rig.discovery.startBrowsing();
        rig.serve(1, "Home", "ha.local", 8123);
        rig.serve(2, "Cabin", "cabin.local", 8123);
        QCOMPARE(listChanged.count(), 2);

        rig.discovery.stopBrowsing();
        QCOMPARE(rig.backend->stopCount, 1);
        QVERIFY(rig.discovery.discoveredServers().isEmpty());
        QVERIFY(!rig.discovery.isSearching());
        // Emptying a list of two sends one change signal, not one per entry.
        QCOMPARE(listChanged.count(), 3);
        // One change to searching at the start and one back at the stop.
        QCOMPARE(searchingChanged.count(), 2);

        // And a new start searches afresh.
        rig.discovery.startBrowsing();
        QCOMPARE(rig.backend->startCount, 2);
        QVERIFY(rig.discovery.isSearching());
    }

    void resolutionAfterStopIsIgnored()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        // Left unanswered on purpose, so the resolution is still open when the search stops.
        rig.backend->announce(1);
        rig.discovery.stopBrowsing();
        rig.backend->answer(1, "Home", "ha.local", 8123);
        QVERIFY(rig.discovery.discoveredServers().isEmpty());

        // Not even once a new search runs.
        rig.discovery.startBrowsing();
        // The stop made the discovery forget id 1, and the new search has not announced it, so the
        // same answer is still refused.
        rig.backend->answer(1, "Home", "ha.local", 8123);
        QVERIFY(rig.discovery.discoveredServers().isEmpty());
    }

    void announcementsOutsideASearchAreIgnored()
    {
        Rig rig;
        rig.backend->announce(1);
        rig.backend->answer(1, "Home", "ha.local", 8123);
        // The announcement was dropped at once: the backend was never asked to resolve it.
        QVERIFY(rig.backend->resolving.isEmpty());
        QVERIFY(rig.discovery.discoveredServers().isEmpty());
    }

    void failedSearchShowsTheMessageUntilTheNextStart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("in English") << "en" << kFailureEn;
        QTest::newRow("in Portuguese") << "pt-BR" << kFailurePt;
    }

    void failedSearchShowsTheMessageUntilTheNextStart()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        L10n::setForcedLanguage(language);

        Rig rig;
        QSignalSpy messageChanged(&rig.discovery, &BonjourDiscovery::errorMessageChanged);
        // The failure is reported before startBrowsing() returns, which is why the checks below
        // need no waiting. It applies to one start; the one at the end of this test succeeds.
        rig.backend->failNextStart = true;
        rig.discovery.startBrowsing();
        QVERIFY(!rig.discovery.isSearching());
        QCOMPARE(rig.discovery.errorMessage(), message);
        QCOMPARE(messageChanged.count(), 1);

        // A failed search still counts: no retry until it is stopped.
        rig.discovery.startBrowsing();
        QCOMPARE(rig.backend->startCount, 1);
        QCOMPARE(rig.discovery.errorMessage(), message);

        rig.discovery.stopBrowsing();
        // The backend is told to stop even though its search had already failed.
        QCOMPARE(rig.backend->stopCount, 1);
        QCOMPARE(rig.discovery.errorMessage(), message);

        rig.discovery.startBrowsing();
        QCOMPARE(rig.backend->startCount, 2);
        QVERIFY(rig.discovery.isSearching());
        QVERIFY(rig.discovery.errorMessage().isEmpty());
        // Setting the message was the first change and clearing it on the new start is the second;
        // the ignored start and the stop sent none.
        QCOMPARE(messageChanged.count(), 2);
    }

    void searchBreakingOffKeepsTheListAndShowsTheMessage()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        rig.serve(1, "Home", "ha.local", 8123);
        // Unlike a stop, a failure in mid-search ends the searching state but leaves the servers
        // already found available to choose from.
        rig.backend->fail();
        QVERIFY(!rig.discovery.isSearching());
        QCOMPARE(rig.discovery.errorMessage(), kFailureEn);
        QCOMPARE(names(rig.discovery.discoveredServers()), QStringList{"Home"});
    }

    void removalDropsTheEntryAndKeepsTheOrder()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        rig.serve(1, "Beta", "beta.local", 8123);
        rig.serve(2, "Alpha", "alpha.local", 8123);
        rig.serve(3, "Gamma", "gamma.local", 8123);
        QCOMPARE(names(rig.discovery.discoveredServers()), (QStringList{"Alpha", "Beta", "Gamma"}));

        rig.backend->withdraw(2);
        QCOMPARE(names(rig.discovery.discoveredServers()), (QStringList{"Beta", "Gamma"}));
        // The resolution was still open although it had been answered, so withdrawing the service
        // has to cancel it in the backend.
        QCOMPARE(rig.backend->cancelled, QList<ServiceId>{2});

        // A later resolution of the withdrawn service does not bring it back.
        rig.backend->answer(2, "Alpha", "alpha.local", 8123);
        QCOMPARE(names(rig.discovery.discoveredServers()), (QStringList{"Beta", "Gamma"}));
    }

    void removingOneOfTwoIdenticalAnnouncementsKeepsTheServer()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        rig.serve(1, "Home", "ha.local", 8123);
        rig.serve(2, "Home", "ha.local", 8123);
        // Duplicates are merged only in the list shown. Both ids stay tracked, so the entry lasts
        // until the second one is withdrawn as well.
        rig.backend->withdraw(1);
        QCOMPARE(rig.discovery.discoveredServers(),
                 (QList<DiscoveredServer>{DiscoveredServer{"Home", "http://ha.local:8123"}}));
    }

    void laterResolutionReplacesTheEarlierOne()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        rig.serve(1, "Home", "ha.local", 8123);
        // A resolution can answer more than once for the same id. The new answer replaces port and
        // scheme together, and no entry for port 8123 is left behind.
        rig.backend->answer(1, "Home", "ha.local", 8124, {"base_url=https://ha.example"});
        QCOMPARE(rig.discovery.discoveredServers(),
                 (QList<DiscoveredServer>{DiscoveredServer{"Home", "https://ha.local:8124"}}));

        // An unusable resolution leaves the last good one listed.
        QSignalSpy listChanged(&rig.discovery, &BonjourDiscovery::discoveredServersChanged);
        rig.backend->answer(1, "Home", "ha.local", 0);
        QCOMPARE(rig.discovery.discoveredServers(),
                 (QList<DiscoveredServer>{DiscoveredServer{"Home", "https://ha.local:8124"}}));
        QCOMPARE(listChanged.count(), 0);
    }

    void resolutionStopsAfterEightSeconds()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        rig.serve(1, "Home", "ha.local", 8123);
        // The answer does not end the resolution: it stays open for later answers until its time
        // runs out.
        QCOMPARE(rig.backend->resolving, QList<ServiceId>{1});

        rig.timers.advance(7999ms);
        QVERIFY(rig.backend->cancelled.isEmpty());
        rig.timers.advance(1ms);
        QCOMPARE(rig.backend->cancelled, QList<ServiceId>{1});
        // What it found stays listed.
        QCOMPARE(names(rig.discovery.discoveredServers()), QStringList{"Home"});
    }

    // Timers cannot be called back, so the one from the first search still fires. The first
    // announcement at 0 is due at 8000 ms and the second at 4000 is due at 12000. At 8000 the old
    // timer must leave the new resolution alone, and at 12000 the new timer ends it.
    void timeOutOfAnEarlierSearchDoesNotEndALaterResolution()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        rig.backend->announce(1);
        rig.discovery.stopBrowsing();
        rig.discovery.startBrowsing();
        rig.timers.advance(4000ms);
        rig.backend->announce(1);

        rig.timers.advance(4000ms);
        QVERIFY(rig.backend->cancelled.isEmpty());
        rig.timers.advance(4000ms);
        QCOMPARE(rig.backend->cancelled, QList<ServiceId>{1});
    }

    void aFloodOfAnnouncementsIsCapped()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        // Goes ten past the limit; the surplus announcements are dropped without being resolved.
        for (ServiceId id = 1; id <= ServiceId(BonjourDiscovery::maxTrackedServices) + 10; ++id)
            rig.backend->announce(id);
        QCOMPARE(rig.backend->resolving.size(), BonjourDiscovery::maxTrackedServices);

        // Room frees up as services leave.
        rig.backend->withdraw(1);
        rig.backend->announce(1000);
        QVERIFY(rig.backend->resolving.contains(1000));
    }

    void announcingTheSameServiceTwiceResolvesItOnce()
    {
        Rig rig;
        rig.discovery.startBrowsing();
        rig.backend->announce(1);
        rig.backend->announce(1);
        QCOMPARE(rig.backend->resolving, QList<ServiceId>{1});
    }

    void sharedIsOneInstanceOwnedByTheApplication()
    {
        BonjourDiscovery *shared = BonjourDiscovery::shared();
        QVERIFY(shared);
        QCOMPARE(BonjourDiscovery::shared(), shared);
        // The application object is the parent and deletes the instance, so callers must not.
        QCOMPARE(shared->parent(), QCoreApplication::instance());
        QVERIFY(!shared->isSearching());
    }
};

// Creates a QCoreApplication, which the shared-instance test needs as parent, without a display.
// The .moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBonjourDiscovery)
#include "tst_bonjourdiscovery.moc"
