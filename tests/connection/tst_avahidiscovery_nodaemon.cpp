// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Avahi backend on a system without an Avahi daemon, run through
// run-with-avahi.sh twice: with --no-daemon (a private system bus on which
// nothing owns Avahi's name) and with --no-bus (no system bus at all, as in
// CI). Either way the user gets the failure message, and nothing crashes.

#include "TestWait.h"
#include "connection/discovery/AvahiDiscoveryBackend.h"
#include "connection/discovery/BonjourDiscovery.h"
#include "model/L10n.h"

#include <QFileInfo>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

class TestAvahiDiscoveryNoDaemon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QByteArray setup = qgetenv("MOXEL_AVAHI_SETUP");
        QVERIFY2(qgetenv("MOXEL_AVAHI_NAMESPACE") == "1" && (setup == "no-daemon" || setup == "no-bus"),
                 "run this test through tests/connection/run-with-avahi.sh --no-daemon or --no-bus");
        // The setup is what it claims: a bus socket exactly when asked for.
        QCOMPARE(QFileInfo::exists(u"/run/dbus/system_bus_socket"_s), setup == "no-daemon");
    }

    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void searchFailsWithTheMessage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");

        QTest::newRow("in English") << "en" << u"Couldn't search the local network. Enter the URL manually."_s;
        QTest::newRow("in Portuguese") << "pt"
                                       << u"Não foi possível buscar na rede local. Informe a URL manualmente."_s;
    }

    void searchFailsWithTheMessage()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        L10n::setForcedLanguage(language);

        BonjourDiscovery discovery(std::make_unique<AvahiDiscoveryBackend>());
        discovery.startBrowsing();
        QTRY_COMPARE(discovery.errorMessage(), message);
        QVERIFY(!discovery.isSearching());
        QVERIFY(discovery.discoveredServers().isEmpty());

        // The failed search holds until stopped; then a new start tries again.
        discovery.startBrowsing();
        QCOMPARE(discovery.errorMessage(), message);
        discovery.stopBrowsing();
        QCOMPARE(discovery.errorMessage(), message);
        discovery.startBrowsing();
        QTRY_COMPARE(discovery.errorMessage(), message);
        QVERIFY(!discovery.isSearching());
    }

    void theSharedInstanceReportsItToo()
    {
        L10n::setForcedLanguage(u"en"_s);
        BonjourDiscovery *discovery = BonjourDiscovery::shared();
        discovery->startBrowsing();
        QTRY_COMPARE(discovery->errorMessage(), u"Couldn't search the local network. Enter the URL manually."_s);
        discovery->stopBrowsing();
    }
};

QTEST_GUILESS_MAIN(TestAvahiDiscoveryNoDaemon)
#include "tst_avahidiscovery_nodaemon.moc"
