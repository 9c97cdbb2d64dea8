// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The detail page in the popover on the real store and the real sample home,
// stepped at a human pace: real clicks of plus on a thermostat's page and real
// presses of the right arrow key on a light's white temperature, 80 to 300 ms
// apart on the store's clock, while a server that answers each call 40 ms
// after it arrives and reports its state 180 ms after it sends the answers and
// reports of earlier steps in between. The page shows every step as it is
// made, four steps end on the fourth, on the page and at the server, and the
// calls climb to it.

#include "PopoverHarness.h"
#include "SlowServer.h"
#include "TestData.h"

#include <QLocale>
#include <QQuickItem>
#include <QtTest>

#include <cmath>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kBedroomAC = u"climate.bedroom_ac"_s;
const QString kHeatPump = u"climate.lounge_heat_pump"_s;
const QString kCeiling = u"light.lounge_ceiling"_s;

// The sample home as the tester had it: the bedroom AC cooling to 19 °C,
// the lounge heat pump heating to 19 °C, the lounge ceiling light at 3000 K.
QJsonArray sampleHome()
{
    return TestData::sampleStates({
        {kBedroomAC, {{u"state"_s, u"cool"_s}, {u"temperature"_s, 19}}},
        {kHeatPump, {{u"temperature"_s, 19}}},
        {kCeiling, {{u"color_temp_kelvin"_s, 3000}}},
    });
}

QString celsius(double value)
{
    return QLocale().toString(value, 'f', std::trunc(value) == value ? 0 : 1) + u" °C"_s;
}

QString kelvin(double value)
{
    return QString::number(qint64(value)) + u" K"_s;
}

// One step: a click at the middle of plus, or a press of the right arrow key
// on the white temperature's slider.
void stepOnce(PopoverHarness &popover, const QString &control)
{
    QQuickItem *item = popover.item(control);
    if (control == u"detailKelvinSlider"_s) {
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(popover.view.get(), Qt::Key_Right);
    } else {
        const QPoint spot = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(popover.view.get(), Qt::LeftButton, Qt::NoModifier, spot);
    }
    popover.settle();
}

} // namespace

class DetailSteppingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PopoverHarness::prepareTestCase(); }

    void fourStepsEndOnTheFourthWhileEarlierOnesAreAnswered_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("control"); // what the user clicks or presses a key on
        QTest::addColumn<QString>("readout"); // where the page shows the value
        QTest::addColumn<QString>("key"); // of the payload and of the server's attribute
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<QList<double>>("steps");

        const QList<double> byOne{20, 21, 22, 23};
        for (const int gap : {80, 150, 200, 300}) {
            QTest::addRow("the bedroom AC's plus, clicks %d ms apart", gap)
                << kBedroomAC << u"detailIncreaseButton"_s << u"detailTargetText"_s << u"temperature"_s << gap << byOne;
        }
        QTest::newRow("the heat pump's plus in steps of 0.5, clicks 150 ms apart")
            << kHeatPump << u"detailIncreaseButton"_s << u"detailTargetText"_s << u"temperature"_s << 150
            << QList<double>{19.5, 20, 20.5, 21};
        QTest::newRow("the ceiling's white temperature, the right arrow pressed 150 ms apart")
            << kCeiling << u"detailKelvinSlider"_s << u"detailKelvinText"_s << u"color_temp_kelvin"_s << 150
            << QList<double>{3050, 3100, 3150, 3200};
    }

    void fourStepsEndOnTheFourthWhileEarlierOnesAreAnswered()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        QFETCH(QString, id);
        QFETCH(QString, control);
        QFETCH(QString, readout);
        QFETCH(QString, key);
        QFETCH(int, gapMs);
        QFETCH(QList<double>, steps);
        const auto label = [&](double value) { return key == u"temperature"_s ? celsius(value) : kelvin(value); };

        PopoverHarness popover;
        QVERIFY2(popover.showSynced(sampleHome(), TestData::sampleAreas()), qPrintable(popover.error()));
        SlowServer server(popover.fixture, {40ms, 180ms}, sampleHome(), TestData::sampleAreas());
        popover.store().view()->showDetailForDevice(id);
        popover.settle();
        QVERIFY(popover.isShown(u"detailBackButton"_s));
        QVERIFY(popover.reveal(control));

        for (const double value : std::as_const(steps)) {
            stepOnce(popover, control);
            QCOMPARE(popover.text(readout), label(value));
            popover.fixture.scheduler.advance(std::chrono::milliseconds(gapMs));
            popover.settle();
            QCOMPARE(popover.text(readout), label(value)); // nothing that arrived meanwhile took it back
        }
        popover.fixture.scheduler.advance(5s); // every answer and report, and past the watchdog
        popover.settle();

        QStringList sent;
        const QList<QJsonObject> calls = server.calls(id);
        for (const QJsonObject &call : calls)
            sent.append(QString::number(call[key].toDouble()));
        const double atServer = server.state(id)[u"attributes"_s][key].toDouble();
        qInfo().noquote() << QTest::currentDataTag() << u"- calls sent:"_s << sent.join(u", "_s)
                          << u"- shown at the end:"_s << popover.text(readout) << u"- at the server:"_s << atServer;

        QCOMPARE(popover.text(readout), label(steps.last()));
        QCOMPARE(atServer, steps.last());
        QVERIFY(!calls.isEmpty());
        for (qsizetype i = 1; i < calls.size(); ++i)
            QCOMPARE_GT(calls.at(i)[key].toDouble(), calls.at(i - 1)[key].toDouble());
        QCOMPARE(calls.last()[key].toDouble(), steps.last());
        QVERIFY(!popover.store().commandStatuses().contains(id));
        QVERIFY(!popover.store().view()->toast());
    }
};

QTEST_MAIN(DetailSteppingTest)
#include "tst_detailstepping.moc"
