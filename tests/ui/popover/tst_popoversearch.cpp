// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search field's commands and the update banner, on the real store in
// demo mode (the sample home).

#include "InAppUpdateDriver.h"
#include "PopoverHarness.h"
#include "store/update/InAppUpdate.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTextLayout>
#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = AppUpdateStatus::Kind;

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

    // The update banner mirrors the store's in-app update, brought to each
    // status by its own operations.
    void updateBanner_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<bool>("downloadURL");
        QTest::addColumn<bool>("keys"); // the build carries the update keys
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("message"); // empty: no banner
        QTest::addColumn<QStringList>("buttons");

        QTest::newRow("idle") << int(Kind::Idle) << false << true << true << 0.0 << QString() << QStringList();
        QTest::newRow("checking") << int(Kind::Checking) << false << true << true << 0.0 << QString() << QStringList();
        QTest::newRow("up to date") << int(Kind::UpToDate) << false << true << true << 0.0 << QString()
                                    << QStringList();
        QTest::newRow("installing") << int(Kind::Installing) << false << true << true << 0.0 << QString()
                                    << QStringList();
        QTest::newRow("available, verifiable")
            << int(Kind::Available) << false << true << true << 0.0 << u"Moxel v2.0.0 available!"_s
            << QStringList{u"updateButton"_s, u"updatePageLink"_s, u"dismissUpdateButton"_s};
        QTest::newRow("available without a download")
            << int(Kind::Available) << false << false << true << 0.0 << u"Moxel v2.0.0 available!"_s
            << QStringList{u"updatePageLink"_s, u"dismissUpdateButton"_s};
        QTest::newRow("available, a build without the update keys")
            << int(Kind::Available) << false << true << false << 0.0 << u"Moxel v2.0.0 available!"_s
            << QStringList{u"updatePageLink"_s, u"dismissUpdateButton"_s};
        QTest::newRow("available, dismissed")
            << int(Kind::Available) << true << true << true << 0.0 << QString() << QStringList();
        QTest::newRow("downloading 0") << int(Kind::Downloading) << false << true << true << 0.0
                                       << u"Downloading update... 0%"_s << QStringList();
        QTest::newRow("downloading 0.999 shows 99") << int(Kind::Downloading) << false << true << true << 0.999
                                                    << u"Downloading update... 99%"_s << QStringList();
        QTest::newRow("downloading, dismissed")
            << int(Kind::Downloading) << true << true << true << 0.5 << QString() << QStringList();
        QTest::newRow("ready to install") << int(Kind::ReadyToInstall) << false << true << true << 0.0
                                          << u"v2.0.0 ready to restart!"_s << QStringList{u"restartButton"_s};
        QTest::newRow("failed") << int(Kind::Failed) << false << true << true << 0.0 << u"Update failed."_s
                                << QStringList{u"updatePageLink"_s, u"dismissUpdateButton"_s};
        QTest::newRow("failed, dismissed")
            << int(Kind::Failed) << true << true << true << 0.0 << QString() << QStringList();
    }

    void updateBanner()
    {
        QFETCH(int, kind);
        QFETCH(bool, dismissed);
        QFETCH(bool, downloadURL);
        QFETCH(bool, keys);
        QFETCH(double, progress);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        PopoverHarness &popover = *m_popover;
        InAppUpdate &update = *popover.store().inAppUpdate();
        const std::unique_ptr<AppUpdater> updater = InAppUpdateDriver::updater(keys);
        update.setUpdater(updater.get());
        const ReleaseInfo release = InAppUpdateDriver::release(u"2.0.0"_s, downloadURL);
        InAppUpdateDriver::reach(update, Kind(kind), release, progress);
        if (dismissed)
            update.dismissUpdateBanner();
        popover.settle();

        QCOMPARE(popover.isShown(u"updateBanner"_s), !message.isEmpty());
        if (message.isEmpty())
            return;
        QCOMPARE(popover.text(u"updateBannerMessage"_s), message);
        const QStringList all{u"updateButton"_s, u"updatePageLink"_s, u"restartButton"_s, u"dismissUpdateButton"_s};
        for (const QString &button : all)
            QVERIFY2(popover.isShown(button) == buttons.contains(button), qPrintable(button));
        QCOMPARE(popover.isShown(u"updateProgress"_s), Kind(kind) == Kind::Downloading);

        if (buttons.contains(u"updatePageLink"_s)) {
            popover.click(u"updatePageLink"_s);
            QCOMPARE(popover.fixture.opener.opened, QList<QUrl>{QUrl(release.url)});
        }
        if (buttons.contains(u"dismissUpdateButton"_s)) {
            popover.click(u"dismissUpdateButton"_s);
            QVERIFY(update.isDismissedUpdateBanner());
            QVERIFY(!popover.isShown(u"updateBanner"_s));
        }
        update.setUpdater(nullptr);
    }

    // The buttons are the store's operations on the real updater: this
    // release carries no signature, so the download is refused before a
    // byte moves; this test program runs from no bundle, so the restart is
    // refused. Either way the failure banner follows.
    void theBannersButtonsDriveTheStore_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("button");
        QTest::newRow("Update") << int(Kind::Available) << u"updateButton"_s;
        QTest::newRow("Restart Now") << int(Kind::ReadyToInstall) << u"restartButton"_s;
    }

    void theBannersButtonsDriveTheStore()
    {
        QFETCH(int, kind);
        QFETCH(QString, button);
        PopoverHarness &popover = *m_popover;
        InAppUpdate &update = *popover.store().inAppUpdate();
        const std::unique_ptr<AppUpdater> updater = InAppUpdateDriver::updater(true);
        update.setUpdater(updater.get());
        InAppUpdateDriver::reach(update, Kind(kind), InAppUpdateDriver::release(u"2.0.0"_s));
        popover.settle();
        popover.click(button);
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind == Kind::Failed; }, TestWait::ms()));
        popover.settle();
        QCOMPARE(popover.text(u"updateBannerMessage"_s), u"Update failed."_s);
        QCOMPARE(popover.store().view()->toast()->text, update.status().message);
        update.setUpdater(nullptr);
    }

    // A download started anywhere (here as the settings window starts it)
    // brings a dismissed banner back.
    void aDownloadShowsTheDismissedBannerAgain()
    {
        PopoverHarness &popover = *m_popover;
        InAppUpdate &update = *popover.store().inAppUpdate();
        InAppUpdateDriver::reach(update, Kind::Available, InAppUpdateDriver::release(u"2.0.0"_s));
        popover.settle();
        popover.click(u"dismissUpdateButton"_s);
        QVERIFY(!popover.isShown(u"updateBanner"_s));
        update.startInAppUpdate([](const ReleaseInfo &, AppUpdater::ProgressHandler, AppUpdater::Completion) {});
        popover.settle();
        QVERIFY(popover.isShown(u"updateBanner"_s));
        QCOMPARE(popover.text(u"updateBannerMessage"_s), u"Downloading update... 0%"_s);
    }

private:
    std::unique_ptr<PopoverHarness> m_popover;
};

QTEST_MAIN(PopoverSearchTest)
#include "tst_popoversearch.moc"
