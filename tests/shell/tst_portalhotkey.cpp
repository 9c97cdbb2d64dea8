// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Wayland hot key against a fake desktop portal (GlobalShortcuts) on a
// private session bus. Runs inside run-with-desktop.sh.

#include "TestWait.h"
#include "shell/hooks/PortalHotKey.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString shortcutsInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;

struct Shortcut {
    QString id;
    QVariantMap options;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Shortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Shortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Shortcut)

namespace {

// The portal as xdg-desktop-portal presents it: each call returns a Request
// handle and answers later with that Request's Response signal.
class FakePortal : public QDBusVirtualObject
{
public:
    // 0 grants, 1 is the user cancelling, 2 another failure.
    uint bindResponse = 0;
    bool bindKeepsShortcut = true;
    QList<Shortcut> boundShortcuts;
    QStringList closedSessions;
    const QString sessionPath = u"/org/freedesktop/portal/desktop/session/1_2/moxel_hotkey"_s;

    explicit FakePortal(QDBusConnection connection) : m_connection(connection)
    {
        m_connection.registerVirtualObject(portalPath, this, QDBusConnection::SubPath);
        m_connection.registerService(portalService);
    }
    ~FakePortal() override
    {
        m_connection.unregisterService(portalService);
        m_connection.unregisterObject(portalPath, QDBusConnection::UnregisterTree);
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == u"org.freedesktop.portal.Session" && message.member() == u"Close") {
            closedSessions << message.path();
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != shortcutsInterface)
            return false;
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QVariantList arguments = message.arguments();
        const QVariantMap options = qdbus_cast<QVariantMap>(arguments.last());
        const QString request =
            u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, options.value(u"handle_token"_s).toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));

        uint response = 0;
        QVariantMap results;
        if (message.member() == u"CreateSession") {
            results.insert(u"session_handle"_s, sessionPath);
        } else if (message.member() == u"BindShortcuts") {
            arguments.at(1).value<QDBusArgument>() >> boundShortcuts;
            response = bindResponse;
            QList<Shortcut> kept = bindKeepsShortcut ? boundShortcuts : QList<Shortcut>{};
            results.insert(u"shortcuts"_s, QVariant::fromValue(kept));
        } else {
            return false;
        }
        QDBusMessage signal = QDBusMessage::createSignal(request, u"org.freedesktop.portal.Request"_s, u"Response"_s);
        signal << response << results;
        connection.send(signal);
        return true;
    }

    void activate(const QString &session, const QString &shortcut)
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, shortcutsInterface, u"Activated"_s);
        signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcut << qulonglong(1) << QVariantMap();
        m_connection.send(signal);
    }

private:
    QDBusConnection m_connection;
};

struct PortalConnection {
    QString name = u"fake-portal"_s;
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    ~PortalConnection() { QDBusConnection::disconnectFromBus(name); }
};

} // namespace

class TestPortalHotKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run this test through run-with-desktop.sh");
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
    }

    void bindsAndFires()
    {
        PortalConnection bus;
        FakePortal portal(bus.connection);
        PortalHotKey hotKey(QDBusConnection::sessionBus());
        QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
        QSignalSpy failed(&hotKey, &GlobalHotKey::registrationFailed);
        QSignalSpy registered(&hotKey, &GlobalHotKey::registered);

        hotKey.registerKey();
        QTRY_VERIFY(hotKey.isRegistered());
        QCOMPARE(failed.count(), 0);
        QCOMPARE(registered.count(), 1);
        QCOMPARE(portal.boundShortcuts.size(), 1);
        QCOMPARE(portal.boundShortcuts.first().id, u"toggle-popover"_s);
        QCOMPARE(portal.boundShortcuts.first().options.value(u"preferred_trigger"_s).toString(), u"ALT+LOGO+h"_s);

        portal.activate(portal.sessionPath, u"toggle-popover"_s);
        QTRY_COMPARE(activated.count(), 1);
        // Another session's or another shortcut's activation is not ours.
        portal.activate(u"/org/freedesktop/portal/desktop/session/1_2/other"_s, u"toggle-popover"_s);
        portal.activate(portal.sessionPath, u"something-else"_s);
        QTest::qWait(100);
        QCOMPARE(activated.count(), 1);

        hotKey.unregisterKey();
        QTRY_COMPARE(portal.closedSessions, QStringList{portal.sessionPath});
        portal.activate(portal.sessionPath, u"toggle-popover"_s);
        QTest::qWait(100);
        QCOMPARE(activated.count(), 1);
    }

    void refusalsFail_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<bool>("keepsShortcut");
        QTest::newRow("the user cancels") << 1u << true;
        QTest::newRow("the portal fails") << 2u << true;
        QTest::newRow("granted without our shortcut") << 0u << false;
    }

    void refusalsFail()
    {
        QFETCH(uint, response);
        QFETCH(bool, keepsShortcut);
        PortalConnection bus;
        FakePortal portal(bus.connection);
        portal.bindResponse = response;
        portal.bindKeepsShortcut = keepsShortcut;
        PortalHotKey hotKey(QDBusConnection::sessionBus());
        QSignalSpy failed(&hotKey, &GlobalHotKey::registrationFailed);
        hotKey.registerKey();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().value<GlobalHotKey::Failure>(), GlobalHotKey::Failure::Unsupported);
        QVERIFY(!hotKey.isRegistered());
        QTRY_COMPARE(portal.closedSessions.size(), 1);
    }

    // A desktop without the portal: the same failure, told once.
    void noPortalFails()
    {
        PortalHotKey hotKey(QDBusConnection::sessionBus());
        QSignalSpy failed(&hotKey, &GlobalHotKey::registrationFailed);
        hotKey.registerKey();
        QTRY_COMPARE(failed.count(), 1);
        QTest::qWait(100);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().value<GlobalHotKey::Failure>(), GlobalHotKey::Failure::Unsupported);
        QVERIFY(!hotKey.isRegistered());
    }
};

QTEST_GUILESS_MAIN(TestPortalHotKey)
#include "tst_portalhotkey.moc"
