// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The spotlight's rows follow the search text, changing only where the list
// differs, over a synthetic home of a few hundred entities.

#include "StoreFixture.h"
#include "SyntheticHome.h"
#include "model/L10n.h"
#include "ui/kit/L10nBinding.h"
#include "ui/popover/SpotlightEngine.h"
#include "ui/popover/SpotlightSearch.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks that the spotlight's list model keeps in step with the search text and the language, and
// that its sole action runs only through runSoleAction(). Each test gets its own synced store from
// init(), attaches a SpotlightSearch to it and types through the store's view. The model is read
// right after each change, with no event loop in between, so its updates have to be synchronous.
// English is the language between tests, restored by cleanup().
class SpotlightSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void init()
    {
        m_fixture = std::make_unique<StoreFixture>();
        const SyntheticHome::Installation home = SyntheticHome::generate(600);
        m_fixture->startSynced(QJsonDocument::fromJson(home.statesJson).array(),
                               QJsonDocument::fromJson(home.areasJson).array());
    }

    void cleanup()
    {
        // The test's own SpotlightSearch is gone by now, as it is a local, so the store it used
        // can be destroyed.
        m_fixture.reset();
        L10n::setForcedLanguage(u"en"_s);
        L10nBinding::instance()->refresh();
    }

    void rowsFollowTheText()
    {
        HomeAssistantStore &store = *m_fixture->store;
        SpotlightSearch spotlight;
        // Checks the model's signals and indexes against Qt's rules at each change and reports a
        // breach as a test failure.
        QAbstractItemModelTester tester(&spotlight, QAbstractItemModelTester::FailureReportingMode::QtTest);
        spotlight.setStore(&store);
        // The steps add letters, erase them and clear the text, and move between scene searches,
        // level searches and the turn-off phrase, so that old and new lists differ in many ways.
        const QStringList typed{
            u"l"_s,        u"li"_s,           u"liv"_s,   u"l"_s,    u""_s,    u"living 5"_s,     u"living 50"_s,
            u"living 5"_s, u"turn off all"_s, u"o 100"_s, u"o 10"_s, u"o 1"_s, u"kitchen lamp"_s, u"zz"_s};
        for (const QString &text : typed) {
            store.view()->setSearchQuery(text);
            // Worked out afresh from the same store, so a row wrongly kept from the previous text
            // shows up as a difference.
            const QList<SpotlightAction> expected =
                SpotlightEngine::actions(text, store.devices(), store.rooms(), store.scenes());
            QCOMPARE(spotlight.actions(), expected);
            QCOMPARE(spotlight.count(), expected.size());
            for (int row = 0; row < expected.size(); ++row)
                QCOMPARE(spotlight.index(row).data(SpotlightSearch::TitleRole).toString(), expected.at(row).title());
        }
    }

    // The next letter narrows the list: rows only leave it.
    void narrowingOnlyRemovesRows()
    {
        HomeAssistantStore &store = *m_fixture->store;
        SpotlightSearch spotlight;
        spotlight.setStore(&store);
        store.view()->setSearchQuery(u"l"_s);
        const int before = spotlight.count();
        QVERIFY(before > 10);
        // The spies start after the first query, so they count only what the added letter causes.
        QSignalSpy inserted(&spotlight, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(&spotlight, &QAbstractItemModel::modelReset);
        store.view()->setSearchQuery(u"li"_s);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(resets.count(), 0);
        QVERIFY(spotlight.count() < before);
    }

    // Titles follow the language; the rows stay.
    void titlesFollowTheLanguage()
    {
        HomeAssistantStore &store = *m_fixture->store;
        SpotlightSearch spotlight;
        spotlight.setStore(&store);
        store.view()->setSearchQuery(u"turn off all"_s);
        QCOMPARE(spotlight.index(0).data(SpotlightSearch::TitleRole).toString(), u"Turn off all lights"_s);
        QSignalSpy changed(&spotlight, &QAbstractItemModel::dataChanged);
        L10n::setForcedLanguage(u"pt-BR"_s);
        L10nBinding::instance()->refresh();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(spotlight.index(0).data(SpotlightSearch::TitleRole).toString(), u"Apagar todas as lâmpadas"_s);
    }

    // Return runs the one action the text lists. The item model's own
    // submit(), which views and proxy models call to commit edits, is not
    // Return: it runs nothing and leaves the search as it was.
    void onlyReturnRunsTheSoleAction()
    {
        HomeAssistantStore &store = *m_fixture->store;
        SpotlightSearch spotlight;
        spotlight.setStore(&store);
        store.view()->setSearchVisible(true);
        store.view()->setSearchQuery(u"turn off all"_s);
        QCOMPARE(spotlight.count(), 1);

        // Called through the base class, as a view would do it; submit() there returns true by
        // default, which says nothing about an action being run.
        QAbstractItemModel &model = spotlight;
        QVERIFY(model.submit());
        QCOMPARE(store.view()->searchQuery(), u"turn off all"_s);
        QVERIFY(store.view()->isSearchVisible());
        QCOMPARE(spotlight.count(), 1);

        // A successful run also clears the text and closes the search, which the checks after it
        // confirm.
        QVERIFY(spotlight.runSoleAction());
        QCOMPARE(store.view()->searchQuery(), QString());
        QVERIFY(!store.view()->isSearchVisible());
    }

private:
    // Held by pointer so that init() can build a new one and cleanup() destroy it around each
    // test.
    std::unique_ptr<StoreFixture> m_fixture;
};

QTEST_MAIN(SpotlightSearchTest)
#include "tst_spotlightsearch.moc"
