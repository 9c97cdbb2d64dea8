// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search field's commands and the update banner, on the real store in
// demo mode (the sample home).

#include "PopoverHarness.h"
#include "ui/popover/UpdateBannerState.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTextLayout>
#include <QtTest>

using namespace Qt::StringLiterals;
using Phase = UpdateBannerState::Phase;

namespace {

// The sample home's lights.
const QString kDining = u"light.spots_sala_jantar"_s; // on, 80 %
const QString kOffice = u"light.escritorio"_s; // on, 100 %, the only device of "Escritório"
const QString kBedroom = u"light.luz_quarto"_s; // off

} // namespace

class PopoverSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PopoverHarness::prepareTestCase(); }

    void init()
    {
        m_popover = std::make_unique<PopoverHarness>();
        QVERIFY2(m_popover->showDemo(), qPrintable(m_popover->error()));
        m_popover->click(u"searchButton"_s);
    }

    void cleanup() { m_popover.reset(); }

    // Return runs the action only when it is the one listed; then the search
    // closes empty. With more than one listed it runs nothing.
    void returnRunsOnlyASoleAction_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("runs");
        QTest::newRow("one light") << u"dining 30"_s << QStringList{u"Set \u2068Dining Room Spots\u2069 to 30%"_s}
                                   << true;
        QTest::newRow("a room, accents ignored")
            << u"escritorio 40"_s << QStringList{u"Room: \u2068Escritório\u2069 → 40%"_s} << true;
        QTest::newRow("two lights") << u"light 50"_s
                                    << QStringList{u"Set \u2068Office Light\u2069 to 50%"_s,
                                                   u"Set \u2068Bedroom Light\u2069 to 50%"_s}
                                    << false;
        QTest::newRow("nothing matches") << u"garage 10"_s << QStringList() << false;
    }

    void returnRunsOnlyASoleAction()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(bool, runs);
        PopoverHarness &popover = *m_popover;
        HomeAssistantStore &store = popover.store();
        popover.type(typed);
        QStringList shown;
        for (int n = 0; QQuickItem *row = popover.item(u"spotlightRow%1"_s.arg(n)); ++n)
            shown.append(row->property("text").toString());
        QCOMPARE(shown, rows);
        const double dining = store.device(kDining)->brightnessPct;
        const double office = store.device(kOffice)->brightnessPct;

        popover.press(Qt::Key_Return);
        QCOMPARE(store.view()->isSearchVisible(), !runs);
        QCOMPARE(store.view()->searchQuery(), runs ? QString() : typed);
        if (!runs) {
            QCOMPARE(store.device(kDining)->brightnessPct, dining);
            QCOMPARE(store.device(kOffice)->brightnessPct, office);
        } else if (typed.startsWith(u"dining"_s)) {
            QCOMPARE(store.device(kDining)->brightnessPct, 30.0);
        } else {
            QCOMPARE(store.device(kOffice)->brightnessPct, 40.0);
        }
        if (runs)
            QVERIFY(popover.root()->hasActiveFocus());
    }

    // A click runs the row it lands on, whatever else is listed.
    void clickingARowRunsIt()
    {
        PopoverHarness &popover = *m_popover;
        popover.type(u"light 50"_s);
        popover.click(u"spotlightRow1"_s);
        QCOMPARE(popover.store().device(kBedroom)->brightnessPct, 50.0);
        QCOMPARE(popover.store().device(kOffice)->brightnessPct, 100.0);
        QVERIFY(!popover.store().view()->isSearchVisible());
        QCOMPARE(popover.store().view()->searchQuery(), QString());
    }

    // A right-to-left override in a device's name ends with the name: the
    // words after it in the action's title still read left to right.
    void aDirectionControlInANameLeavesTheTitleAroundIt()
    {
        const QJsonArray states{StoreFixture::state(u"light.evil"_s, u"on"_s,
                                                    {{u"friendly_name"_s, u"Lamp \u202Eevil"_s},
                                                     {u"supported_color_modes"_s, QJsonArray{u"brightness"_s}},
                                                     {u"brightness"_s, 120}})};
        m_popover.reset(); // one popover window at a time
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states), qPrintable(popover.error()));
        popover.click(u"searchButton"_s);
        popover.store().view()->setSearchQuery(u"lamp 50"_s);
        popover.settle();
        const QString title = popover.text(u"spotlightRow0"_s);
        QVERIFY2(title.startsWith(u"Set "_s) && title.endsWith(u" to 50%"_s), qPrintable(title));

        QTextLayout layout(title, QGuiApplication::font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QTextLine line = layout.lineAt(0);
        const qsizetype to = title.lastIndexOf(u" to "_s) + 1;
        // Left of "t" comes left of "o", and "50%" follows them.
        QVERIFY(line.cursorToX(int(to)) < line.cursorToX(int(to + 1)));
        QVERIFY(line.cursorToX(int(to + 1)) < line.cursorToX(int(title.size() - 1)));
        // The name's own override stays inside: "Set " is on the left.
        QVERIFY(line.cursorToX(0) < line.cursorToX(int(to)));
    }

    // A text that describes many actions lists them all in a short list of
    // its own: only the rows in view are built, and the last one is there
    // once the list scrolls to it.
    void aLongActionListBuildsTheRowsInView()
    {
        QJsonArray states;
        for (int n = 0; n < 60; ++n) {
            states.append(StoreFixture::state(u"light.lamp_%1"_s.arg(n), u"on"_s,
                                              {{u"friendly_name"_s, u"Lamp %1"_s.arg(n)},
                                               {u"supported_color_modes"_s, QJsonArray{u"brightness"_s}},
                                               {u"brightness"_s, 120}}));
        }
        m_popover.reset(); // one popover window at a time
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states), qPrintable(popover.error()));
        popover.click(u"searchButton"_s);
        popover.store().view()->setSearchQuery(u"lamp 50"_s);
        popover.settle();
        QQuickItem *list = popover.item(u"spotlightRows"_s);
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), 60);
        int built = 0;
        for (int n = 0; n < 60; ++n)
            built += popover.item(u"spotlightRow%1"_s.arg(n)) ? 1 : 0;
        QVERIFY2(built > 0 && built < 20, qPrintable(QString::number(built)));
        QCOMPARE(popover.text(u"spotlightRow0"_s), u"Set \u2068Lamp 0\u2069 to 50%"_s);

        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        popover.settle();
        QCOMPARE(popover.text(u"spotlightRow59"_s), u"Set \u2068Lamp 59\u2069 to 50%"_s);
        const double first = popover.store().device(u"light.lamp_0"_s)->brightnessPct;
        popover.click(u"spotlightRow59"_s);
        QCOMPARE(popover.store().device(u"light.lamp_59"_s)->brightnessPct, 50.0);
        QCOMPARE(popover.store().device(u"light.lamp_0"_s)->brightnessPct, first);
    }

    void scenesAndTurningEverythingOff()
    {
        PopoverHarness &popover = *m_popover;
        HomeAssistantStore &store = popover.store();
        popover.type(u"cinema"_s);
        QCOMPARE(popover.text(u"spotlightRow0"_s), u"Activate scene: \u2068Cinema\u2069"_s);
        popover.press(Qt::Key_Return);
        QCOMPARE(store.commands().lastCommand(u"scene.cinema"_s)->service, u"turn_on"_s);
        QVERIFY(!store.view()->isSearchVisible());

        popover.click(u"searchButton"_s);
        popover.type(u"Turn Off All"_s);
        QCOMPARE(popover.text(u"spotlightRow0"_s), u"Turn off all lights"_s);
        QVERIFY(!popover.item(u"spotlightRow1"_s));
        popover.press(Qt::Key_Enter);
        QCOMPARE(store.figures().activeLightsCount, 0);
        QVERIFY(!store.view()->isSearchVisible());
    }

    // The update banner mirrors the update state alone.
    void updateBanner_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<bool>("downloadURL");
        QTest::addColumn<bool>("keyUsable");
        QTest::addColumn<QString>("knownRelease"); // the page of the newer release the store knows
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("message"); // empty: no banner
        QTest::addColumn<QStringList>("buttons");

        const QString page = u"https://example.org/moxel/2.0"_s;
        QTest::newRow("idle") << int(Phase::Idle) << false << true << true << page << 0.0 << QString() << QStringList();
        QTest::newRow("checking") << int(Phase::Checking) << false << true << true << page << 0.0 << QString()
                                  << QStringList();
        QTest::newRow("up to date") << int(Phase::UpToDate) << false << true << true << page << 0.0 << QString()
                                    << QStringList();
        QTest::newRow("installing") << int(Phase::Installing) << false << true << true << page << 0.0 << QString()
                                    << QStringList();
        QTest::newRow("available, verifiable")
            << int(Phase::Available) << false << true << true << page << 0.0 << u"Moxel v2.0 available!"_s
            << QStringList{u"updateButton"_s, u"updatePageLink"_s, u"dismissUpdateButton"_s};
        QTest::newRow("available without a download")
            << int(Phase::Available) << false << false << true << page << 0.0 << u"Moxel v2.0 available!"_s
            << QStringList{u"updatePageLink"_s, u"dismissUpdateButton"_s};
        QTest::newRow("available, the built-in key unusable")
            << int(Phase::Available) << false << true << false << page << 0.0 << u"Moxel v2.0 available!"_s
            << QStringList{u"updatePageLink"_s, u"dismissUpdateButton"_s};
        QTest::newRow("available, dismissed")
            << int(Phase::Available) << true << true << true << page << 0.0 << QString() << QStringList();
        QTest::newRow("downloading 0") << int(Phase::Downloading) << false << true << true << page << 0.0
                                       << u"Downloading update... 0%"_s << QStringList();
        QTest::newRow("downloading 0.999 shows 99") << int(Phase::Downloading) << false << true << true << page << 0.999
                                                    << u"Downloading update... 99%"_s << QStringList();
        QTest::newRow("downloading, dismissed")
            << int(Phase::Downloading) << true << true << true << page << 0.5 << QString() << QStringList();
        QTest::newRow("ready to install") << int(Phase::ReadyToInstall) << false << true << true << page << 0.0
                                          << u"v2.0 ready to restart!"_s << QStringList{u"restartButton"_s};
        QTest::newRow("failed with a known release")
            << int(Phase::Failed) << false << true << true << page << 0.0 << u"Update failed."_s
            << QStringList{u"updatePageLink"_s, u"dismissUpdateButton"_s};
        QTest::newRow("failed without a known release")
            << int(Phase::Failed) << false << true << true << QString() << 0.0 << u"Update failed."_s
            << QStringList{u"dismissUpdateButton"_s};
    }

    void updateBanner()
    {
        QFETCH(int, phase);
        QFETCH(bool, dismissed);
        QFETCH(bool, downloadURL);
        QFETCH(bool, keyUsable);
        QFETCH(QString, knownRelease);
        QFETCH(double, progress);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        PopoverHarness &popover = *m_popover;
        UpdateBannerState *state = popover.updateState();
        state->setReleaseVersion(u"2.0"_s);
        state->setReleasePageURL(u"https://example.org/moxel/2.0"_s);
        state->setReleaseHasDownloadURL(downloadURL);
        state->setUpdateKeyUsable(keyUsable);
        state->setAvailableUpdatePageURL(knownRelease);
        state->setProgress(progress);
        state->setDismissed(dismissed);
        state->setPhase(Phase(phase));
        popover.settle();

        QCOMPARE(popover.isShown(u"updateBanner"_s), !message.isEmpty());
        if (message.isEmpty())
            return;
        QCOMPARE(popover.text(u"updateBannerMessage"_s), message);
        const QStringList all{u"updateButton"_s, u"updatePageLink"_s, u"restartButton"_s, u"dismissUpdateButton"_s};
        for (const QString &button : all)
            QVERIFY2(popover.isShown(button) == buttons.contains(button), qPrintable(button));
        QCOMPARE(popover.isShown(u"updateProgress"_s), Phase(phase) == Phase::Downloading);

        if (buttons.contains(u"updatePageLink"_s)) {
            popover.click(u"updatePageLink"_s);
            QCOMPARE(popover.fixture.opener.opened, QList<QUrl>{QUrl(u"https://example.org/moxel/2.0"_s)});
        }
        if (buttons.contains(u"dismissUpdateButton"_s)) {
            popover.click(u"dismissUpdateButton"_s);
            QVERIFY(!popover.isShown(u"updateBanner"_s));
        }
    }

private:
    std::unique_ptr<PopoverHarness> m_popover;
};

QTEST_MAIN(PopoverSearchTest)
#include "tst_popoversearch.moc"
