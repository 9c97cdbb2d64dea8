// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program with a screen reader's accessibility bus, from start to
// a clean end. This test plays the desktop's accessibility bus launcher
// (org.a11y.Bus, which hands out the bus's address: here the private bus
// itself) and its registry, which the program announces itself to. The
// program starts as a new user's does (its settings window opens), a second
// start opens its popover, the test reads the whole accessible tree as a
// screen reader does, so that every Qt Quick item shown has its interfaces,
// and SIGTERM ends the program: it must end cleanly, with nothing for the
// sanitizers to report (a read of a deleted interface, a leak). Runs inside
// run-with-desktop.sh --x11 (Qt's accessibility bridge comes with the X11
// platform).

#include "TestWait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString accessibleRoot = u"/org/a11y/atspi/accessible/root"_s;

// org.a11y.Bus: where the accessibility bus is. The private bus plays it.
class AccessibilityBusLauncher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public Q_SLOTS:
    QString GetAddress() { return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); }
};

// The registry's socket: records who announced an application (Embed) and
// turns every call away, which the toolkit takes in its stride.
class Registry : public QDBusVirtualObject
{
public:
    QStringList embedded;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == u"Embed"_s)
            embedded.append(message.service());
        connection.send(message.createErrorReply(QDBusError::NotSupported, u"a test's registry"_s));
        return true;
    }
};

struct Reference {
    QString service;
    QString path;
};

// One call to an accessible object, answered while the loop turns (the
// program may call this test meanwhile).
QDBusMessage ask(const QDBusConnection &bus, const Reference &object, const QString &method)
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(object.service, object.path, u"org.a11y.atspi.Accessible"_s, method);
    QDBusPendingCall pending = bus.asyncCall(call, TestWait::ms());
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, TestWait::ms()))
        return {};
    return pending.reply();
}

// The children of one accessible object, as a screen reader asks for them.
QList<Reference> childrenOf(const QDBusConnection &bus, const Reference &object)
{
    const QDBusMessage reply = ask(bus, object, u"GetChildren"_s);
    QList<Reference> children;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return children;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Reference child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.service >> path;
        list.endStructure();
        child.path = path.path();
        children.append(child);
    }
    list.endArray();
    return children;
}

// Reads the whole tree from `root`, as a screen reader that reviews the
// screen does; how many of its objects are buttons.
int readTree(const QDBusConnection &bus, const Reference &root)
{
    QList<Reference> pending{root};
    QSet<QString> seen;
    int buttons = 0;
    while (!pending.isEmpty() && seen.size() < 20'000) {
        const Reference object = pending.takeFirst();
        if (seen.contains(object.path))
            continue;
        seen.insert(object.path);
        const QDBusMessage role = ask(bus, object, u"GetRoleName"_s);
        if (role.type() == QDBusMessage::ReplyMessage && role.arguments().value(0).toString() == u"push button"_s)
            ++buttons;
        pending.append(childrenOf(bus, object));
    }
    return buttons;
}

} // namespace

class TestAccessibleShutdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run this test through run-with-desktop.sh --x11");
        QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == u"xcb"_s,
                 "run this test through run-with-desktop.sh --x11");
    }

    void endsCleanlyAfterAScreenReaderReadItsTree()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        AccessibilityBusLauncher launcher;
        QVERIFY(bus.registerObject(u"/org/a11y/bus"_s, &launcher, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(u"org.a11y.Bus"_s));
        Registry registry;
        QVERIFY(bus.registerVirtualObject(accessibleRoot, &registry));
        QVERIFY(bus.registerService(u"org.a11y.atspi.Registry"_s));

        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        // What a desktop with a screen reader says through org.a11y.Status.
        environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        QProcess moxel;
        moxel.setProcessEnvironment(environment);
        moxel.start(QStringLiteral(MOXEL_EXECUTABLE), {});
        QVERIFY(moxel.waitForStarted(TestWait::ms()));

        // The program reached the accessibility bus and announced itself.
        QTRY_VERIFY(!registry.embedded.isEmpty() || moxel.state() != QProcess::Running);
        QVERIFY2(moxel.state() == QProcess::Running, moxel.readAllStandardError().constData());
        const QString application = registry.embedded.constFirst();

        // A second start opens the first one's popover, which makes the
        // popover's content at once; the popover's buttons are then in the
        // tree.
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(MOXEL_EXECUTABLE), {});
        QVERIFY(second.waitForFinished(TestWait::ms()));
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(readTree(bus, {application, accessibleRoot}) > 0);

        ::kill(pid_t(moxel.processId()), SIGTERM);
        QVERIFY(moxel.waitForFinished(TestWait::ms()));
        const QByteArray err = moxel.readAllStandardError();
        QVERIFY2(moxel.exitStatus() == QProcess::NormalExit, err.constData());
        QCOMPARE(moxel.exitCode(), 0);
        QVERIFY2(!err.contains("AddressSanitizer"), err.constData());
    }
};

QTEST_GUILESS_MAIN(TestAccessibleShutdown)
#include "tst_accessibleshutdown.moc"
