// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// BonjourDiscovery::shared() against a real avahi-daemon on a private bus and
// loopback, started by run-with-avahi.sh with four services published. The
// slots run in order on the same daemon: find, withdraw, stop and restart,
// then the daemon goes away.

#include "TestWait.h"
#include "connection/discovery/BonjourDiscovery.h"
#include "model/L10n.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace Qt::Literals::StringLiterals;

char *toString(const DiscoveredServer &server)
{
    return QTest::toString(u"{%1, %2}"_s.arg(server.name, server.urlString));
}

namespace {

pid_t pidFromEnvironment(const char *name)
{
    bool ok = false;
    const int pid = qEnvironmentVariableIntValue(name, &ok);
    return ok && pid > 1 ? pid_t(pid) : pid_t(0);
}

} // namespace

class TestAvahiDiscovery : public QObject
{
    Q_OBJECT

    QString m_host;
    pid_t m_daemonPid = 0;
    pid_t m_leavingPid = 0;

    DiscoveredServer server(const QString &name, const QString &scheme, int port) const
    {
        return DiscoveredServer{name, u"%1://%2:%3"_s.arg(scheme, m_host).arg(port)};
    }

    QList<DiscoveredServer> staying() const
    {
        // Sorted by name; the capitalised HTTPS in the Casa's base_url keeps it on http.
        return {server(u"Casa São João"_s, "http", 8125), server("Moxel Plain", "http", 8123),
                server("Moxel Secure", "https", 8124)};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(qgetenv("MOXEL_AVAHI_NAMESPACE") == "1", "run this test through tests/connection/run-with-avahi.sh");
        m_host = qEnvironmentVariable("MOXEL_AVAHI_HOST");
        m_daemonPid = pidFromEnvironment("MOXEL_AVAHI_DAEMON_PID");
        m_leavingPid = pidFromEnvironment("MOXEL_AVAHI_LEAVING_PID");
        QVERIFY(!m_host.isEmpty());
        QVERIFY(m_daemonPid > 0);
        QVERIFY(m_leavingPid > 0);
        L10n::setForcedLanguage(u"en"_s);
    }

    void findsEveryAnnouncedServer()
    {
        BonjourDiscovery *discovery = BonjourDiscovery::shared();
        discovery->startBrowsing();
        QVERIFY(discovery->isSearching());

        QList<DiscoveredServer> all = staying();
        all.insert(1, server("Moxel Leaving", "http", 8126));
        QTRY_COMPARE(discovery->discoveredServers(), all);
        QVERIFY(discovery->errorMessage().isEmpty());
        QVERIFY(discovery->isSearching());
    }

    void aWithdrawnServerLeavesTheList()
    {
        BonjourDiscovery *discovery = BonjourDiscovery::shared();
        QCOMPARE(::kill(m_leavingPid, SIGTERM), 0);
        QTRY_COMPARE(discovery->discoveredServers(), staying());
    }

    void stopEmptiesTheListAndARestartFindsThemAgain()
    {
        BonjourDiscovery *discovery = BonjourDiscovery::shared();
        discovery->stopBrowsing();
        QVERIFY(discovery->discoveredServers().isEmpty());
        QVERIFY(!discovery->isSearching());

        discovery->startBrowsing();
        QTRY_COMPARE(discovery->discoveredServers(), staying());
    }

    // Settings may close (and stop the search) in reaction to a list change,
    // which arrives from inside an Avahi callback.
    void stoppingFromInsideAReportIsSafe()
    {
        BonjourDiscovery *discovery = BonjourDiscovery::shared();
        discovery->stopBrowsing();
        int stops = 0;
        const QMetaObject::Connection stopAtFirst =
            connect(discovery, &BonjourDiscovery::discoveredServersChanged, this, [&] {
                if (!discovery->discoveredServers().isEmpty()) {
                    ++stops;
                    discovery->stopBrowsing();
                }
            });
        discovery->startBrowsing();
        QTRY_COMPARE(stops, 1);
        disconnect(stopAtFirst);
        QVERIFY(discovery->discoveredServers().isEmpty());
        QVERIFY(!discovery->isSearching());

        discovery->startBrowsing();
        QTRY_COMPARE(discovery->discoveredServers(), staying());
    }

    void theDaemonGoingAwayShowsTheMessage()
    {
        const QString message = u"Couldn't search the local network. Enter the URL manually."_s;
        BonjourDiscovery *discovery = BonjourDiscovery::shared();
        QVERIFY(discovery->isSearching());
        QCOMPARE(::kill(m_daemonPid, SIGTERM), 0);
        QTRY_COMPARE(discovery->errorMessage(), message);
        QVERIFY(!discovery->isSearching());

        // With the daemon gone for good, a new search fails at once.
        discovery->stopBrowsing();
        QCOMPARE(discovery->errorMessage(), message);
        QSignalSpy messageChanged(discovery, &BonjourDiscovery::errorMessageChanged);
        discovery->startBrowsing();
        QCOMPARE(discovery->errorMessage(), message);
        QCOMPARE(messageChanged.count(), 2); // cleared by the start, set by the failure
        QVERIFY(!discovery->isSearching());
        discovery->stopBrowsing();
    }
};

QTEST_GUILESS_MAIN(TestAvahiDiscovery)
#include "tst_avahidiscovery.moc"
