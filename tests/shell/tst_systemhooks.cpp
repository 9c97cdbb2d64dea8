// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Wake from sleep through logind's signal and network paths through
// NetworkManager's, on a private bus standing in for the system bus, and the one-instance rule through the runtime
// folder. Runs inside run-with-desktop.sh.

#include "FakeShellStore.h"
#include "FakeSystemHooks.h"
#include "StandInViews.h"
#include "shell/AppDelegate.h"
#include "shell/SingleInstance.h"
#include "shell/hooks/LogindWakeMonitor.h"
#include "shell/hooks/QtNetworkPathMonitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace {

// A connection of its own that plays a system service (logind,
// NetworkManager), or an impostor that does not own the service's name.
class FakeSystemService
{
public:
    FakeSystemService(QString service, bool ownName)
        : m_service(std::move(service)), m_name(u"fake-system-service-%1"_s.arg(++s_count)),
          m_connection(QDBusConnection::connectToBus(QDBusConnection::SystemBus, m_name))
    {
        if (ownName)
            m_owned = m_connection.registerService(m_service);
    }
    ~FakeSystemService()
    {
        if (m_owned)
            m_connection.unregisterService(m_service);
        QDBusConnection::disconnectFromBus(m_name);
    }
    bool owned() const { return m_owned; }
    void send(const QDBusMessage &signal) { m_connection.send(signal); }

private:
    static inline int s_count = 0;
    QString m_service;
    QString m_name;
    QDBusConnection m_connection;
    bool m_owned = false;
};

class FakeLogind : public FakeSystemService
{
public:
    explicit FakeLogind(bool ownName) : FakeSystemService(u"org.freedesktop.login1"_s, ownName) { }

    void prepareForSleep(bool goingToSleep)
    {
        QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/login1"_s,
                                                         u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s);
        signal << goingToSleep;
        send(signal);
    }
};

class FakeNetworkManager : public FakeSystemService
{
public:
    explicit FakeNetworkManager(bool ownName) : FakeSystemService(u"org.freedesktop.NetworkManager"_s, ownName) { }

    void setPrimaryConnection(const QString &path)
    {
        QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/NetworkManager"_s,
                                                         u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
        signal << u"org.freedesktop.NetworkManager"_s
               << QVariantMap{{u"PrimaryConnection"_s, QVariant::fromValue(QDBusObjectPath(path))}} << QStringList();
        send(signal);
    }
};

QString moxel()
{
    return QStringLiteral(MOXEL_EXECUTABLE);
}

} // namespace

class TestSystemHooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::systemBus().isConnected(), "run this test through run-with-desktop.sh");
    }

    void wakeFollowsLogind_data()
    {
        QTest::addColumn<QList<bool>>("signals");
        QTest::addColumn<int>("wakes");
        QTest::newRow("sleep, then wake") << QList<bool>{true, false} << 1;
        QTest::newRow("going to sleep only") << QList<bool>{true} << 0;
        QTest::newRow("two nights") << QList<bool>{true, false, true, false} << 2;
    }

    void wakeFollowsLogind()
    {
        QFETCH(QList<bool>, signals);
        QFETCH(int, wakes);
        FakeLogind logind(true);
        QVERIFY(logind.owned());
        LogindWakeMonitor monitor(QDBusConnection::systemBus());
        QVERIFY(monitor.isListening());
        QSignalSpy woke(&monitor, &LogindWakeMonitor::didWake);
        for (bool goingToSleep : signals)
            logind.prepareForSleep(goingToSleep);
        logind.prepareForSleep(true); // a marker: everything before it has arrived once this does
        QTest::qWait(200);
        QCOMPARE(woke.count(), wakes);
    }

    // Only logind may announce a wake: anyone else on the bus is ignored.
    void impostorIsIgnored()
    {
        FakeLogind logind(true);
        FakeLogind impostor(false);
        LogindWakeMonitor monitor(QDBusConnection::systemBus());
        QSignalSpy woke(&monitor, &LogindWakeMonitor::didWake);
        impostor.prepareForSleep(false);
        QTest::qWait(200);
        QCOMPARE(woke.count(), 0);
        logind.prepareForSleep(false);
        QTRY_COMPARE(woke.count(), 1);
    }

    // Wi-Fi to Ethernet while online: reachability stays the same, but the
    // path is new and the store must hear of it. So must it of a path that
    // changes from one Wi-Fi to another; an impostor is not heard.
    void aNewPrimaryConnectionIsAPathUpdate()
    {
        FakeNetworkManager manager(true);
        QVERIFY(manager.owned());
        FakeNetworkManager impostor(false);
        QtNetworkPathMonitor monitor(QDBusConnection::systemBus());
        QSignalSpy updates(&monitor, &NetworkPathMonitor::pathUpdated);
        monitor.start();
        QTest::qWait(100); // the current path, if a backend knows it
        updates.clear();

        manager.setPrimaryConnection(u"/org/freedesktop/NetworkManager/ActiveConnection/1"_s);
        QTRY_COMPARE(updates.count(), 1);
        QCOMPARE(updates.at(0).at(0).toBool(), true);

        manager.setPrimaryConnection(u"/org/freedesktop/NetworkManager/ActiveConnection/2"_s);
        QTRY_COMPARE(updates.count(), 2);
        QCOMPARE(updates.at(1).at(0).toBool(), true);

        // The same connection again, or from anyone else, is no change.
        manager.setPrimaryConnection(u"/org/freedesktop/NetworkManager/ActiveConnection/2"_s);
        impostor.setPrimaryConnection(u"/org/freedesktop/NetworkManager/ActiveConnection/9"_s);
        QTest::qWait(200);
        QCOMPARE(updates.count(), 2);

        monitor.cancel();
        manager.setPrimaryConnection(u"/org/freedesktop/NetworkManager/ActiveConnection/3"_s);
        QTest::qWait(200);
        QCOMPARE(updates.count(), 2);
    }

    void wakeReachesTheStore()
    {
        FakeLogind logind(true);
        auto owned = std::make_unique<FakeShellStore>();
        FakeShellStore *store = owned.get();
        AppDelegate::Services services = StandInViews::services();
        services.hotKey = std::make_unique<FakeHotKey>();
        services.networkMonitor = std::make_unique<FakeNetworkPathMonitor>();
        services.systemBus = QDBusConnection::systemBus();
        AppDelegate delegate(std::move(owned), std::move(services));
        delegate.applicationDidFinishLaunching();
        QTest::qWait(50);
        store->clearCalls();
        logind.prepareForSleep(false);
        QTRY_COMPARE(store->count(u"resyncAfterWake"_s), 1);
    }

    void oneInstanceAtATime()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QVERIFY(first.acquire());
        QSignalSpy asked(&first, &SingleInstance::openPopoverRequested);

        SingleInstance second(folder.path());
        QVERIFY(!second.acquire());
        QVERIFY(second.notifyRunningInstance());
        QTRY_COMPARE(asked.count(), 1);

        // Anything else on the socket is ignored.
        QLocalSocket stranger;
        stranger.connectToServer(first.socketPath());
        QVERIFY(stranger.waitForConnected(TestWait::ms()));
        stranger.write("rm -rf /\n");
        QVERIFY(stranger.waitForBytesWritten(TestWait::ms()));
        QTest::qWait(100);
        QCOMPARE(asked.count(), 1);
    }

    // A lock left by a Moxel that was killed does not keep the next one from
    // starting, nor does its leftover socket.
    void staleLockIsTakenOver()
    {
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess killed;
        killed.setProcessEnvironment(environment);
        killed.start(moxel(), {});
        QTRY_VERIFY(QFileInfo::exists(runtime.path() + u"/moxel.socket"_s));
        killed.kill();
        QVERIFY(killed.waitForFinished(TestWait::ms()));
        QVERIFY(QFileInfo::exists(runtime.path() + u"/moxel.lock"_s));

        SingleInstance instance(runtime.path());
        QVERIFY(instance.acquire());
        QLocalSocket client;
        client.connectToServer(instance.socketPath());
        QVERIFY(client.waitForConnected(TestWait::ms()));
    }

    // The real program: a second launch hands over and exits at once;
    // SIGTERM and SIGINT end the first cleanly, lock released.
    void secondLaunchAndSignals_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void secondLaunchAndSignals()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);

        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(moxel(), {});
        QVERIFY(first.waitForStarted(TestWait::ms()));
        const QString socketPath = runtime.path() + u"/moxel.socket"_s;
        QTRY_VERIFY(QFileInfo::exists(socketPath));

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(moxel(), {});
        QVERIFY(second.waitForFinished(TestWait::ms()));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(pid_t(first.processId()), signalNumber);
        QVERIFY(first.waitForFinished(TestWait::ms()));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(runtime.path() + u"/moxel.lock"_s));
    }
};

QTEST_MAIN(TestSystemHooks)
#include "tst_systemhooks.moc"
