// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Awaited.h"
#include "FakeHomeAssistant.h"
#include "PatientClientTimings.h"
#include "RecordingDelegate.h"
#include "connection/client/HomeAssistantClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebSocket>
#include <QtTest>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using SubscriptionAnswer = FakeHomeAssistant::SubscriptionAnswer;

namespace {

// What the test does to the server once the client has authenticated.
enum class Then { Nothing, ServerCloses, ServerAborts };

// Has a nested object and a timestamp with microseconds so that the comparison for an unchanged
// state would notice a dropped or reformatted member.
const QJsonObject lampOn{
    {"entity_id", "light.bar_lamp"},
    {"state", "on"},
    {"attributes", QJsonObject{{"brightness", 200}, {"friendly_name", "Bar lamp"}}},
    {"last_changed", "2025-01-01T10:00:00.123456+00:00"},
};

// Lets an expected message be written inside QCOMPARE: the call's parentheses keep the commas
// between members from being read as macro argument separators. If a key is given twice, the later
// value wins.
QJsonObject message(std::initializer_list<std::pair<QString, QJsonValue>> members)
{
    QJsonObject object;
    for (const auto &[key, value] : members)
        object.insert(key, value);
    return object;
}

// Builds the raw bytes of an event as the server would send it. The id 1 is the one a new client
// gives its first subscription, so the frame fits a client that has connected once.
QByteArray eventFrame(const QJsonObject &data, const QString &eventType = u"state_changed"_s)
{
    const QJsonObject frame{
        {"id", 1},
        {"type", "event"},
        {"event", QJsonObject{{"event_type", eventType}, {"data", data}}},
    };
    return QJsonDocument(frame).toJson(QJsonDocument::Compact);
}

// Whether the server takes the client through to a confirmed subscription
// (or ends it itself) rather than leaving it to time out.
bool handshakeCompletes(SubscriptionAnswer subscription, bool sendsAuthRequired)
{
    // Refuse counts as completing because the refusal ends the attempt at once. WrongId and None
    // leave the client waiting, as does a server that never asks for authentication; those cases
    // need a short handshake time-out.
    return sendsAuthRequired && subscription != SubscriptionAnswer::WrongId && subscription != SubscriptionAnswer::None;
}

} // namespace

// Registers the enum for use as a test data column and in QFETCH. The macro has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(SubscriptionAnswer)
Q_DECLARE_METATYPE(Then)

class TestHAEventStream : public QObject
{
    Q_OBJECT

private:
    // Both are made anew for each test. The client under test connects to the server and reports
    // to the delegate, which notes each call as text in calls and each new state in updates; the
    // server keeps the messages, sockets and close codes seen from its side. The client is given a
    // plain pointer and does not own the delegate.
    std::unique_ptr<FakeHomeAssistant> m_server;
    std::unique_ptr<RecordingDelegate> m_delegate;

    // A client whose socket is authenticated and subscribed.
    std::unique_ptr<HomeAssistantClient>
    connectedClient(const HomeAssistantClientTimings &timings = patientClientTimings())
    {
        auto client = std::make_unique<HomeAssistantClient>(timings);
        client->setDelegate(m_delegate.get());
        client->connectWebSocket(m_server->baseURL(), m_server->token());
        // Runs the event loop until the first delegate call, whichever it is. In the normal case
        // that is "authenticate", which comes only after the subscription is confirmed: a refused
        // subscription gives "disconnect" alone. A failure would also end the wait and return a
        // client, so the tests that depend on it compare the calls. Null means that nothing was
        // reported in time.
        if (!QTest::qWaitFor([this] { return !m_delegate->calls.isEmpty(); }, TestWait::ms()))
            return nullptr;
        return client;
    }

private Q_SLOTS:
    void init()
    {
        // A fresh server starts with no sockets or messages on record, which is why tests can
        // refer to their first socket as 0.
        m_server = std::make_unique<FakeHomeAssistant>();
        QVERIFY(m_server->listen());
        m_delegate = std::make_unique<RecordingDelegate>();
    }
    void cleanup()
    {
        // Clients are local to the tests and normally gone by now, so no client is left to report
        // to the delegate deleted here.
        m_server.reset();
        m_delegate.reset();
    }

    void authenticatesSubscribesAndReportsEvents()
    {
        const auto client = connectedClient();
        QVERIFY(client);
        QCOMPARE(m_delegate->calls, QStringList{"authenticate 127.0.0.1"});
        const QList<QJsonObject> sent = m_server->socketMessages();
        // Exactly two messages: the auth message, which carries no id, and then the subscription,
        // which takes the first id.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0], message({{"type", "auth"}, {"access_token", "test-token"}}));
        QCOMPARE(sent[1], message({{"id", 1}, {"type", "subscribe_events"}, {"event_type", "state_changed"}}));

        m_server->changeState(lampOn);
        QTRY_COMPARE(m_delegate->updates.size(), 1);
        QCOMPARE(m_delegate->updates.first(), lampOn); // passed on unchanged

        m_server->removeEntity("light.bar_lamp");
        QTRY_COMPARE(m_delegate->calls.last(), u"remove light.bar_lamp"_s);
        // The three calls are the authentication, the update and the removal, so neither event was
        // reported twice.
        QCOMPARE(m_delegate->calls.size(), 3);
    }

    // The fake server's own service effect, which store tests lean on: the
    // call changes the state, announces it, and answers with it.
    void serviceCallIsAnnouncedOnTheSocket()
    {
        const auto client = connectedClient();
        QVERIFY(client);
        Awaited<HAResult<void>> call;
        client->callService(m_server->baseURL(), m_server->token(), "light", "turn_off",
                            {{"entity_id", "light.bar_lamp"}}, this, call.callback());
        // The result may be read only after the wait succeeded. It comes over HTTP and the event
        // over the socket, so their order is open and the event gets a wait of its own below.
        QVERIFY(call.wait());
        QVERIFY(call.result().ok());
        QTRY_COMPARE(m_delegate->calls.size(), 2);
        QCOMPARE(m_delegate->calls.last(), u"update light.bar_lamp"_s);
        QCOMPARE(m_delegate->updates.last().value("state").toString(), u"off"_s);
        QCOMPARE(m_server->state("light.bar_lamp")->value("state").toString(), u"off"_s);
    }

    // The counter belongs to the client, not to the socket: three connections subscribe with ids
    // 1, 2 and 3. Starting again at 1 would break the rule that ids rise over the client's life.
    void messageIdsKeepRisingAcrossReconnects()
    {
        const auto client = connectedClient();
        QVERIFY(client);
        const qint64 firstGeneration = client->socketGeneration();
        client->connectWebSocket(m_server->baseURL(), m_server->token());
        // Each reconnect is awaited through its own "authenticate" call before the next one
        // starts, so all three sockets get as far as subscribing.
        QTRY_COMPARE(m_delegate->calls.size(), 2);
        client->connectWebSocket(m_server->baseURL(), m_server->token());
        QTRY_COMPARE(m_delegate->calls.size(), 3);

        const QList<QJsonObject> subscriptions = m_server->socketMessages("subscribe_events");
        QCOMPARE(subscriptions.size(), 3);
        QCOMPARE(subscriptions[0].value("id").toInteger(), 1);
        QCOMPARE(subscriptions[1].value("id").toInteger(), 2);
        QCOMPARE(subscriptions[2].value("id").toInteger(), 3);
        QCOMPARE(client->lastMessageId(), 3);
        // Only growth is checked here; the exact step for a single disconnect is tested in
        // disconnectIsSilentAndAlwaysAdvancesTheGeneration().
        QVERIFY(client->socketGeneration() > firstGeneration);

        // Each replaced socket was closed by the client with 1001, silently.
        QTRY_VERIFY(m_server->isSocketClosed(0) && m_server->isSocketClosed(1));
        // The index is the order in which the sockets were opened, so 0 and 1 are the two that
        // were replaced.
        QCOMPARE(m_server->clientCloseCode(0), std::optional<int>(1001));
        QCOMPARE(m_server->clientCloseCode(1), std::optional<int>(1001));
        // A call that must not happen cannot be waited for. Giving late events time to arrive
        // first is what makes the comparison below meaningful.
        settle();
        QCOMPARE(m_delegate->calls,
                 QStringList({"authenticate 127.0.0.1", "authenticate 127.0.0.1", "authenticate 127.0.0.1"}));
    }

    // A token moved from an older version may keep blanks around it: the
    // socket sends it trimmed, as the REST header does, so both are accepted.
    void tokenIsSentOnTheSocketTrimmed()
    {
        HomeAssistantClient client(patientClientTimings());
        client.setDelegate(m_delegate.get());
        client.connectWebSocket(m_server->baseURL(), u" \t test-token \r\n"_s);
        QTRY_COMPARE(m_delegate->calls, QStringList{"authenticate 127.0.0.1"});
        QCOMPARE(m_server->socketMessages("auth").first().value("access_token").toString(), u"test-token"_s);
    }

    void keepAlivePingsWithRisingIds()
    {
        // The next ping goes out one interval after the pong deadline, so
        // the test waits out one deadline: a tenth of a test's wait, still
        // far above a pong's real wait on a busy machine.
        HomeAssistantClientTimings timings = patientClientTimings();
        timings.pingInterval = 20ms;
        timings.pongTimeout = TestWait::limit() / 10;
        const auto client = connectedClient(timings);
        QVERIFY(client);
        // Two pings are needed to show both that they repeat and that their ids rise.
        QTRY_VERIFY(m_server->socketMessages("ping").size() >= 2);
        const QList<QJsonObject> pings = m_server->socketMessages("ping");
        // The subscription took id 1, so the pings carry 2 and 3. Only the first two are checked,
        // as more may have gone out by now.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(pings[i], message({{"id", i + 2}, {"type", "ping"}}));
        // A pong that was missed or not recognised would have added a "disconnect" here.
        QCOMPARE(m_delegate->calls, QStringList{"authenticate 127.0.0.1"});
    }

    // Every end the client detects is one delegate call; when the client
    // ends the socket itself it closes it with 1001.
    void failures_data()
    {
        QTest::addColumn<QString>("baseURL"); // empty: the fake server
        QTest::addColumn<SubscriptionAnswer>("subscription");
        QTest::addColumn<bool>("sendsAuthRequired");
        QTest::addColumn<bool>("answersPings");
        QTest::addColumn<int>("pongIdOffset");
        QTest::addColumn<bool>("serverClosesAfterAuthInvalid");
        QTest::addColumn<QString>("token");
        QTest::addColumn<Then>("then");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::addColumn<bool>("clientClosesWith1001");
        const QString ok = u"test-token"_s;
        const auto confirm = SubscriptionAnswer::Confirm;
        // Tells the two phases apart: an end after the confirmed subscription follows an
        // "authenticate", while an end during the handshake is reported as "disconnect" alone.
        const QStringList authThenDisconnect{"authenticate 127.0.0.1", "disconnect"};
        const QStringList disconnect{"disconnect"};

        // A refused token is final, so it has a call of its own and no "disconnect" follows, even
        // though the client then closes the socket.
        QTest::newRow("refused token reports failed authentication only")
            << QString() << confirm << true << true << 0 << false << "wrong" << Then::Nothing
            << QStringList{"failAuthentication"} << true;
        // Either side may be first to close here, so the close code is not checked. What counts is
        // that the server's close adds no second call.
        QTest::newRow("refused token with the server closing too reports failed authentication only")
            << QString() << confirm << true << true << 0 << true << "wrong" << Then::Nothing
            << QStringList{"failAuthentication"} << false;
        QTest::newRow("refused subscription disconnects") << QString() << SubscriptionAnswer::Refuse << true << true
                                                          << 0 << false << ok << Then::Nothing << disconnect << true;
        // An answer counts only under the id of the request. This one is passed over, and the
        // handshake time-out ends the attempt just as when no answer comes.
        QTest::newRow("subscription answered under another id times out")
            << QString() << SubscriptionAnswer::WrongId << true << true << 0 << false << ok << Then::Nothing
            << disconnect << true;
        QTest::newRow("subscription never answered times out")
            << QString() << SubscriptionAnswer::None << true << true << 0 << false << ok << Then::Nothing << disconnect
            << true;
        QTest::newRow("silent server times out the handshake")
            << QString() << confirm << false << true << 0 << false << ok << Then::Nothing << disconnect << true;
        QTest::newRow("missing pong disconnects")
            << QString() << confirm << true << false << 0 << false << ok << Then::Nothing << authThenDisconnect << true;
        // A pong under a foreign id does not stop the deadline of the ping that was sent, so the
        // outcome is the same as with no pong at all.
        QTest::newRow("pong for another ping disconnects") << QString() << confirm << true << true << 1000 << false
                                                           << ok << Then::Nothing << authThenDisconnect << true;
        QTest::newRow("server closing the socket disconnects")
            << QString() << confirm << true << true << 0 << false << ok << Then::ServerCloses << authThenDisconnect
            << false;
        QTest::newRow("server dropping the connection disconnects")
            << QString() << confirm << true << true << 0 << false << ok << Then::ServerAborts << authThenDisconnect
            << false;
        // In this row and the two below the client never reaches the fake server, so there is no
        // socket on the server to inspect.
        QTest::newRow("nothing listening disconnects")
            << u"http://127.0.0.1:%1"_s.arg(FakeHomeAssistant::closedPort()) << confirm << true << true << 0 << false
            << ok << Then::Nothing << disconnect << false;
        // A scheme that is neither http nor https has no WebSocket counterpart. The caller still
        // learns of it through the usual "disconnect" call.
        QTest::newRow("unusable address disconnects")
            << "ftp://127.0.0.1" << confirm << true << true << 0 << false << ok << Then::Nothing << disconnect << false;
        QTest::newRow("address with credentials disconnects")
            << "http://user:pw@127.0.0.1" << confirm << true << true << 0 << false << ok << Then::Nothing << disconnect
            << false;
    }

    void failures()
    {
        QFETCH(QString, baseURL);
        QFETCH(SubscriptionAnswer, subscription);
        QFETCH(bool, sendsAuthRequired);
        QFETCH(bool, answersPings);
        QFETCH(int, pongIdOffset);
        QFETCH(bool, serverClosesAfterAuthInvalid);
        QFETCH(QString, token);
        QFETCH(Then, then);
        QFETCH(QStringList, expectedCalls);
        QFETCH(bool, clientClosesWith1001);

        m_server->setSubscriptionAnswer(subscription);
        m_server->setSendsAuthRequired(sendsAuthRequired);
        m_server->setAnswersPings(answersPings);
        m_server->setPongIdOffset(pongIdOffset);
        m_server->setClosesAfterAuthInvalid(serverClosesAfterAuthInvalid);
        HomeAssistantClientTimings timings = patientClientTimings();
        // The short limit is set only where running into it is the expected result. In the other
        // rows it could fire on a busy machine and cause a failure that the row does not mean.
        if (!handshakeCompletes(subscription, sendsAuthRequired))
            timings.handshakeTimeout = 300ms;
        // Likewise, pings are hurried only in the rows where the pong is missing or wrong: the
        // first goes out after about 20 ms and its deadline passes 200 ms later.
        if (!answersPings || pongIdOffset != 0) {
            timings.pingInterval = 20ms;
            timings.pongTimeout = 200ms;
        }
        HomeAssistantClient client(timings);
        client.setDelegate(m_delegate.get());
        client.connectWebSocket(baseURL.isEmpty() ? m_server->baseURL() : baseURL, token);

        // The server acts only once the client is live. Closing earlier would interrupt the
        // handshake, and the expected "authenticate" would never come.
        if (then != Then::Nothing) {
            QTRY_COMPARE(m_delegate->calls, QStringList{"authenticate 127.0.0.1"});
            if (then == Then::ServerCloses)
                m_server->closeSocket(QWebSocketProtocol::CloseCodeGoingAway);
            else
                m_server->abortSocket();
        }
        // Waits for the number of calls first and compares their content after settle(), so that a
        // surplus call arriving late is caught as well.
        QTRY_COMPARE(m_delegate->calls.size(), expectedCalls.size());
        // Socket 0 exists only if the client got through to the server; the rows with an
        // unreachable or unusable address have none.
        if (m_server->socketCount() > 0)
            QTRY_VERIFY(m_server->isSocketClosed(0));
        settle();
        QCOMPARE(m_delegate->calls, expectedCalls);
        // Where the flag is false the close code is left unchecked, because the client did not end
        // the socket itself or never opened one on this server.
        if (clientClosesWith1001)
            QCOMPARE(m_server->clientCloseCode(0), std::optional<int>(1001));
        QCOMPARE(m_server->openSocketCount(), 0);
    }

    // A write that cannot go out is the client's only news of a broken
    // socket when the socket itself stays quiet about it.
    void failedSendDisconnects()
    {
        HomeAssistantClientTimings timings = patientClientTimings();
        timings.pingInterval = 50ms;
        timings.pongTimeout = 1h; // only the failed ping may end the socket
        const auto client = connectedClient(timings);
        QVERIFY(client);
        // The socket is a child object of the client, which gives the test access to it without
        // any hook in the client.
        auto *socket = client->findChild<QWebSocket *>();
        QVERIFY(socket);
        // Cuts the signals from the socket to its parent, so the abort below goes unreported. The
        // client still believes the socket is open until its next ping, due within 50 ms, cannot
        // be written.
        QObject::disconnect(socket, nullptr, socket->parent(), nullptr);
        socket->abort();

        QTRY_COMPARE(m_delegate->calls, QStringList({"authenticate 127.0.0.1", "disconnect"}));
        settle();
        QCOMPARE(m_delegate->calls, QStringList({"authenticate 127.0.0.1", "disconnect"}));
        // Confirms how the end was noticed: no ping ever reached the server, so a missing pong
        // cannot have been the cause.
        QVERIFY(m_server->socketMessages("ping").isEmpty());
        QTRY_VERIFY(m_server->isSocketClosed(0));
    }

    void httpRefusalOfTheUpgradeDisconnects()
    {
        // Replaces the answer to the upgrade request itself, so the socket never opens. It has to
        // be set before the client connects.
        m_server->setAnswer("GET", "/api/websocket", FakeHomeAssistant::Answer::scripted(404, "404: Not Found"));
        HomeAssistantClient client(patientClientTimings());
        client.setDelegate(m_delegate.get());
        client.connectWebSocket(m_server->baseURL(), m_server->token());
        QTRY_COMPARE(m_delegate->calls, QStringList{"disconnect"});
        // One refused upgrade may show itself in more than one way on the socket; it must still be
        // a single delegate call.
        settle();
        QCOMPARE(m_delegate->calls, QStringList{"disconnect"});
    }

    void webSocketAddressFollowsTheServerAddress_data()
    {
        QTest::addColumn<QString>("baseURL"); // %1: a port nothing listens on
        QTest::addColumn<QString>("expected");
        QTest::newRow("http becomes ws") << "http://127.0.0.1:%1"
                                         << "ws://127.0.0.1:%1/api/websocket";
        QTest::newRow("https becomes wss") << "https://127.0.0.1:%1"
                                           << "wss://127.0.0.1:%1/api/websocket";
        // The scheme is matched whatever its case, and the closing slash does not lead to a double
        // slash before "api".
        QTest::newRow("upper-case HTTPS becomes wss") << "HTTPS://127.0.0.1:%1/"
                                                      << "wss://127.0.0.1:%1/api/websocket";
        // Blanks around the address are removed, and the path /ha stays while its closing slash
        // goes.
        QTest::newRow("a path stays in front of the endpoint") << " https://127.0.0.1:%1/ha/ "
                                                               << "wss://127.0.0.1:%1/ha/api/websocket";
    }

    void webSocketAddressFollowsTheServerAddress()
    {
        QFETCH(QString, baseURL);
        QFETCH(QString, expected);
        // With nothing listening on the port, the attempt ends quickly with a "disconnect" and no
        // server has to speak TLS for the https rows.
        const quint16 port = FakeHomeAssistant::closedPort();
        HomeAssistantClient client(patientClientTimings());
        client.setDelegate(m_delegate.get());
        client.connectWebSocket(baseURL.arg(port), m_server->token());
        // The socket is created within connectWebSocket(), so its address can be read at once,
        // before the event loop runs and the attempt fails.
        const auto *socket = client.findChild<QWebSocket *>();
        QVERIFY(socket);
        QCOMPARE(socket->requestUrl(), QUrl(expected.arg(port)));
        QTRY_COMPARE(m_delegate->calls, QStringList{"disconnect"});
    }

    void addressPathIsKeptBeforeTheEndpoint()
    {
        HomeAssistantClient client(patientClientTimings());
        client.setDelegate(m_delegate.get());
        client.connectWebSocket(m_server->baseURL() + "/proxy/ha/", m_server->token());
        // The fake server has no WebSocket endpoint under this path, so the attempt fails. The
        // test needs only the request that arrived.
        QTRY_COMPARE(m_delegate->calls, QStringList{"disconnect"});
        // A count of one also shows that the client does not retry by itself after a failure.
        QCOMPARE(m_server->requestCount("/proxy/ha/api/websocket"), 1);
        // Proves that the request asked for an upgrade and was not plain HTTP. The value is
        // compared in lower case because its case carries no meaning.
        QCOMPARE(m_server->requests().first().header("Upgrade").toLower(), QByteArray("websocket"));
    }

    void frameHandling_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        const QJsonObject noEntity{{"state", "on"}};

        // What decides between the calls is new_state: an object means an update, anything else
        // means a removal, and a removal needs an entity_id that is text.
        QTest::newRow("event with a new state reports an update")
            << eventFrame({{"entity_id", "light.bar_lamp"}, {"new_state", lampOn}}) << false
            << QStringList{"update light.bar_lamp"};
        QTest::newRow("event with a null new state reports a removal")
            << eventFrame({{"entity_id", "light.gone"}, {"new_state", QJsonValue::Null}}) << false
            << QStringList{"remove light.gone"};
        QTest::newRow("event without new_state reports a removal")
            << eventFrame({{"entity_id", "light.gone"}}) << false << QStringList{"remove light.gone"};
        QTest::newRow("new_state of another kind counts as none")
            << eventFrame({{"entity_id", "light.gone"}, {"new_state", 5}}) << false << QStringList{"remove light.gone"};
        // The blank at the end of "update " is intended: the recorded call has an empty entity id
        // after it. An update goes out without an id, whereas a removal without one is dropped.
        QTest::newRow("new state without entity_id is still an update")
            << eventFrame({{"new_state", noEntity}}) << false << QStringList{"update "};
        QTest::newRow("event type is not examined")
            << eventFrame({{"entity_id", "light.bar_lamp"}, {"new_state", lampOn}}, "call_service") << false
            << QStringList{"update light.bar_lamp"};
        QTest::newRow("event without new_state or entity_id is ignored") << eventFrame({{"other", 1}}) << false << none;
        QTest::newRow("entity_id that is not text is ignored") << eventFrame({{"entity_id", 7}}) << false << none;
        QTest::newRow("event without data is ignored")
            << QByteArray(R"({"id":1,"type":"event","event":{"event_type":"state_changed"}})") << false << none;
        QTest::newRow("event whose data is a list is ignored")
            << QByteArray(R"({"id":1,"type":"event","event":{"data":[]}})") << false << none;
        QTest::newRow("event whose event is text is ignored")
            << QByteArray(R"({"type":"event","event":"x"})") << false << none;
        QTest::newRow("frame that is not JSON is ignored") << QByteArray("not json {") << false << none;
        QTest::newRow("JSON list is ignored") << QByteArray(R"([{"type":"event"}])") << false << none;
        QTest::newRow("type that is not text is ignored") << QByteArray(R"({"type":3})") << false << none;
        QTest::newRow("missing type is ignored") << QByteArray(R"({"id":1})") << false << none;
        QTest::newRow("unknown type is ignored") << QByteArray(R"({"type":"zone_changed"})") << false << none;
        QTest::newRow("repeated subscription result changes nothing")
            << QByteArray(R"({"id":1,"type":"result","success":true})") << false << none;
        // The same refusal during the handshake ends the connection. Once the subscription has
        // been confirmed, further results no longer count.
        QTest::newRow("late refusal of a live subscription changes nothing")
            << QByteArray(R"({"id":1,"type":"result","success":false})") << false << none;
        QTest::newRow("pong without a ping is ignored") << QByteArray(R"({"id":9,"type":"pong"})") << false << none;
        // A second subscription would not show in the delegate calls, so the test counts the
        // subscribe_events messages at its end.
        QTest::newRow("repeated auth_ok asks for no second subscription")
            << QByteArray(R"({"type":"auth_ok"})") << false << none;
        QTest::newRow("binary frame is read like a text frame")
            << eventFrame({{"entity_id", "light.bar_lamp"}, {"new_state", lampOn}}) << true
            << QStringList{"update light.bar_lamp"};
        // Sent as binary because a WebSocket text frame must hold valid UTF-8, and the peer would
        // be entitled to fail the connection over it.
        QTest::newRow("invalid UTF-8 is ignored") << QByteArray("{\"type\":\"\xff\xfe\"}") << true << none;
    }

    void frameHandling()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, binary);
        QFETCH(QStringList, expected);
        const auto client = connectedClient();
        QVERIFY(client);
        // Drops the "authenticate" from connecting, so that the list holds only what the frame and
        // the sentinel cause.
        m_delegate->calls.clear();

        if (binary)
            m_server->sendBinary(frame);
        else
            m_server->sendText(frame);
        // Frames are handled in order: once the sentinel is in, the frame was handled.
        m_server->pushEvent("sensor.sentinel", QJsonObject{{"entity_id", "sensor.sentinel"}, {"state", "1"}});
        // last() must not be called on an empty list, so that is checked first. Waiting for the
        // sentinel also gives the rows that expect no call a definite end, without a fixed delay.
        QTRY_VERIFY(!m_delegate->calls.isEmpty() && m_delegate->calls.last() == "update sensor.sentinel");
        m_delegate->calls.removeLast();
        QCOMPARE(m_delegate->calls, expected);
        // Nothing here ends the socket.
        QCOMPARE(m_server->openSocketCount(), 1);
        // One subscription in all means that the frame neither triggered another nor made the
        // client reconnect.
        QCOMPARE(m_server->socketMessages("subscribe_events").size(), 1);
    }

    void framesOfAReplacedSocketAreDropped()
    {
        const auto client = connectedClient();
        QVERIFY(client);
        // The old socket's frame is already on its way when the client moves on.
        m_server->pushEvent("light.bar_lamp", lampOn, 0);
        // This event has no new_state, so it would be recorded as a removal. Together with the
        // update before it, both kinds of call are covered.
        m_server->sendText(eventFrame({{"entity_id", "light.other"}}), 0);
        // Nothing runs the event loop between the sends and this call, so the client cannot have
        // read the old frames yet.
        client->connectWebSocket(m_server->baseURL(), m_server->token());
        // The second call is the new socket's "authenticate". Had an old frame been let through,
        // it would show in the full comparison below.
        QTRY_COMPARE(m_delegate->calls.size(), 2);
        // Its end, too, is no longer news.
        m_server->abortSocket(0);
        QTRY_VERIFY(m_server->isSocketClosed(0));
        settle();
        QCOMPARE(m_delegate->calls, QStringList({"authenticate 127.0.0.1", "authenticate 127.0.0.1"}));
        QVERIFY(m_delegate->updates.isEmpty());
    }

    void framesAfterTheOwnerClosedAreDropped()
    {
        const auto client = connectedClient();
        QVERIFY(client);
        // Three events arrive in one read; the first one's handler closes the socket.
        m_delegate->onCall = [&client](const QString &call) {
            // The condition keeps the "disconnect" from being requested for other calls. The
            // handler holds a reference to the local client, which is sound only as long as no
            // call comes after the test's end.
            if (call.startsWith("update"))
                client->disconnectWebSocket();
        };
        // The three events are queued without running the event loop, so the later two may already
        // be in the client's hands when the first handler closes the socket.
        m_server->pushEvent("light.a", QJsonObject{{"entity_id", "light.a"}});
        m_server->pushEvent("light.b", QJsonObject{{"entity_id", "light.b"}});
        m_server->pushEvent("light.c", QJsonObject{{"entity_id", "light.c"}});
        QTRY_VERIFY(m_server->isSocketClosed(0));
        settle();
        // Neither light.b nor light.c is reported, and closing on request adds no "disconnect".
        QCOMPARE(m_delegate->calls, QStringList({"authenticate 127.0.0.1", "update light.a"}));
        QCOMPARE(m_server->clientCloseCode(0), std::optional<int>(1001));
    }

    // The owner may destroy the client from inside any delegate call,
    // whatever led to it: a frame, a timer, the socket's end.
    void ownerDestroyingTheClientFromInsideACallbackIsSafe_data()
    {
        QTest::addColumn<QString>("call"); // the call that destroys it
        QTest::addColumn<SubscriptionAnswer>("subscription");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("serverClosesOnceLive");
        const QString ok = u"test-token"_s;
        // Each row names the call during which the client dies. The rows differ in what stands
        // below that call on the stack: handling a message, a time-out or the socket's end.
        QTest::newRow("on authentication") << "authenticate" << SubscriptionAnswer::Confirm << ok << false;
        QTest::newRow("on a state update") << "update" << SubscriptionAnswer::Confirm << ok << false;
        QTest::newRow("on a refused token") << "failAuthentication" << SubscriptionAnswer::Confirm << "wrong" << false;
        QTest::newRow("on a refused subscription") << "disconnect" << SubscriptionAnswer::Refuse << ok << false;
        QTest::newRow("on a handshake time-out") << "disconnect" << SubscriptionAnswer::None << ok << false;
        QTest::newRow("on the server closing") << "disconnect" << SubscriptionAnswer::Confirm << ok << true;
    }

    void ownerDestroyingTheClientFromInsideACallbackIsSafe()
    {
        QFETCH(QString, call);
        QFETCH(SubscriptionAnswer, subscription);
        QFETCH(QString, token);
        QFETCH(bool, serverClosesOnceLive);
        m_server->setSubscriptionAnswer(subscription);
        HomeAssistantClientTimings timings = patientClientTimings();
        // Only the row without a subscription answer waits for the time-out, so only that one gets
        // a short limit.
        if (!handshakeCompletes(subscription, true))
            timings.handshakeTimeout = 300ms;
        auto client = std::make_unique<HomeAssistantClient>(timings);
        client->setDelegate(m_delegate.get());
        // The first branch must stay first, since the authentication row has to destroy the client
        // and not provoke a further event. In the other rows that get as far as "authenticate",
        // the server then closes or sends an update, which brings about the call that destroys the
        // client.
        m_delegate->onCall = [&](const QString &made) {
            if (made.startsWith(call))
                client.reset();
            else if (made.startsWith("authenticate") && serverClosesOnceLive)
                m_server->closeSocket();
            else if (made.startsWith("authenticate"))
                m_server->changeState(lampOn);
        };
        client->connectWebSocket(m_server->baseURL(), token);
        QTRY_VERIFY(!client);
        QTRY_COMPARE(m_server->openSocketCount(), 0);
        settle();
        // The destroying call is the last one, so nothing was reported on behalf of the dead
        // client.
        QVERIFY(m_delegate->calls.last().startsWith(call));
    }

    void ownerReconnectingFromInsideACallbackIsSafe()
    {
        HomeAssistantClient client(patientClientTimings());
        client.setDelegate(m_delegate.get());
        int reconnects = 0;
        m_delegate->onCall = [&](const QString &call) {
            // The counter rises only on "authenticate" because && stops at a false left side. It
            // reads 0 and 1 for the first two, which reconnect, and 2 for the third, which does
            // not, giving three calls in all.
            if (call.startsWith("authenticate") && reconnects++ < 2)
                client.connectWebSocket(m_server->baseURL(), m_server->token());
        };
        client.connectWebSocket(m_server->baseURL(), m_server->token());
        QTRY_COMPARE(m_delegate->calls.size(), 3);
        // Two sockets were replaced from inside their own callback. Both must be closed, leaving
        // only the third open.
        QTRY_COMPARE(m_server->openSocketCount(), 1);
        settle();
        QCOMPARE(m_delegate->calls.size(), 3);
        QVERIFY(!m_delegate->calls.contains("disconnect"));
    }

    void disconnectIsSilentAndAlwaysAdvancesTheGeneration()
    {
        HomeAssistantClient idle;
        idle.setDelegate(m_delegate.get());
        idle.disconnectWebSocket();
        idle.disconnectWebSocket();
        // The generation starts at 0 and rises by one with each disconnect, even though this
        // client never had a socket.
        QCOMPARE(idle.socketGeneration(), 2);

        const auto client = connectedClient();
        QVERIFY(client);
        const qint64 before = client->socketGeneration();
        client->disconnectWebSocket();
        // Read straight after the call: the generation advances at once, while the close itself
        // reaches the server later.
        QCOMPARE(client->socketGeneration(), before + 1);
        QTRY_VERIFY(m_server->isSocketClosed(0));
        settle();
        QCOMPARE(m_server->clientCloseCode(0), std::optional<int>(1001));
        QCOMPARE(m_delegate->calls, QStringList{"authenticate 127.0.0.1"});
    }

    void resetSessionClosesTheSocketSilently()
    {
        const auto client = connectedClient();
        QVERIFY(client);
        // Besides whatever else it resets, the call has to end the live socket just as a
        // disconnect does, with code 1001 and no delegate call.
        client->resetSession();
        QTRY_VERIFY(m_server->isSocketClosed(0));
        settle();
        QCOMPARE(m_server->clientCloseCode(0), std::optional<int>(1001));
        QCOMPARE(m_delegate->calls, QStringList{"authenticate 127.0.0.1"});
    }

    void withoutADelegateFailuresStillCloseTheSocket()
    {
        m_server->setSubscriptionAnswer(SubscriptionAnswer::Refuse);
        // No delegate is set at all. The refusal has nobody to go to, but cleaning up the socket
        // must not depend on that.
        HomeAssistantClient client(patientClientTimings());
        client.connectWebSocket(m_server->baseURL(), m_server->token());
        QTRY_VERIFY(m_server->isSocketClosed(0));
        QCOMPARE(m_server->clientCloseCode(0), std::optional<int>(1001));
    }

    void destroyedDelegateIsNoLongerCalled()
    {
        auto delegate = std::make_unique<RecordingDelegate>();
        HomeAssistantClient client(patientClientTimings());
        client.setDelegate(delegate.get());
        QCOMPARE(client.delegate(), delegate.get());
        client.connectWebSocket(m_server->baseURL(), m_server->token());
        QTRY_COMPARE(delegate->calls.size(), 1);
        delegate.reset();
        // The client notices by itself that the delegate is gone. Nobody called
        // setDelegate(nullptr), so a plain stored pointer would now dangle.
        QCOMPARE(client.delegate(), nullptr);
        // Produces an update and then an end of the socket, both of which would normally be
        // reported. With no delegate left to record anything, the test passes if handling them
        // does not crash.
        m_server->changeState(lampOn);
        m_server->closeSocket();
        QTRY_VERIFY(m_server->isSocketClosed(0));
        settle();
    }

    void destroyingAClientWithAnOpenSocketIsSafe()
    {
        {
            const auto client = connectedClient();
            QVERIFY(client);
            // The event is on its way when the block ends and the client is destroyed; no event
            // loop runs in between, so the client never reads it.
            m_server->changeState(lampOn);
        }
        // Destroying the client must also end the connection, as the server sees it, without a
        // prior disconnectWebSocket().
        QTRY_VERIFY(m_server->isSocketClosed(0));
        settle();
        // The delegate outlives the client here, so a late "update" or "disconnect" would have
        // been recorded.
        QCOMPARE(m_delegate->calls, QStringList{"authenticate 127.0.0.1"});
    }
};

// The sockets, timers and waits need the event loop of the QCoreApplication that this macro
// creates; no display is required.
QTEST_GUILESS_MAIN(TestHAEventStream)
#include "tst_haeventstream.moc"
