// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/AppUpdateStatus.h"
#include "update/UpdateChecker.h"

#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString base = u"https://updates.example.test/moxel/"_s;

// JSON written with single quotes, to read more easily here.
QByteArray j(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

QByteArray feed(const QByteArray &fields)
{
    return "{" + fields + "}";
}

const QByteArray good = j("'schema': 1, 'app': 'moxel', 'version': '1.4.2'");
const QByteArray asset =
    j("{'name': 'Moxel.zip', 'platform': 'linux-x86_64', 'url': 'https://updates.example.test/moxel/1.4.2/Moxel.zip', "
      "'size': 1234, 'sha256': 'AB12', 'signature': 'c2ln'}");

} // namespace

class TestUpdateChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Which feeds give a release, and its version.
    void parseAccepts_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("version"); // empty: no release

        QTest::newRow("the plain feed") << feed(good) << u"1.4.2"_s;
        QTest::newRow("schema 1.0 is a whole 1") << feed(j("'schema': 1.0, 'app': 'moxel', 'version': '1'")) << u"1"_s;
        QTest::newRow("schema true is no number") << feed(j("'schema': true, 'app': 'moxel', 'version': '1'")) << "";
        QTest::newRow("schema as text") << feed(j("'schema': '1', 'app': 'moxel', 'version': '1'")) << "";
        QTest::newRow("schema 1.5") << feed(j("'schema': 1.5, 'app': 'moxel', 'version': '1'")) << "";
        QTest::newRow("schema 2") << feed(j("'schema': 2, 'app': 'moxel', 'version': '1'")) << "";
        QTest::newRow("schema missing") << feed(j("'app': 'moxel', 'version': '1'")) << "";
        QTest::newRow("app in other letter case") << feed(j("'schema': 1, 'app': 'Moxel', 'version': '1'")) << "";
        QTest::newRow("app missing") << feed(j("'schema': 1, 'version': '1'")) << "";
        QTest::newRow("version trimmed of spaces and v")
            << feed(j("'schema': 1, 'app': 'moxel', 'version': ' \\t v2.0.1  '")) << u"2.0.1"_s;
        QTest::newRow("a line break is not trimmed")
            << feed(j("'schema': 1, 'app': 'moxel', 'version': '2.0.1\\n'")) << "";
        QTest::newRow("a pre-release suffix is no version")
            << feed(j("'schema': 1, 'app': 'moxel', 'version': '2.0.1-beta'")) << "";
        QTest::newRow("a word is no version") << feed(j("'schema': 1, 'app': 'moxel', 'version': 'beta'")) << "";
        QTest::newRow("version as number") << feed(j("'schema': 1, 'app': 'moxel', 'version': 2")) << "";
        QTest::newRow("an array at the top") << QByteArray("[1]") << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << "";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void parseAccepts()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, version);
        const std::optional<ReleaseInfo> release = UpdateChecker::parseRelease(data, base);
        QCOMPARE(release.has_value(), !version.isEmpty());
        if (release) {
            QCOMPARE(release->version, version);
            QCOMPARE(release->assetName, u"Moxel.zip"_s);
        }
    }

    void pageAndNotes()
    {
        auto release = UpdateChecker::parseRelease(
            feed(good + j(", 'page_url': 'https://updates.example.test/moxel/1.4.2/', 'notes': 'Fixes'")), base);
        QCOMPARE(release->url, u"https://updates.example.test/moxel/1.4.2/"_s);
        QCOMPARE(release->body, u"Fixes"_s);
        release = UpdateChecker::parseRelease(feed(good + j(", 'page_url': 'https://elsewhere.test/moxel/'")), base);
        QCOMPARE(release->url, base);
        release =
            UpdateChecker::parseRelease(feed(good + j(", 'page_url': 'HTTPS://updates.example.test/moxel/'")), base);
        QCOMPARE(release->url, base);
        release = UpdateChecker::parseRelease(feed(good + j(", 'notes': 5")), base);
        QCOMPARE(release->body, QString());
    }

    void assetChoice()
    {
        auto release = UpdateChecker::parseRelease(feed(good + ", \"assets\": [" + asset + "]"), base);
        QCOMPARE(release->downloadURL, u"https://updates.example.test/moxel/1.4.2/Moxel.zip"_s);
        QCOMPARE(release->assetSize, 1234);
        QCOMPARE(release->sha256, u"AB12"_s); // as published; its form is checked before download
        QCOMPARE(release->signature, u"c2ln"_s);

        // One element that is not an object: no asset, even beside a good one.
        release = UpdateChecker::parseRelease(feed(good + ", \"assets\": [" + asset + ", 5]"), base);
        QVERIFY(release);
        QCOMPARE(release->downloadURL, std::nullopt);
        QCOMPARE(release->assetSize, std::nullopt);

        // The first matching asset wins; others are skipped.
        const QByteArray mac =
            j("{'name': 'Moxel.zip', 'platform': 'macos-universal', 'url': 'https://x/a', 'size': 1}");
        const QByteArray second = j("{'name': 'Moxel.zip', 'platform': 'linux-x86_64', 'size': 99}");
        release =
            UpdateChecker::parseRelease(feed(good + ", \"assets\": [" + mac + "," + asset + "," + second + "]"), base);
        QCOMPARE(release->assetSize, 1234);

        // A size of 1.5 or in text is no size.
        release = UpdateChecker::parseRelease(
            feed(good + j(", 'assets': [{'name': 'Moxel.zip', 'platform': 'linux-x86_64', 'size': 1.5}]")), base);
        QCOMPARE(release->assetSize, std::nullopt);
        release = UpdateChecker::parseRelease(
            feed(good + j(", 'assets': [{'name': 'Moxel.zip', 'platform': 'linux-x86_64', 'size': '12'}]")), base);
        QCOMPARE(release->assetSize, std::nullopt);
        // An address that does not parse is none.
        release = UpdateChecker::parseRelease(
            feed(good + j(", 'assets': [{'name': 'Moxel.zip', 'platform': 'linux-x86_64', 'url': 'ht tp://a b'}]")),
            base);
        QCOMPARE(release->downloadURL, std::nullopt);
        // No asset at all still gives the release.
        release = UpdateChecker::parseRelease(feed(good + j(", 'assets': {}")), base);
        QVERIFY(release);
        QCOMPARE(release->downloadURL, std::nullopt);
    }

    void versionOrder_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("newer");
        QTest::newRow("1.2 is not newer than 1.2.0") << u"1.2"_s << u"1.2.0"_s << false;
        QTest::newRow("1.2.0 is not newer than 1.2") << u"1.2.0"_s << u"1.2"_s << false;
        QTest::newRow("1.10 is newer than 1.9") << u"1.10"_s << u"1.9"_s << true;
        QTest::newRow("2 is newer than 1.99.99") << u"2"_s << u"1.99.99"_s << true;
        QTest::newRow("nothing is newer than dev") << u"1.2.3"_s << u"dev"_s << false;
        QTest::newRow("V1.3 is newer than v1.2") << u"V1.3"_s << u"v1.2"_s << true;
        QTest::newRow("1..3 is newer than 1.2") << u"1..3"_s << u"1.2"_s << true;
        QTest::newRow("equal is not newer") << u"1.4.2"_s << u"1.4.2"_s << false;
        QTest::newRow("older is not newer") << u"1.4.1"_s << u"1.4.2"_s << false;
        QTest::newRow("an unreadable candidate counts as zeros") << u"beta"_s << u"0.0.1"_s << false;
        QTest::newRow("a signed piece") << u"1.+3"_s << u"1.2"_s << true;
        QTest::newRow("a piece beyond 64 bits is unreadable") << u"99999999999999999999"_s << u"1"_s << false;
    }
    void versionOrder()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, installed);
        QFETCH(bool, newer);
        QCOMPARE(UpdateChecker::isNewer(candidate, installed), newer);
    }

    void statusEquality()
    {
        QCOMPARE(AppUpdateStatus::downloading(0.5, 5, 10), AppUpdateStatus::downloading(0.5, 5, 10));
        QVERIFY(AppUpdateStatus::downloading(0.5, 5, 10) != AppUpdateStatus::downloading(0.5, 6, 10));
        const AppUpdateStatus nan = AppUpdateStatus::downloading(std::nan(""), 0, 0);
        QVERIFY(!(nan == nan));
        QCOMPARE(AppUpdateStatus::failed(u"a"_s), AppUpdateStatus::failed(u"a"_s));
        QVERIFY(AppUpdateStatus::failed(u"a"_s) != AppUpdateStatus::idle());
        ReleaseInfo release;
        release.version = u"1.0.0"_s;
        QVERIFY(AppUpdateStatus::available(release) != AppUpdateStatus::available(ReleaseInfo()));
        QCOMPARE(AppUpdateStatus::readyToInstall(release, u"/a"_s), AppUpdateStatus::readyToInstall(release, u"/a"_s));
    }
};

QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
