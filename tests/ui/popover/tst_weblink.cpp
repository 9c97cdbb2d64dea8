// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/WebLink.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestWebLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        QTest::newRow("http with a port") << u"http://homeassistant.local:8123"_s << true;
        QTest::newRow("https with a path and query") << u"https://example.org/release?id=4"_s << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://example.org"_s << true;
        QTest::newRow("IPv6 host") << u"http://[::1]:8123/"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("a custom scheme") << u"steam://run/1"_s << false;
        QTest::newRow("no host") << u"http:///config/entities"_s << false;
        QTest::newRow("relative") << u"/config/entities"_s << false;
        QTest::newRow("a bare host name") << u"homeassistant.local"_s << false;
        QTest::newRow("credentials in the address") << u"https://user:secret@example.org"_s << false;
        QTest::newRow("a space in the host") << u"http://home assistant/"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void openable()
    {
        QFETCH(QString, text);
        QFETCH(bool, opens);
        const std::optional<QUrl> url = WebLink::openable(text);
        QCOMPARE(url.has_value(), opens);
        if (url)
            QVERIFY(url->scheme() == u"http"_s || url->scheme() == u"https"_s);
    }

    void entitiesPage_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<std::optional<QUrl>>("expected");
        QTest::newRow("stored server address")
            << u"http://homeassistant.local:8123"_s
            << std::optional(QUrl(u"http://homeassistant.local:8123/config/entities"_s));
        QTest::newRow("server under a path")
            << u"https://example.org/ha"_s << std::optional(QUrl(u"https://example.org/ha/config/entities"_s));
        QTest::newRow("no server address") << QString() << std::optional<QUrl>();
        QTest::newRow("not a web server") << u"ftp://example.org"_s << std::optional<QUrl>();
    }

    void entitiesPage()
    {
        QFETCH(QString, server);
        QFETCH(std::optional<QUrl>, expected);
        QCOMPARE(WebLink::entitiesPage(server), expected);
    }
};

QTEST_GUILESS_MAIN(TestWebLink)
#include "tst_weblink.moc"
