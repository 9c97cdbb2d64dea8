// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Awaited.h"
#include "FakeHomeAssistant.h"
#include "PatientClientTimings.h"
#include "StateObjects.h"
#include "TestData.h"
#include "connection/client/HARestTransport.h"
#include "connection/client/HomeAssistantClient.h"
#include "model/L10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

using K = HAAPIError::Kind;
using Answer = FakeHomeAssistant::Answer;
using ListResult = HAResult<QJsonArray>;
using StatesResult = HAResult<HAStateList>;
using DoneResult = HAResult<void>;
using TextResult = HAResult<QString>;
using TestKind = ConnectionTestResult::Kind;
using MaybeError = std::optional<HAClientError>;

// QTest keeps each table cell as a QVariant, so the column types used with addColumn() and QFETCH
// have to be registered as metatypes.
Q_DECLARE_METATYPE(MaybeError)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(ConnectionTestResult)

// How a failed comparison shows an outcome.
char *toString(const MaybeError &error)
{
    // QCOMPARE frees the text it gets with delete[], which is why both branches hand out a copy
    // made by QTest::toString() and not a pointer into a string.
    if (!error)
        return QTest::toString(u"no error"_s);
    return QTest::toString(error->errorDescription());
}

namespace {

// The REST operations that the tables run, each reduced to "which error, if any".
enum class Operation { States, Areas, Service, Unit };

// The error of a result, if any. The JSON reader's and writer's own messages
// are left out: a table names only the kind of error it expects.
template <typename R> MaybeError errorOf(const R &result)
{
    // An empty optional stands for success, so rows that succeed and rows that fail can share one
    // "expected" column.
    if (result)
        return std::nullopt;
    switch (result.error().kind()) {
    // The two JSON kinds are rebuilt with an empty message. A body such as "<html>" then compares
    // equal to the table's jsonReader({}), whatever text the reader gave for it.
    case HAClientError::Kind::JsonReader:
        return HAClientError::jsonReader({});
    case HAClientError::Kind::JsonWriter:
        return HAClientError::jsonWriter({});
    case HAClientError::Kind::Api:
        // An API error goes back whole, so the status carried by http(404) still takes part in the
        // comparison.
        break;
    }
    return result.error();
}

// Waits for the result and returns its error; no result in time counts as
// cancelled, and the log says that it was the test that gave up.
template <typename R> MaybeError errorWhenDone(const Awaited<R> &result)
{
    // Since a missed deadline also comes back as Cancelled, tests that expect a cancellation check
    // wait() themselves and then call errorOf(). With this helper, giving up would look the same
    // as the cancellation they look for.
    if (result.wait())
        return errorOf(result.result());
    qWarning("no result within %d ms: the test gave up waiting", TestWait::ms());
    return HAClientError(K::Cancelled);
}

// Used for the service calls here and compared with the body that the server received, so both
// sides refer to one value.
const QJsonObject lightPayload{{u"entity_id"_s, u"light.bar_lamp"_s}};

// The patient limits, with the whole request cut to 300 ms where the server
// never answers.
HomeAssistantClientTimings timingsFor(const Answer &answer)
{
    // Only the stall case is shortened. The other answers keep the long limits, so that a slow
    // machine doesn't turn an expected error into a timeout.
    HomeAssistantClientTimings timings = patientClientTimings();
    if (answer.kind == Answer::Kind::Stall)
        timings.requestTotalTimeout = std::chrono::milliseconds(300);
    return timings;
}

QJsonArray arrayIn(const QByteArray &json)
{
    // Text that doesn't parse, or whose top level isn't an array, gives an empty array here and no
    // error.
    return QJsonDocument::fromJson(json).array();
}

} // namespace

// Runs the client against a local fake server over real HTTP. init() gives each test, and each row
// of a table, a server of its own; a test scripts that server's answers, starts requests, waits
// for their callbacks and then looks at both the result and what the server recorded. Requests
// take the test object as their context, which outlives them. In the table tests the _data slot
// builds the rows, and methodOf() and pathOf() tie a row's operation to the endpoint that run()
// will call.
class TestHomeAssistantClient : public QObject
{
    Q_OBJECT

private:
    // Replaced before each test, so request counts start at zero and scripted answers don't carry
    // over from one row to the next.
    std::unique_ptr<FakeHomeAssistant> m_server;

    // Runs one operation against the fake server and returns its error.
    MaybeError run(HomeAssistantClient &client, Operation operation, const QString &token = u"test-token"_s)
    {
        return runAt(m_server->baseURL(), client, operation, token);
    }

    // Takes the address separately so that a test can aim an operation at a port where nothing
    // listens. It blocks until the result is in or the wait runs out, so calls made one after
    // another reach the server in that order.
    MaybeError runAt(const QString &base, HomeAssistantClient &client, Operation operation,
                     const QString &token = u"test-token"_s)
    {
        // The four operations deliver different result types, so the shared steps are a generic
        // lambda: hand out the callback, start the request, wait, and reduce the outcome to its
        // error. The Awaited is a parameter here and therefore lives until the wait has ended.
        const auto errorOfCall = [](auto result, const auto &start) {
            start(result.callback());
            return errorWhenDone(result);
        };
        switch (operation) {
        case Operation::States:
            return errorOfCall(Awaited<StatesResult>(),
                               [&](auto done) { client.fetchStates(base, token, this, std::move(done)); });
        case Operation::Areas:
            return errorOfCall(Awaited<ListResult>(),
                               [&](auto done) { client.fetchAreas(base, token, this, std::move(done)); });
        case Operation::Service:
            // The domain and service given here have to match the path that pathOf() returns for a
            // service call.
            return errorOfCall(Awaited<DoneResult>(), [&](auto done) {
                client.callService(base, token, "light", "turn_on", lightPayload, this, std::move(done));
            });
        case Operation::Unit:
            return errorOfCall(Awaited<TextResult>(),
                               [&](auto done) { client.fetchTemperatureUnit(base, token, this, std::move(done)); });
        }
        // Each enumerator has returned by now; this covers only a value outside the enum.
        return HAClientError(K::Cancelled);
    }

    // Scripted answers are registered by method and path, so this and pathOf() have to agree with
    // what the client sends. Areas count as a POST because the request carries the template in its
    // body.
    static QByteArray methodOf(Operation operation)
    {
        return operation == Operation::States || operation == Operation::Unit ? "GET" : "POST";
    }
    static QByteArray pathOf(Operation operation)
    {
        switch (operation) {
        case Operation::States:
            return "/api/states";
        case Operation::Areas:
            return "/api/template";
        case Operation::Service:
            return "/api/services/light/turn_on";
        case Operation::Unit:
            return "/api/config";
        }
        // Reached only for a value outside the enum.
        return {};
    }

private Q_SLOTS:
    // When this check fails, QTest skips the test function, so the tests can use m_server without
    // testing it for null.
    void init()
    {
        m_server = std::make_unique<FakeHomeAssistant>();
        QVERIFY(m_server->listen());
    }
    // QTest calls this after a failed test too. A language forced by a test that left early on a
    // failed comparison is therefore undone before the next one.
    void cleanup()
    {
        m_server.reset();
        L10n::setForcedLanguage(std::nullopt);
    }

    // The equality ties the client's template to the server's own copy. The fixed length also
    // catches an edit made to both copies at once, if it changes the number of characters.
    void areasTemplateIsTheServersOneLine()
    {
        QCOMPARE(HomeAssistantClient::areasTemplate().size(), 186);
        QCOMPARE(HomeAssistantClient::areasTemplate(), FakeHomeAssistant::areasTemplate());
    }

    // Both requests are started before either is waited for, so they overlap. The results are
    // compared with the sample files read back from disk, and since JSON arrays compare in order,
    // the order of the entries counts as well.
    void fetchesStatesAndAreasFromTheServer()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        QVERIFY(m_server->useSamples());
        HomeAssistantClient client(patientClientTimings());
        Awaited<StatesResult> states;
        Awaited<ListResult> areas;
        client.fetchStates(m_server->baseURL(), "test-token", this, states.callback());
        client.fetchAreas(m_server->baseURL(), "test-token", this, areas.callback());
        QVERIFY(states.wait());
        QVERIFY(areas.wait());
        QVERIFY(states.result().ok());
        QCOMPARE(states.result().value().size(), 444);
        QCOMPARE(objectsOf(states.result().value()), arrayIn(TestData::readSample("states-real.json")));
        QVERIFY(areas.result().ok());
        QCOMPARE(areas.result().value(), arrayIn(TestData::readSample("areas-real.json")));
    }

    // Covers which statuses count as success and which error the others become: 401 and 403 have
    // kinds of their own, while the rest listed here keep their number in http(status).
    void statusMapping_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<MaybeError>("expected");
        // Holds no value, which is how a row says that no error is expected.
        const MaybeError success;

        // The body is the same in each row, so these show that the status alone, anywhere from 200
        // to 299, makes a service call succeed.
        for (int status : {200, 201, 204, 299})
            QTest::addRow("service call answered %d succeeds", status) << Operation::Service << status << success;
        QTest::newRow("states answered 401 is unauthorized") << Operation::States << 401 << MaybeError(K::Unauthorized);
        QTest::newRow("service call answered 401 is unauthorized")
            << Operation::Service << 401 << MaybeError(K::Unauthorized);
        QTest::newRow("states answered 403 is forbidden") << Operation::States << 403 << MaybeError(K::Forbidden);
        QTest::newRow("service call answered 403 is forbidden")
            << Operation::Service << 403 << MaybeError(K::Forbidden);
        QTest::newRow("states answered 404 is http 404")
            << Operation::States << 404 << MaybeError(HAAPIError::http(404));
        QTest::newRow("service call answered 404 is http 404")
            << Operation::Service << 404 << MaybeError(HAAPIError::http(404));
        QTest::newRow("states answered 500 is http 500")
            << Operation::States << 500 << MaybeError(HAAPIError::http(500));
        QTest::newRow("areas answered 502 is http 502") << Operation::Areas << 502 << MaybeError(HAAPIError::http(502));
        QTest::newRow("unit answered 503 is http 503") << Operation::Unit << 503 << MaybeError(HAAPIError::http(503));
        QTest::newRow("service call answered 400 is http 400")
            << Operation::Service << 400 << MaybeError(HAAPIError::http(400));
    }

    // The count of one shows that the client doesn't repeat a request by itself, neither after a
    // success nor after an error status such as 500.
    void statusMapping()
    {
        QFETCH(Operation, operation);
        QFETCH(int, status);
        QFETCH(MaybeError, expected);
        m_server->setAnswer(methodOf(operation), pathOf(operation), Answer::scripted(status, "[]"));
        HomeAssistantClient client(patientClientTimings());
        QCOMPARE(run(client, operation), expected);
        QCOMPARE(m_server->requestCount(), 1);
    }

    // Two rows for each of the five codes make ten. Both a GET and a POST are tried because HTTP
    // treats them differently: 307 and 308 keep the method, so following one would send the
    // command again.
    void redirectsAreNotFollowed_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("status");
        for (int status : {301, 302, 303, 307, 308}) {
            QTest::addRow("states redirected with %d fail as http %d", status, status) << Operation::States << status;
            QTest::addRow("service call redirected with %d fails as http %d", status, status)
                << Operation::Service << status;
        }
    }

    // The token goes only to the address the user gave: a redirect elsewhere
    // is an error and the other host never sees a request.
    void redirectsAreNotFollowed()
    {
        QFETCH(Operation, operation);
        QFETCH(int, status);
        // A second server that really listens. If the redirect were followed, the request would
        // arrive there and be counted, and not just fail to connect.
        FakeHomeAssistant elsewhere;
        QVERIFY(elsewhere.listen());
        m_server->setAnswer(methodOf(operation), pathOf(operation),
                            Answer::redirect(status, elsewhere.baseURL() + QString::fromLatin1(pathOf(operation))));
        HomeAssistantClient client(patientClientTimings());
        // The redirect comes back as its own status: a 302 gives http(302), not the outcome at the
        // other address.
        QCOMPARE(run(client, operation), MaybeError(HAAPIError::http(status)));
        // A followed redirect could arrive after the result, so some time passes before the zero
        // is checked.
        settle();
        QCOMPARE(elsewhere.requestCount(), 0);
    }

    // Only the top level has to be an array; its elements aren't checked at this stage. The rows
    // also separate two failures: valid JSON of the wrong shape is InvalidResponse, while text
    // that doesn't parse is the reader's error. The count of 0 in failing rows is filler, because
    // the test reads it only on success.
    void listDecoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expectedCount");
        QTest::addColumn<MaybeError>("expected");
        QTest::newRow("empty list is an empty result") << QByteArray("[]") << 0 << MaybeError();
        QTest::newRow("list of objects is returned as read")
            << QByteArray(R"([{"a":1},{"b":[2]}])") << 2 << MaybeError();
        QTest::newRow("object at the top is an invalid response")
            << QByteArray(R"({"a":1})") << 0 << MaybeError(K::InvalidResponse);
        QTest::newRow("list holding a number is returned as read, for the mapper to skip")
            << QByteArray(R"([{"a":1},3])") << 2 << MaybeError();
        QTest::newRow("list holding null is returned as read, for the mapper to skip")
            << QByteArray("[null]") << 1 << MaybeError();
        QTest::newRow("text that is not JSON is the reader's error")
            << QByteArray("<html>") << 0 << MaybeError(HAClientError::jsonReader({}));
        QTest::newRow("truncated JSON is the reader's error")
            << QByteArray(R"([{"a":)") << 0 << MaybeError(HAClientError::jsonReader({}));
        QTest::newRow("empty body is the reader's error")
            << QByteArray() << 0 << MaybeError(HAClientError::jsonReader({}));
    }

    // Waits on its own Awaited instead of using run(), which returns only the error, because the
    // number of entries is needed too.
    void listDecoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, expectedCount);
        QFETCH(MaybeError, expected);
        m_server->setAnswer("GET", "/api/states", Answer::scripted(200, body));
        HomeAssistantClient client(patientClientTimings());
        Awaited<StatesResult> result;
        client.fetchStates(m_server->baseURL(), "test-token", this, result.callback());
        QCOMPARE(errorWhenDone(result), expected);
        if (!expected)
            QCOMPARE(result.result().value().size(), expectedCount);
    }

    // The client asks for gzip itself and inflates the body off the main
    // thread; the server compresses only when asked.
    void compressedAnswersAreInflated()
    {
        m_server->setCompressesAnswers(true);
        QJsonArray expected;
        for (const QJsonObject &state : m_server->states())
            expected.append(state);
        // With an empty list the comparison further down would hold even if nothing had been
        // inflated into states.
        QVERIFY(!expected.isEmpty());
        HomeAssistantClient client(patientClientTimings());
        Awaited<StatesResult> states;
        Awaited<TextResult> unit;
        Awaited<ConnectionTestResult> test;
        // Three requests overlap here and two more follow through run(), so each kind of REST call
        // that the client offers meets a compressed answer.
        client.fetchStates(m_server->baseURL(), "test-token", this, states.callback());
        client.fetchTemperatureUnit(m_server->baseURL(), "test-token", this, unit.callback());
        client.testConnection(m_server->baseURL(), "test-token", this, test.callback());
        QVERIFY(states.wait());
        QVERIFY(unit.wait());
        QVERIFY(test.wait());
        QCOMPARE(run(client, Operation::Areas), MaybeError());
        QCOMPARE(run(client, Operation::Service), MaybeError());
        QVERIFY(states.result().ok());
        QCOMPARE(objectsOf(states.result().value()), expected);
        QVERIFY(unit.result().ok());
        QCOMPARE(unit.result().value(), u"°C"_s);
        QCOMPARE(test.result(), ConnectionTestResult::success("2025.12.1"));
        // Checked on each recorded request, so a call that forgot to ask for gzip would show here
        // even though its plain answer decodes just as well.
        for (const FakeHomeAssistant::Request &request : m_server->requests())
            QCOMPARE(request.header("Accept-Encoding"), QByteArray("gzip"));
    }

    // Lists encodings that have to decode to the same list as plain text, followed by damaged or
    // mislabelled bodies. Damage counts as InvalidResponse and not as the reader's error, because
    // the body fails before there is any text to parse.
    void encodedListDecoding_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expectedCount");
        QTest::addColumn<MaybeError>("expected");
        const QByteArray list = R"([{"a":1},{"b":[2]}])";
        const QByteArray gzipped = FakeHomeAssistant::gzip(list);
        const MaybeError invalid(K::InvalidResponse);
        QTest::newRow("gzip") << QByteArray("gzip") << gzipped << 2 << MaybeError();
        QTest::newRow("x-gzip, in capitals") << QByteArray("X-GZIP") << gzipped << 2 << MaybeError();
        // qCompress() puts a four-byte length of its own ahead of the zlib stream. HTTP's deflate
        // is the bare zlib stream, so those four bytes are cut off.
        QTest::newRow("deflate (zlib stream)") << QByteArray("deflate") << qCompress(list).mid(4) << 2 << MaybeError();
        QTest::newRow("identity") << QByteArray("identity") << list << 2 << MaybeError();
        // The gzip format allows several members in a row. The first one here inflates to an
        // unfinished list and the second completes it, so stopping after the first would leave
        // broken JSON.
        QTest::newRow("two gzip members are one body")
            << QByteArray("gzip") << FakeHomeAssistant::gzip(R"([{"a":1},)") + FakeHomeAssistant::gzip(R"({"b":2}])")
            << 2 << MaybeError();
        QByteArray corrupt = gzipped;
        // XOR with 0x55 turns four bits of the byte, so its value is certain to change. The edit
        // is made on a copy, as the intact stream is used again in later rows.
        corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
        QTest::newRow("corrupt gzip is an invalid response") << QByteArray("gzip") << corrupt << 0 << invalid;
        // A gzip stream ends with eight bytes, a checksum and a size of four bytes each. Cutting
        // six leaves the compressed data whole and only half of the checksum, so a decoder that
        // stopped at the end of the data would miss the loss.
        QTest::newRow("truncated gzip is an invalid response")
            << QByteArray("gzip") << gzipped.left(gzipped.size() - 6) << 0 << invalid;
        // The body is a valid list and would parse if it were passed through, so it is the missing
        // gzip header that has to be noticed.
        QTest::newRow("plain text called gzip is an invalid response") << QByteArray("gzip") << list << 0 << invalid;
        QTest::newRow("garbage after the gzip stream is an invalid response")
            << QByteArray("gzip") << gzipped + "xyz" << 0 << invalid;
        // The body is readable JSON again; the name of the encoding is the only reason to refuse
        // it.
        QTest::newRow("an encoding never asked for is an invalid response") << QByteArray("br") << list << 0 << invalid;
        // The size a gzip stream states at its end sizes the memory ahead;
        // a wrong one is corrupt.
        QByteArray claimsFourGigabytes = gzipped;
        // The last four bytes of a gzip stream hold the inflated size. Here they become
        // 0xffffffff, that is 4294967295, while the list is 19 bytes long.
        claimsFourGigabytes.replace(claimsFourGigabytes.size() - 4, 4, QByteArray(4, '\xff'));
        QTest::newRow("a gzip trailer claiming another size is an invalid response")
            << QByteArray("gzip") << claimsFourGigabytes << 0 << invalid;
        // Past 2 MB once inflated, where the memory is mapped in large pages.
        QByteArray large = "[";
        constexpr int kLargeCount = 20000;
        // The first entry gets no comma ahead of it, so the list stays valid JSON. With at least
        // 140 bytes or so for each entry, 20000 of them come to about 2.8 million bytes, past the
        // 2097152 of 2 MB.
        for (int i = 0; i < kLargeCount; ++i) {
            large += (i ? "," : "") + QByteArray("{\"entity_id\":\"sensor.reading_") + QByteArray::number(i) +
                     "\",\"state\":\"" + QByteArray(96, char('a' + i % 26)) + "\"}";
        }
        large += "]";
        // Keeps the row true to its name: if the entries were made shorter, this would fail and
        // the case wouldn't quietly shrink below the size it is for.
        QVERIFY(large.size() > 2 * 1024 * 1024);
        QTest::newRow("a list past 2 MB")
            << QByteArray("gzip") << FakeHomeAssistant::gzip(large) << kLargeCount << MaybeError();
        // A few kilobytes on the wire that would inflate past the size limit.
        static const QByteArray bomb =
            FakeHomeAssistant::gzip("[" + QByteArray(HARestTransport::maxResponseSize - 1, ' ') + "]");
        // Inflated, this is the two brackets and maxResponseSize - 1 spaces, so maxResponseSize +
        // 1 bytes: one more than allowed. Apart from its size it is a valid empty list, so nothing
        // but the limit can refuse it.
        QTest::newRow("a compression bomb is an invalid response") << QByteArray("gzip") << bomb << 0 << invalid;
    }

    void encodedListDecoding()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, body);
        QFETCH(int, expectedCount);
        QFETCH(MaybeError, expected);
        // The name of the encoding goes out exactly as the row gives it, capitals included, and
        // the body is sent without further processing by the test.
        m_server->setAnswer("GET", "/api/states", Answer::scripted(200, body).withHeader("Content-Encoding", encoding));
        HomeAssistantClient client(patientClientTimings());
        Awaited<StatesResult> result;
        client.fetchStates(m_server->baseURL(), "test-token", this, result.callback());
        QCOMPARE(errorWhenDone(result), expected);
        if (!expected)
            QCOMPARE(result.result().value().size(), expectedCount);
    }

    // White space around a token, as left by copying it, is dropped before sending. The same
    // characters inside a token make it unsendable, which the tables of refused input cover.
    void requestsCarryTheTrimmedTokenAndJsonContentType()
    {
        HomeAssistantClient client(patientClientTimings());
        QCOMPARE(run(client, Operation::States, u" \t test-token \r\n"_s), MaybeError());
        QCOMPARE(run(client, Operation::Service, u"\ntest-token "_s), MaybeError());
        QCOMPARE(run(client, Operation::Areas), MaybeError());
        QCOMPARE(run(client, Operation::Unit), MaybeError());

        // Each run() waits for its result before the next begins, so the recorded requests stand
        // in the order of the calls and can be checked by index.
        const QList<FakeHomeAssistant::Request> requests = m_server->requests();
        QCOMPARE(requests.size(), 4);
        for (const FakeHomeAssistant::Request &request : requests) {
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer test-token"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            QVERIFY(!request.hasHeader("Cookie"));
        }
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path, QByteArray("/api/states"));
        QCOMPARE(requests[1].method, QByteArray("POST"));
        QCOMPARE(requests[1].path, QByteArray("/api/services/light/turn_on"));
        QCOMPARE(requests[1].jsonObject(), lightPayload);
        QCOMPARE(requests[2].path, QByteArray("/api/template"));
        // Compares the whole object, so any extra key next to the template would fail too.
        QCOMPARE(requests[2].jsonObject(), QJsonObject({{"template", FakeHomeAssistant::areasTemplate()}}));
        QCOMPARE(requests[3].path, QByteArray("/api/config"));
    }

    // Both cookies would apply to the later requests if they were kept: one names the path "/",
    // and the other, without a path, defaults to "/api". The last call goes to a different
    // endpoint to cover that.
    void cookiesAreNeitherKeptNorSent()
    {
        m_server->setAnswer(
            "GET", "/api/config",
            Answer::normal().withHeader("Set-Cookie", "session=abc; Path=/").withHeader("Set-Cookie", "other=1"));
        HomeAssistantClient client(patientClientTimings());
        QCOMPARE(run(client, Operation::Unit), MaybeError());
        QCOMPARE(run(client, Operation::Unit), MaybeError());
        QCOMPARE(run(client, Operation::States), MaybeError());
        for (const FakeHomeAssistant::Request &request : m_server->requests())
            QVERIFY2(!request.hasHeader("Cookie"), request.path.constData());
    }

    void responsesAreNeverServedFromACache()
    {
        // These headers invite caching in two ways. The max-age of 3600 seconds would let a cache
        // answer the second request itself, and the ETag and the date would let it ask whether its
        // copy is still current.
        m_server->setAnswer("GET", "/api/states",
                            Answer::normal()
                                .withHeader("Cache-Control", "public, max-age=3600")
                                .withHeader("ETag", "\"v1\"")
                                .withHeader("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"));
        HomeAssistantClient client(patientClientTimings());
        QCOMPARE(run(client, Operation::States), MaybeError());
        QCOMPARE(run(client, Operation::States), MaybeError());
        // Two requests on the server show that the second result wasn't taken from a store; the
        // missing conditional headers then show that no stored copy was offered for comparison
        // either.
        QCOMPARE(m_server->requestCount("/api/states"), 2);
        const FakeHomeAssistant::Request second = m_server->requests().last();
        QVERIFY(!second.hasHeader("If-None-Match"));
        QVERIFY(!second.hasHeader("If-Modified-Since"));
    }

    // The same fault has two outcomes. A read that breaks off is a Connection error, but a service
    // call is Uncertain, because the client can't tell whether the server had already acted on it.
    void transportFailure_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<MaybeError>("expected");
        const Answer close = Answer::closeWithoutAnswer();
        const Answer stall = Answer::stall();
        QTest::newRow("states closed without answer is a connection error")
            << Operation::States << close << MaybeError(K::Connection);
        QTest::newRow("areas closed without answer is a connection error")
            << Operation::Areas << close << MaybeError(K::Connection);
        QTest::newRow("unit closed without answer is a connection error")
            << Operation::Unit << close << MaybeError(K::Connection);
        QTest::newRow("service call closed without answer is uncertain")
            << Operation::Service << close << MaybeError(K::Uncertain);
        QTest::newRow("stalled states time out as a connection error")
            << Operation::States << stall << MaybeError(K::Connection);
        QTest::newRow("stalled service call times out as uncertain")
            << Operation::Service << stall << MaybeError(K::Uncertain);
        QTest::newRow("states whose body is cut short are a connection error")
            << Operation::States << Answer::cutShort(200, "[{") << MaybeError(K::Connection);
        QTest::newRow("service call whose answer is cut short is uncertain")
            << Operation::Service << Answer::cutShort(200, "[") << MaybeError(K::Uncertain);
        // The status line has arrived here, but the answer as a whole hasn't, so the broken
        // connection takes precedence over the 401.
        QTest::newRow("a 401 cut short is a connection error, not unauthorized")
            << Operation::Unit << Answer::cutShort(401, "4") << MaybeError(K::Connection);
    }

    void transportFailure()
    {
        QFETCH(Operation, operation);
        QFETCH(Answer, answer);
        QFETCH(MaybeError, expected);
        m_server->setAnswer(methodOf(operation), pathOf(operation), answer);
        // Only the stall rows get the 300 ms limit; rows where the server closes the connection
        // fail by themselves and don't depend on a timer.
        HomeAssistantClient client(timingsFor(answer));
        QCOMPARE(run(client, operation), expected);
        // A command is sent once: Qt must not repeat it on its own after the
        // connection dropped (it may repeat a read, which is harmless).
        settle();
        if (operation == Operation::Service)
            QCOMPARE(m_server->requestCount(pathOf(operation)), 1);
    }

    // An answer that is merely cut short ends as a Connection error, as the transport table shows.
    // Getting InvalidResponse here therefore means that the announced 65 MB was judged, and not
    // the missing rest of the body.
    void bodyLargerThanTheLimitIsRefused()
    {
        // Only the announced size is large: the client gives up on the first bytes.
        m_server->setAnswer("GET", "/api/states", Answer::cutShort(200, "[{\"entity_id\":", qint64(65) * 1024 * 1024));
        HomeAssistantClient client(patientClientTimings());
        QCOMPARE(run(client, Operation::States), MaybeError(K::InvalidResponse));
    }

    void idleTimeoutEndsAStalledRequest()
    {
        m_server->setAnswer("GET", "/api/states", Answer::stall());
        HomeAssistantClientTimings timings = patientClientTimings();
        // The total limit keeps its long value, so it is the 200 ms without any data that end this
        // request.
        timings.requestIdleTimeout = std::chrono::milliseconds(200);
        HomeAssistantClient client(timings);
        QCOMPARE(run(client, Operation::States), MaybeError(K::Connection));
    }

    // The client makes no exception for a connection that was never made: a service call is
    // reported as Uncertain here just as it is after a dropped one.
    void serverThatIsNotListening_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<MaybeError>("expected");
        QTest::newRow("states are a connection error") << Operation::States << MaybeError(K::Connection);
        QTest::newRow("a service call is uncertain") << Operation::Service << MaybeError(K::Uncertain);
    }

    // Needs runAt(), because run() would go to the fake server, which does listen.
    void serverThatIsNotListening()
    {
        QFETCH(Operation, operation);
        QFETCH(MaybeError, expected);
        HomeAssistantClient client(patientClientTimings());
        QCOMPARE(runAt(u"http://127.0.0.1:%1"_s.arg(FakeHomeAssistant::closedPort()), client, operation), expected);
    }

    // A reset ends the requests under way with Cancelled, and that includes the service call,
    // which a lost connection would have made Uncertain.
    void resetSessionCancelsHeldRequests()
    {
        m_server->setAnswer("GET", "/api/states", Answer::hold());
        m_server->setAnswer("POST", "/api/services/light/turn_on", Answer::hold());
        HomeAssistantClient client(patientClientTimings());
        Awaited<StatesResult> states;
        Awaited<DoneResult> service;
        client.fetchStates(m_server->baseURL(), "test-token", this, states.callback());
        client.callService(m_server->baseURL(), "test-token", "light", "turn_on", lightPayload, this,
                           service.callback());
        // Both requests have to be at the server before the reset; otherwise the test might only
        // cover requests that were still waiting to be sent.
        QTRY_COMPARE(m_server->heldCount(), 2);

        client.resetSession();
        // The counter goes from 0 to 1 as soon as resetSession() returns, before the cancelled
        // results have been delivered.
        QCOMPARE(client.sessionGeneration(), 1);
        QVERIFY(states.wait());
        QVERIFY(service.wait());
        QCOMPARE(errorOf(states.result()), MaybeError(K::Cancelled));
        QCOMPARE(errorOf(service.result()), MaybeError(K::Cancelled));

        // The server answering after all changes nothing: one result each.
        m_server->releaseHeld();
        settle();
        QCOMPARE(states.count(), 1);
        QCOMPARE(service.count(), 1);

        // The client works on after a reset.
        m_server->clearAnswers();
        QCOMPARE(run(client, Operation::States), MaybeError());
    }

    // Six commands against a limit of four leave four at the server and two waiting in the client.
    // A reset frees the four places, and this test makes sure that the two aren't sent into them.
    void resetSessionDropsRequestsNotYetSent()
    {
        m_server->setAnswer("POST", "/api/services/light/turn_on", Answer::hold());
        HomeAssistantClient client(patientClientTimings());
        std::vector<Awaited<DoneResult>> calls(6);
        for (Awaited<DoneResult> &call : calls)
            client.callService(m_server->baseURL(), "test-token", "light", "turn_on", lightPayload, this,
                               call.callback());
        // Waits until the limit is reached, so that the split of four and two is settled before
        // the reset.
        QTRY_COMPARE(m_server->heldCount(), 4);
        QCOMPARE(client.requestsWaiting(), 2);

        client.resetSession();
        for (const Awaited<DoneResult> &call : calls) {
            QVERIFY(call.wait());
            QCOMPARE(errorOf(call.result()), MaybeError(K::Cancelled));
        }
        settle();
        // Commands that were still waiting never reach the server.
        QCOMPARE(m_server->requestCount(), 4);
    }

    // Cancels through the handles that the calls returned, one for a list request and one for a
    // connection test. Both callbacks still run, once; cancelling doesn't silence them.
    void cancelledRequestReportsCancelled()
    {
        m_server->setAnswer("GET", "/api/states", Answer::hold());
        m_server->setAnswer("GET", "/api/config", Answer::hold());
        HomeAssistantClient client(patientClientTimings());
        Awaited<StatesResult> states;
        Awaited<ConnectionTestResult> test;
        const HARequestHandle statesHandle =
            client.fetchStates(m_server->baseURL(), "test-token", this, states.callback());
        const HARequestHandle testHandle =
            client.testConnection(m_server->baseURL(), "test-token", this, test.callback());
        QTRY_COMPARE(m_server->heldCount(), 2);
        statesHandle.cancel();
        testHandle.cancel();
        QVERIFY(states.wait());
        QVERIFY(test.wait());
        QCOMPARE(errorOf(states.result()), MaybeError(K::Cancelled));
        // A cancelled connection test is reported as Unreachable, where the other requests have
        // the error Cancelled.
        QCOMPARE(test.result(), ConnectionTestResult::of(TestKind::Unreachable));
        // Cancelling again, after delivery, does nothing.
        statesHandle.cancel();
        settle();
        QCOMPARE(states.count(), 1);
        // Cancelling single requests leaves the session as it is, so the generation stays at 0;
        // resetSession() is what raises it.
        QCOMPARE(client.sessionGeneration(), 0);
    }

    // A result already decided but not yet delivered is overtaken too.
    void resultNotYetDeliveredIsOvertaken_data()
    {
        QTest::addColumn<bool>("reset"); // else cancel()
        QTest::newRow("session reset before delivery") << true;
        QTest::newRow("cancel before delivery") << false;
    }

    // Left alone, the bad address would give InvalidURL. The reset or cancel comes before the
    // event loop runs again, so it replaces that outcome, and the count of one shows that the
    // earlier result isn't delivered in addition.
    void resultNotYetDeliveredIsOvertaken()
    {
        QFETCH(bool, reset);
        HomeAssistantClient client(patientClientTimings());
        Awaited<StatesResult> states;
        Awaited<ConnectionTestResult> test;
        // Refused at once, without a request; the answer waits for the event loop.
        const HARequestHandle statesHandle =
            client.fetchStates("not an address", "test-token", this, states.callback());
        const HARequestHandle testHandle = client.testConnection("not an address", "test-token", this, test.callback());
        // No wait may come between starting the requests and this step, or the refusals would be
        // delivered first.
        if (reset) {
            client.resetSession();
        } else {
            statesHandle.cancel();
            testHandle.cancel();
        }
        QVERIFY(states.wait());
        QVERIFY(test.wait());
        QCOMPARE(errorOf(states.result()), MaybeError(K::Cancelled));
        QCOMPARE(test.result(), ConnectionTestResult::of(TestKind::Unreachable));
        settle();
        QCOMPARE(states.count(), 1);
        QCOMPARE(test.count(), 1);
    }

    // Of five requests four are held and the last one started is still waiting. Cancelling it
    // takes it out of the queue without disturbing the four ahead of it.
    void cancellingAWaitingRequestNeverSendsIt()
    {
        m_server->setAnswer("GET", "/api/states", Answer::hold());
        HomeAssistantClient client(patientClientTimings());
        std::vector<Awaited<StatesResult>> fetches(5);
        std::vector<HARequestHandle> handles;
        for (Awaited<StatesResult> &fetch : fetches)
            handles.push_back(client.fetchStates(m_server->baseURL(), "test-token", this, fetch.callback()));
        QTRY_COMPARE(m_server->heldCount(), 4);
        handles.back().cancel();
        QVERIFY(fetches.back().wait());
        QCOMPARE(errorOf(fetches.back().result()), MaybeError(K::Cancelled));
        // Releasing the four frees their places. If the cancelled request were still queued, it
        // would go out now and make the final count five.
        m_server->releaseHeld();
        for (int i = 0; i < 4; ++i) {
            QVERIFY(fetches[i].wait());
            QVERIFY(fetches[i].result().ok());
        }
        settle();
        QCOMPARE(m_server->requestCount(), 4);
    }

    // Seven requests fill the four places and leave three waiting. Releasing the held ones lets
    // the next ones move up, and the loop goes on until the seven results are in.
    void atMostFourRequestsAtOnce()
    {
        m_server->setAnswer("GET", "/api/states", Answer::hold());
        HomeAssistantClient client(patientClientTimings());
        std::vector<Awaited<StatesResult>> fetches(7);
        for (Awaited<StatesResult> &fetch : fetches)
            client.fetchStates(m_server->baseURL(), "test-token", this, fetch.callback());
        QTRY_COMPARE(m_server->heldCount(), 4);
        QCOMPARE(client.requestsInFlight(), 4);
        QCOMPARE(client.requestsWaiting(), 3);

        // Each answer frees one place for the next request.
        const auto allArrived = [&fetches] {
            return std::all_of(fetches.begin(), fetches.end(), [](const auto &f) { return f.arrived(); });
        };
        while (!allArrived()) {
            // The second condition ends the wait in the last round, when nothing further will be
            // held. Without it the test would sit out the whole waiting time and then fail.
            QVERIFY(QTest::qWaitFor([&] { return m_server->heldCount() > 0 || allArrived(); }, TestWait::ms()));
            QVERIFY(m_server->inFlight() <= 4);
            QVERIFY(client.requestsInFlight() <= 4);
            m_server->releaseHeld();
        }
        for (const Awaited<StatesResult> &fetch : fetches)
            QVERIFY(fetch.result().ok());
        // The server keeps the peak itself, so this also covers moments between the checks in the
        // loop. Exactly 4 means that the limit was reached and not passed.
        QCOMPARE(m_server->maxInFlight(), 4);
        QCOMPARE(m_server->requestCount(), 7);
    }

    // Three spellings are accepted, "°C", "°F" and "K", and they are matched exactly: neither a
    // missing degree sign nor a different case is tolerated.
    void temperatureUnit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<MaybeError>("expected");
        // The argument goes in as raw JSON and brings its own quotes. That way 20 stays a number,
        // while a quoted unit becomes a string.
        const auto config = [](const char *unit) {
            return QByteArray(R"({"version":"1","unit_system":{"temperature":)") + unit + "}}";
        };
        QTest::newRow("degrees Celsius") << config(R"("°C")") << u"°C"_s << MaybeError();
        QTest::newRow("degrees Fahrenheit") << config(R"("°F")") << u"°F"_s << MaybeError();
        QTest::newRow("kelvin") << config(R"("K")") << u"K"_s << MaybeError();
        QTest::newRow("F without the degree sign is invalid")
            << config(R"("F")") << QString() << MaybeError(K::InvalidResponse);
        QTest::newRow("lower-case c is invalid") << config(R"("°c")") << QString() << MaybeError(K::InvalidResponse);
        QTest::newRow("a number is invalid") << config("20") << QString() << MaybeError(K::InvalidResponse);
        QTest::newRow("no unit_system is invalid")
            << QByteArray(R"({"version":"1"})") << QString() << MaybeError(K::InvalidResponse);
        QTest::newRow("a list is invalid") << QByteArray("[]") << QString() << MaybeError(K::InvalidResponse);
        QTest::newRow("not JSON is the reader's error")
            << QByteArray("nope") << QString() << MaybeError(HAClientError::jsonReader({}));
        // The literal is split because a hex escape takes in as many hex digits as follow, and the
        // "b" of "broken" would become part of \x08.
        QTest::newRow("corrupt gzip is invalid") << QByteArray("\x1f\x8b\x08"
                                                               "broken gzip")
                                                 << QString() << MaybeError(K::InvalidResponse);
    }

    void temperatureUnit()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, unit);
        QFETCH(MaybeError, expected);
        Answer answer = Answer::scripted(200, body);
        // The table has no column for the encoding. A body that starts with the two gzip marker
        // bytes gets the header, so the broken stream is treated as compressed and not as bad
        // text.
        if (body.startsWith("\x1f\x8b"))
            answer = answer.withHeader("Content-Encoding", "gzip");
        m_server->setAnswer("GET", "/api/config", answer);
        HomeAssistantClient client(patientClientTimings());
        Awaited<TextResult> result;
        client.fetchTemperatureUnit(m_server->baseURL(), "test-token", this, result.callback());
        QCOMPARE(errorWhenDone(result), expected);
        if (!expected)
            QCOMPARE(result.result().value(), unit);
    }

    // No answer is scripted, so the unit comes from the configuration that the fake server gives
    // by default.
    void temperatureUnitFromTheSampleConfig()
    {
        HomeAssistantClient client(patientClientTimings());
        Awaited<TextResult> result;
        client.fetchTemperatureUnit(m_server->baseURL(), "test-token", this, result.callback());
        QVERIFY(result.wait());
        QVERIFY(result.result().ok());
        QCOMPARE(result.result().value(), u"°C"_s);
    }

    // The last column is the number of requests expected at the server. It is 0 where the address
    // or the token is refused up front, and 1 elsewhere, which shows that a failed test isn't
    // tried again.
    void connectionTest_data()
    {
        QTest::addColumn<QString>("baseURL"); // "server" means the fake server
        QTest::addColumn<QString>("token");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<ConnectionTestResult>("expected");
        QTest::addColumn<int>("requests");
        const QString server = u"server"_s;
        const Answer normal = Answer::normal();
        const auto unreachable = ConnectionTestResult::of(TestKind::Unreachable);
        QTest::newRow("accepted token gives the server's version")
            << server << "test-token" << normal << ConnectionTestResult::success("2025.12.1") << 1;
        QTest::newRow("invalid address is invalidURL without a request")
            << "ftp://127.0.0.1"
            << "test-token" << normal << ConnectionTestResult::of(TestKind::InvalidURL) << 0;
        // The answer is the normal one, so the refusal comes from the fake server's own check of
        // the token and not from a scripted 401.
        QTest::newRow("wrong token is unauthorized")
            << server << "other-token" << normal << ConnectionTestResult::of(TestKind::Unauthorized) << 1;
        QTest::newRow("403 is forbidden")
            << server << "test-token" << Answer::scripted(403) << ConnectionTestResult::of(TestKind::Forbidden) << 1;
        QTest::newRow("500 is unreachable") << server << "test-token" << Answer::scripted(500) << unreachable << 1;
        // The target is a different port, and the single request counted is the one to the
        // original address.
        QTest::newRow("a redirect is unreachable")
            << server << "test-token" << Answer::redirect(302, "http://127.0.0.1:1/api/config") << unreachable << 1;
        // The body is valid JSON and does have a version, but as a number; only a string is
        // accepted.
        QTest::newRow("a numeric version is unreachable")
            << server << "test-token" << Answer::scripted(200, R"({"version":2025})") << unreachable << 1;
        QTest::newRow("a missing version is unreachable")
            << server << "test-token" << Answer::scripted(200, R"({"location_name":"x"})") << unreachable << 1;
        QTest::newRow("a body that is not JSON is unreachable")
            << server << "test-token" << Answer::scripted(200, "<html>") << unreachable << 1;
        QTest::newRow("a list is unreachable")
            << server << "test-token" << Answer::scripted(200, "[]") << unreachable << 1;
        QTest::newRow("a corrupt gzip body is unreachable") << server << "test-token"
                                                            << Answer::scripted(200, "\x1f\x8b\x08"
                                                                                     "broken gzip")
                                                                   .withHeader("Content-Encoding", "gzip")
                                                            << unreachable << 1;
        QTest::newRow("no answer is unreachable") << server << "test-token" << Answer::stall() << unreachable << 1;
        // The line break is inside the token, where trimming doesn't reach it.
        QTest::newRow("a token that cannot be sent is unauthorized without a request")
            << server << "test\r\ntoken" << normal << ConnectionTestResult::of(TestKind::Unauthorized) << 0;
    }

    void connectionTest()
    {
        QFETCH(QString, baseURL);
        QFETCH(QString, token);
        QFETCH(Answer, answer);
        QFETCH(ConnectionTestResult, expected);
        QFETCH(int, requests);
        m_server->setAnswer("GET", "/api/config", answer);
        HomeAssistantClient client(timingsFor(answer));
        Awaited<ConnectionTestResult> result;
        // The table is built before init() has made the server for the row, so its address isn't
        // known there and a placeholder is replaced here.
        client.testConnection(baseURL == "server" ? m_server->baseURL() : baseURL, token, this, result.callback());
        QVERIFY(result.wait());
        QCOMPARE(result.result(), expected);
        settle();
        QCOMPARE(m_server->requestCount(), requests);
    }

    // A refused connection gives the same result as a server that answers with something unusable.
    void connectionTestOfAServerThatIsNotListening()
    {
        HomeAssistantClient client(patientClientTimings());
        Awaited<ConnectionTestResult> result;
        client.testConnection(u"http://127.0.0.1:%1"_s.arg(FakeHomeAssistant::closedPort()), "t", this,
                              result.callback());
        QVERIFY(result.wait());
        QCOMPARE(result.result(), ConnectionTestResult::of(TestKind::Unreachable));
    }

    // Input that must never reach the wire: each case fails before anything is sent.
    void unsafeInputIsRefusedBeforeSending_data()
    {
        // Each row spoils one input and keeps the others valid, so the expected error can be put
        // down to that one value. Bad tokens give Unauthorized, bad addresses and path parts
        // InvalidURL, and numbers that JSON can't hold the writer's error.
        QTest::addColumn<QString>("baseURL"); // empty: the fake server
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<MaybeError>("expected");
        const QString token = u"test-token"_s;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const MaybeError unauthorized(K::Unauthorized);
        const MaybeError invalidURL(K::InvalidURL);
        const MaybeError notWritable(HAClientError::jsonWriter({}));

        QTest::newRow("token with CR LF would add a header") << QString() << "abc\r\nX-Injected: 1"
                                                             << "light"
                                                             << "turn_on" << lightPayload << unauthorized;
        QTest::newRow("token with a line feed inside") << QString() << "abc\ndef"
                                                       << "light"
                                                       << "turn_on" << lightPayload << unauthorized;
        // The length is given because the string has a NUL in the middle and would otherwise end
        // after "abc"; the seven units are the six letters and the NUL.
        QTest::newRow("token with NUL") << QString() << QString::fromUtf16(u"abc\u0000def", 7) << "light"
                                        << "turn_on" << lightPayload << unauthorized;
        QTest::newRow("token with a tab inside") << QString() << "abc\tdef"
                                                 << "light"
                                                 << "turn_on" << lightPayload << unauthorized;
        // DEL is 0x7f, which is still ASCII, so a test for the ASCII range alone would let it
        // through. It stands at the end to show that trimming doesn't remove it.
        QTest::newRow("token with DEL") << QString() << "abc\x7f"
                                        << "light"
                                        << "turn_on" << lightPayload << unauthorized;
        QTest::newRow("token outside ASCII") << QString() << "tökén"
                                             << "light"
                                             << "turn_on" << lightPayload << unauthorized;
        // Put into the path as it is, this would climb out of /api/services and resolve to
        // /api/x/turn_on.
        QTest::newRow("domain with a slash") << QString() << token << "light/../../x"
                                             << "turn_on" << lightPayload << invalidURL;
        QTest::newRow("domain with a space") << QString() << token << "my light"
                                             << "turn_on" << lightPayload << invalidURL;
        QTest::newRow("empty domain") << QString() << token << ""
                                      << "turn_on" << lightPayload << invalidURL;
        QTest::newRow("service with a query") << QString() << token << "light"
                                              << "turn_on?x=1" << lightPayload << invalidURL;
        QTest::newRow("service with a fragment") << QString() << token << "light"
                                                 << "turn_on#x" << lightPayload << invalidURL;
        // %5F is an encoded underscore, so this would decode to the valid name turn_on. The name
        // is refused as written and isn't decoded first.
        QTest::newRow("service with percent escapes") << QString() << token << "light"
                                                      << "turn%5Fon" << lightPayload << invalidURL;
        // White space at the end is removed from a token but not from a service name, so the same
        // line break makes this one invalid.
        QTest::newRow("service with a line break") << QString() << token << "light"
                                                   << "turn_on\r\n"
                                                   << lightPayload << invalidURL;
        QTest::newRow("empty service") << QString() << token << "light"
                                       << "" << lightPayload << invalidURL;
        QTest::newRow("domain outside ASCII") << QString() << token << "lïght"
                                              << "turn_on" << lightPayload << invalidURL;
        // JSON has no notation for NaN or infinity, and Qt's writer puts null in their place.
        // Refusing the payload keeps a command from going out with a value that the caller never
        // gave.
        QTest::newRow("NaN in the payload")
            << QString() << token << "light"
            << "turn_on" << QJsonObject{{"entity_id", "light.bar_lamp"}, {"brightness", nan}} << notWritable;
        QTest::newRow("infinity inside a list")
            << QString() << token << "light"
            << "turn_on" << QJsonObject{{"rgb_color", QJsonArray{255, inf, 0}}} << notWritable;
        // The bad number sits one level down, as it does in the list above, so checking only the
        // top-level values of the payload wouldn't find it.
        QTest::newRow("negative infinity in a nested object")
            << QString() << token << "climate"
            << "set_temperature" << QJsonObject{{"a", QJsonObject{{"b", -inf}}}} << notWritable;
        QTest::newRow("address with credentials") << "http://user:pw@127.0.0.1" << token << "light"
                                                  << "turn_on" << lightPayload << invalidURL;
        QTest::newRow("address without a scheme") << "127.0.0.1:8123" << token << "light"
                                                  << "turn_on" << lightPayload << invalidURL;
    }

    void unsafeInputIsRefusedBeforeSending()
    {
        QFETCH(QString, baseURL);
        QFETCH(QString, token);
        QFETCH(QString, domain);
        QFETCH(QString, service);
        QFETCH(QJsonObject, payload);
        QFETCH(MaybeError, expected);
        HomeAssistantClient client(patientClientTimings());
        Awaited<DoneResult> result;
        // The server's address isn't known when the table is built, so an empty one in the row is
        // replaced here.
        client.callService(baseURL.isEmpty() ? m_server->baseURL() : baseURL, token, domain, service, payload, this,
                           result.callback());
        // Even a refusal that needs no network is delivered later from the event loop, so a caller
        // never has its callback run before callService() has returned.
        QVERIFY(!result.arrived()); // never inside the call
        QCOMPARE(errorWhenDone(result), expected);
        settle();
        QCOMPARE(m_server->requestCount(), 0);
        // Stricter than the count of requests: not even a connection may be opened for input that
        // is refused.
        QCOMPARE(m_server->httpConnectionCount(), 0);
    }

    // The table above goes through callService() only; this shows that the three reading
    // operations apply the same check to the token.
    void unsendableTokenIsRefusedForEveryRequest()
    {
        HomeAssistantClient client(patientClientTimings());
        const QString token = u"abc\r\nHost: evil"_s;
        QCOMPARE(run(client, Operation::States, token), MaybeError(K::Unauthorized));
        QCOMPARE(run(client, Operation::Areas, token), MaybeError(K::Unauthorized));
        QCOMPARE(run(client, Operation::Unit, token), MaybeError(K::Unauthorized));
        QCOMPARE(m_server->requestCount(), 0);
    }

    // The context goes away before the event loop has run. The request still reaches the server,
    // but its callback is dropped, since what it refers to might be gone along with the context.
    void destroyedContextGetsNoCallback()
    {
        HomeAssistantClient client(patientClientTimings());
        auto context = std::make_unique<QObject>();
        Awaited<StatesResult> result;
        client.fetchStates(m_server->baseURL(), "test-token", context.get(), result.callback());
        context.reset();
        QTRY_COMPARE(m_server->requestCount(), 1);
        settle();
        QVERIFY(!result.arrived());
    }

    // Unlike a reset, destroying the client delivers nothing, not even Cancelled, although the
    // context is still alive.
    void destroyingTheClientWithRequestsInFlightIsSafe()
    {
        m_server->setAnswer("GET", "/api/states", Answer::hold());
        Awaited<StatesResult> result;
        {
            // The inner scope ends the client's life while its request is held. The Awaited is
            // declared outside, so it is still there to show a callback that came too late.
            HomeAssistantClient client(patientClientTimings());
            client.fetchStates(m_server->baseURL(), "test-token", this, result.callback());
            QTRY_COMPARE(m_server->heldCount(), 1);
        }
        m_server->releaseHeld();
        settle();
        QVERIFY(!result.arrived());
    }

    // The exact comparison also shows that the reader's own message, "x" here, doesn't appear in
    // the text for the user. Languages are forced so that the outcome doesn't depend on the
    // system's locale.
    void errorDescriptionsOfTheJsonKinds()
    {
        L10n::setForcedLanguage(QString("en"));
        QCOMPARE(HAClientError::jsonReader("x").errorDescription(), u"Invalid server response (not JSON)."_s);
        // An API error keeps its own description when it is wrapped, so both types give the same
        // text for the same kind.
        QCOMPARE(HAClientError(K::Uncertain).errorDescription(), HAAPIError(K::Uncertain).errorDescription());
        L10n::setForcedLanguage(QString("pt-BR"));
        QCOMPARE(HAClientError::jsonReader("x").errorDescription(), u"Resposta inválida do servidor (não é JSON)."_s);
        QVERIFY(!HAClientError::jsonWriter("x").errorDescription().isEmpty());
    }

    void defaultTemperatureUnitOfTheInterfaceIsCelsiusWithoutARequest()
    {
        // A minimal implementation inherits "°C" and a reset that closes the socket.
        class Minimal final : public HomeAssistantAPI
        {
        public:
            int disconnects = 0;
            // The overrides that return a handle give back an empty one and drop their callback.
            // The test calls none of them; they are there so that the class can be instantiated.
            HARequestHandle fetchAreas(const QString &, const QString &, QObject *, ListCallback) override
            {
                return {};
            }
            HARequestHandle fetchStates(const QString &, const QString &, QObject *, StatesCallback) override
            {
                return {};
            }
            HARequestHandle callService(const QString &, const QString &, const QString &, const QString &,
                                        const QJsonObject &, QObject *, DoneCallback) override
            {
                return {};
            }
            HARequestHandle testConnection(const QString &, const QString &, QObject *, TestCallback) override
            {
                return {};
            }
            void connectWebSocket(const QString &, const QString &) override { }
            void disconnectWebSocket() override { ++disconnects; }
        } api;
        Awaited<TextResult> unit;
        // No context object is given, and the callback still runs, though only from the event loop
        // and not inside the call.
        api.fetchTemperatureUnit("http://127.0.0.1:1", "t", nullptr, unit.callback());
        QVERIFY(!unit.arrived());
        QVERIFY(unit.wait());
        QCOMPARE(unit.result().value(), u"°C"_s);
        // The inherited reset reaches the subclass through disconnectWebSocket(), and the counter
        // shows that it does so exactly once.
        api.resetSession();
        QCOMPARE(api.disconnects, 1);
    }
};

// Runs the tests under a QCoreApplication, which provides the event loop that the network code
// needs without requiring a display. The moc output is included below because the Q_OBJECT class
// is defined in a source file.
QTEST_GUILESS_MAIN(TestHomeAssistantClient)
#include "tst_homeassistantclient.moc"
