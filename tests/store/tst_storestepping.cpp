// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stepped controls at a human pace against a server that takes its time, on
// the real sample home in virtual time: a thermostat's target in steps of 1
// and of 0.5, a light's white temperature and its brightness by the arrow
// keys' steps, four clicks 80 to 500 ms apart while the answers and reports
// of earlier calls arrive in between. Each click steps from what is shown,
// what is shown between clicks is the last value set, the calls climb to
// that value, and the device and the server end there. A report that counts as
// confirming the last step though it is an earlier step's leaves the last
// value shown. A value the user never set shows once the user's command has
// settled, at once when none is outstanding, and a field no command controls
// follows the server throughout.

#include "SlowServer.h"
#include "StoreFixture.h"
#include "TestData.h"
#include "model/L10n.h"
#include "store/commands/CommandCoordinator.h"

#include <QTest>

#include <cmath>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kBedroomAC = u"climate.bedroom_ac"_s;
const QString kHeatPump = u"climate.lounge_heat_pump"_s;
const QString kCeiling = u"light.lounge_ceiling"_s;

// The sample home as the tester had it: the bedroom AC cooling to 19 °C,
// the lounge heat pump heating to 19 °C, and the lounge ceiling light at
// half brightness and 3000 K.
QJsonArray sampleHome()
{
    return TestData::sampleStates({
        {kBedroomAC, {{u"state"_s, u"cool"_s}, {u"temperature"_s, 19}}},
        {kHeatPump, {{u"temperature"_s, 19}}},
        {kCeiling, {{u"brightness"_s, 128}, {u"color_temp_kelvin"_s, 3000}}},
    });
}

// A stepped control of the detail page, read and stepped the way the page
// does it: from the value the store shows.
enum class Control { Target, WhiteTemperature, Brightness };

double shown(const HomeAssistantStore &store, Control control, const QString &id)
{
    const std::optional<HADeviceItem> device = store.device(id);
    if (!device)
        return qQNaN();
    switch (control) {
    case Control::Target:
        return device->climate->targetTemperature.value_or(qQNaN());
    case Control::WhiteTemperature:
        return double(device->lightExtras->colorTempKelvin.value_or(0));
    case Control::Brightness:
        return device->brightnessPct;
    }
    return qQNaN();
}

// The value as the page shows it: brightness in whole percent.
double asShown(Control control, double value)
{
    return control == Control::Brightness ? std::round(value) : value;
}

// One click of plus, or one press of the right arrow key.
void stepUp(HomeAssistantStore &store, Control control, const QString &id, double step)
{
    const double from = shown(store, control, id);
    switch (control) {
    case Control::Target:
        store.setClimateTemperature(id, from + step);
        break;
    case Control::WhiteTemperature:
        store.setColorTemperature(id, qint64(from) + qint64(step));
        break;
    case Control::Brightness:
        store.setBrightness(id, from + step);
        break;
    }
}

// The payload key of a control's calls, and the attribute the server keeps
// its value in.
QString payloadKey(Control control)
{
    switch (control) {
    case Control::Target:
        return u"temperature"_s;
    case Control::WhiteTemperature:
        return u"color_temp_kelvin"_s;
    case Control::Brightness:
        return u"brightness_pct"_s;
    }
    return {};
}

QString attributeKey(Control control)
{
    return control == Control::Brightness ? u"brightness"_s : payloadKey(control);
}

struct Row {
    const char *name;
    QString id;
    Control control;
    double step;
    double expected; // shown and sent last
    double atServer; // the attribute the server ends with
};

// A store synced with the sample home through a slow server.
struct Home {
    StoreFixture fx;
    std::unique_ptr<SlowServer> server;

    explicit Home(SlowServer::Timing timing, SlowServer::Effect effect = SlowServer::carryOut)
    {
        server = std::make_unique<SlowServer>(fx, timing, sampleHome(), TestData::sampleAreas(), effect);
        fx.credentials.stored.token = u"token"_s;
        fx.start();
        fx.scheduler.advance(1s);
    }
    HomeAssistantStore &store() { return *fx.store; }
    [[nodiscard]] bool idle(const QString &id) const { return !fx.store->commandStatuses().contains(id); }
    [[nodiscard]] QString toast() const
    {
        return fx.store->view()->toast() ? fx.store->view()->toast()->text : QString();
    }
};

} // namespace

Q_DECLARE_METATYPE(Control)

class StoreSteppingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void fourClicksEndAtTheFourthStepAtAnyPace_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Control>("control");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("atServer");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<int>("reportAfterMs");

        const QList<Row> rows{
            {"the bedroom AC's target in steps of 1", kBedroomAC, Control::Target, 1, 23, 23},
            {"the heat pump's target in steps of 0.5", kHeatPump, Control::Target, 0.5, 21, 21},
            {"the ceiling's white temperature", kCeiling, Control::WhiteTemperature, 50, 3200, 3200},
            // From 128 of 255 (50.2 %) the first step sends 51 %.
            {"the ceiling's brightness", kCeiling, Control::Brightness, 1, 54, 138},
        };
        struct Server {
            const char *name;
            int answerAfterMs;
            int reportAfterMs;
        };
        const QList<Server> servers{
            {"the server reports before it answers", 90, 40},
            {"the server answers before it reports", 40, 180},
        };
        for (const Row &row : rows) {
            for (const int gap : {80, 150, 200, 300, 500}) {
                for (const Server &server : servers) {
                    QTest::addRow("%s, clicks %d ms apart, %s", row.name, gap, server.name)
                        << row.id << row.control << row.step << row.expected << row.atServer << gap
                        << server.answerAfterMs << server.reportAfterMs;
                }
            }
        }
    }

    void fourClicksEndAtTheFourthStepAtAnyPace()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        QFETCH(QString, id);
        QFETCH(Control, control);
        QFETCH(double, step);
        QFETCH(double, expected);
        QFETCH(double, atServer);
        QFETCH(int, gapMs);
        QFETCH(int, answerAfterMs);
        QFETCH(int, reportAfterMs);

        Home home({std::chrono::milliseconds(answerAfterMs), std::chrono::milliseconds(reportAfterMs)});
        HomeAssistantStore &s = home.store();
        QVERIFY(s.device(id));

        QList<double> set;
        for (int click = 0; click < 4; ++click) {
            if (!set.isEmpty()) // what arrived meanwhile took nothing back
                QCOMPARE(asShown(control, shown(s, control, id)), set.last());
            stepUp(s, control, id, step);
            set.append(shown(s, control, id));
            home.fx.scheduler.advance(std::chrono::milliseconds(gapMs));
        }
        // Each click stepped from the value the one before set.
        for (int click = 0; click < 4; ++click)
            QCOMPARE(set.at(click), expected - (3 - click) * step);

        home.fx.scheduler.advance(5s); // past the confirmation's watchdog
        QCOMPARE(asShown(control, shown(s, control, id)), expected);
        QVERIFY(home.idle(id));
        QCOMPARE(home.toast(), QString());
        QCOMPARE(home.server->state(id)[u"attributes"_s][attributeKey(control)].toDouble(), atServer);
        const QList<QJsonObject> calls = home.server->calls(id);
        QVERIFY(!calls.isEmpty());
        for (qsizetype i = 1; i < calls.size(); ++i)
            QCOMPARE_GT(calls.at(i)[payloadKey(control)].toDouble(), calls.at(i - 1)[payloadKey(control)].toDouble());
        QCOMPARE(calls.last()[payloadKey(control)].toDouble(), expected);

        home.fx.scheduler.advance(5s);
        QCOMPARE(home.server->calls(id).size(), calls.size());
        QCOMPARE(asShown(control, shown(s, control, id)), expected);
    }

    // A refresh of every state while the user steps brings an older target
    // back from the server before any report has come; the user's value
    // stays shown, and the next click steps from it.
    void aRefreshWhileTheUserStepsKeepsTheUsersValue()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        Home home({40ms, 1000ms});
        HomeAssistantStore &s = home.store();
        stepUp(s, Control::Target, kBedroomAC, 1);
        home.fx.scheduler.advance(150ms); // 20 sent
        stepUp(s, Control::Target, kBedroomAC, 1);
        home.fx.scheduler.advance(10ms); // 21 waits in the debounce
        s.connectToHomeAssistant(true); // the states read hold 20
        home.fx.scheduler.advance(100ms);
        QCOMPARE(home.fx.client->callCount(FakeHomeAssistantAPI::Operation::States), 2);
        QCOMPARE(shown(s, Control::Target, kBedroomAC), 21.0);
        stepUp(s, Control::Target, kBedroomAC, 1);
        QCOMPARE(shown(s, Control::Target, kBedroomAC), 22.0);

        home.fx.scheduler.advance(5s);
        QCOMPARE(shown(s, Control::Target, kBedroomAC), 22.0);
        QCOMPARE(home.server->calls(kBedroomAC).last()[u"temperature"_s].toDouble(), 22.0);
        QCOMPARE(home.server->state(kBedroomAC)[u"attributes"_s][u"temperature"_s].toDouble(), 22.0);
        QVERIFY(home.idle(kBedroomAC));
    }

    // A white temperature is confirmed by a report within 50 K: the late
    // report of the step before confirms the last one. The command is done,
    // but the value shown stays the one the user set.
    void aLateReportThatConfirmsTheLastStepLeavesItsValueShown()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        Home home({20ms, 400ms});
        HomeAssistantStore &s = home.store();
        stepUp(s, Control::WhiteTemperature, kCeiling, 50);
        home.fx.scheduler.advance(150ms);
        stepUp(s, Control::WhiteTemperature, kCeiling, 50);
        home.fx.scheduler.advance(250ms); // 3100 sent and accepted
        QCOMPARE(s.commandStatuses().value(kCeiling).kind(), DeviceCommandStatus::Kind::AwaitingConfirmation);

        home.fx.scheduler.advance(200ms); // the report of 3050 arrives
        QVERIFY(home.idle(kCeiling));
        QCOMPARE(shown(s, Control::WhiteTemperature, kCeiling), 3100.0);
        stepUp(s, Control::WhiteTemperature, kCeiling, 50);
        QCOMPARE(shown(s, Control::WhiteTemperature, kCeiling), 3150.0);

        home.fx.scheduler.advance(5s);
        QCOMPARE(shown(s, Control::WhiteTemperature, kCeiling), 3150.0);
        QCOMPARE(home.server->calls(kCeiling).last()[u"color_temp_kelvin"_s].toInt(), 3150);
        QVERIFY(home.idle(kCeiling));
    }

    // Once the user's commands have settled, another client's value shows
    // as soon as it is reported.
    void anotherClientsValueShowsAtOnceWhenNothingIsOutstanding()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        Home home({90ms, 40ms});
        HomeAssistantStore &s = home.store();
        stepUp(s, Control::Target, kBedroomAC, 1);
        home.fx.scheduler.advance(1s);
        QVERIFY(home.idle(kBedroomAC));

        home.server->changeElsewhere(kBedroomAC, {{u"temperature"_s, 26}});
        home.fx.scheduler.advance(100ms); // reported, and the live states applied
        QCOMPARE(shown(s, Control::Target, kBedroomAC), 26.0);
    }

    // A value the user never set (another client's, or the server's own
    // limit) waits while the user's command is outstanding; it shows when
    // that command has settled: here when no report confirms it and it fails.
    void aValueTheUserNeverSetShowsOnceTheCommandHasSettled_data()
    {
        QTest::addColumn<bool>("clamped");
        QTest::newRow("another client sets 26 right after the user's call") << false;
        QTest::newRow("the server keeps the target at 20 at most") << true;
    }

    void aValueTheUserNeverSetShowsOnceTheCommandHasSettled()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        QFETCH(bool, clamped);
        const SlowServer::Effect atMost20 = [](QJsonObject state, const QString &service, const QJsonObject &payload) {
            QJsonObject limited = payload;
            limited.insert(u"temperature"_s, std::min(payload.value(u"temperature"_s).toDouble(), 20.0));
            return SlowServer::carryOut(std::move(state), service, limited);
        };
        Home home({90ms, 40ms}, clamped ? atMost20 : SlowServer::carryOut);
        HomeAssistantStore &s = home.store();
        stepUp(s, Control::Target, kBedroomAC, 1);
        home.fx.scheduler.advance(150ms);
        stepUp(s, Control::Target, kBedroomAC, 1);
        home.fx.scheduler.advance(CommandCoordinator::debounceDelay + 5ms); // 21 reaches the server
        if (!clamped)
            home.server->changeElsewhere(kBedroomAC, {{u"temperature"_s, 26}});
        const double other = clamped ? 20.0 : 26.0;

        home.fx.scheduler.advance(1s);
        QCOMPARE(shown(s, Control::Target, kBedroomAC), 21.0);
        QVERIFY(!home.idle(kBedroomAC));

        home.fx.scheduler.advance(5s);
        QCOMPARE(s.commandStatuses().value(kBedroomAC).kind(), DeviceCommandStatus::Kind::Failed);
        QCOMPARE(shown(s, Control::Target, kBedroomAC), other);
        QCOMPARE(home.server->state(kBedroomAC)[u"attributes"_s][u"temperature"_s].toDouble(), other);
    }

    // While the target is stepped, the fan mode that another client sets
    // shows as soon as it is reported; the target stays the user's.
    void aFieldNoCommandControlsFollowsTheServerAtOnce()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        Home home({90ms, 40ms});
        HomeAssistantStore &s = home.store();
        stepUp(s, Control::Target, kBedroomAC, 1);
        home.fx.scheduler.advance(150ms);
        stepUp(s, Control::Target, kBedroomAC, 1);
        home.server->changeElsewhere(kBedroomAC, {{u"fan_mode"_s, u"high"_s}});
        home.fx.scheduler.advance(100ms); // reported, and the live states applied
        QCOMPARE(s.device(kBedroomAC)->climate->fanMode, std::optional<QString>(u"high"_s));
        QCOMPARE(shown(s, Control::Target, kBedroomAC), 21.0);
        QVERIFY(!home.idle(kBedroomAC));

        home.fx.scheduler.advance(5s);
        QVERIFY(home.idle(kBedroomAC));
        QCOMPARE(s.device(kBedroomAC)->climate->fanMode, std::optional<QString>(u"high"_s));
        QCOMPARE(shown(s, Control::Target, kBedroomAC), 21.0);
    }
};

QTEST_GUILESS_MAIN(StoreSteppingTest)
#include "tst_storestepping.moc"
