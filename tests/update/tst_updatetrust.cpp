// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReleaseFeed.h"
#include "SigningKey.h"
#include "model/L10n.h"
#include "update/AppUpdater.h"
#include "update/UpdateTrust.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString digest = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"_s;

UpdateSettings settingsWith(const SigningKey &feedKey)
{
    UpdateSettings settings;
    settings.baseURL = u"https://updates.example.test/moxel/"_s;
    settings.feedKeyBase64 = feedKey.publicKeyBase64();
    return settings;
}

ReleaseInfo signedRelease(const SigningKey &key, const QString &version = u"1.5.0"_s, qint64 size = 4096)
{
    ReleaseInfo release;
    release.version = version;
    release.url = u"https://updates.example.test/moxel/"_s;
    release.downloadURL = u"https://updates.example.test/moxel/1.5.0/Moxel.zip"_s;
    release.assetSize = size;
    release.sha256 = digest;
    release.assetName = u"Moxel.zip"_s;
    release.signature = ReleaseFeed::sign(key, version, digest, size);
    return release;
}

AppUpdaterError signatureError()
{
    return AppUpdaterError::downloadFailed(u"Missing or invalid update signature."_s);
}

} // namespace

class TestUpdateTrust : public QObject
{
    Q_OBJECT

    SigningKey m_key = SigningKey::generate();

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void messageGoldenBytes()
    {
        const UpdateResult<QByteArray> message =
            UpdateTrust::message(u"moxel"_s, u"1.4.2"_s, u"Moxel.zip"_s, digest, 1048576);
        QVERIFY(message.ok());
        QCOMPARE(message.value(),
                 QByteArray("moxel-update v1\nmoxel\n1.4.2\nMoxel.zip\n" + digest.toLatin1() + "\n1048576\n"));
    }

    // Each field out of its form refuses the message.
    void messageFieldForms_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("sha256");
        QTest::addColumn<std::optional<qint64>>("size");
        QTest::addColumn<bool>("ok");
        const std::optional<QString> d = digest;
        const std::optional<qint64> s = 10;
        QTest::newRow("all in form") << u"moxel"_s << u"1.2.3"_s << u"Moxel.zip"_s << d << s << true;
        QTest::newRow("app in capitals") << u"Moxel"_s << u"1.2.3"_s << u"Moxel.zip"_s << d << s << false;
        QTest::newRow("app empty") << QString() << u"1.2.3"_s << u"Moxel.zip"_s << d << s << false;
        QTest::newRow("app with a line feed") << u"moxel\nx"_s << u"1.2.3"_s << u"Moxel.zip"_s << d << s << false;
        QTest::newRow("version of two parts") << u"moxel"_s << u"1.2"_s << u"Moxel.zip"_s << d << s << false;
        QTest::newRow("version with a v") << u"moxel"_s << u"v1.2.3"_s << u"Moxel.zip"_s << d << s << false;
        QTest::newRow("version with Arabic-Indic digits")
            << u"moxel"_s << u"1.2.\u0663"_s << u"Moxel.zip"_s << d << s << false;
        QTest::newRow("name with a slash") << u"moxel"_s << u"1.2.3"_s << u"a/Moxel.zip"_s << d << s << false;
        QTest::newRow("digest in upper case")
            << u"moxel"_s << u"1.2.3"_s << u"Moxel.zip"_s << std::optional<QString>(digest.toUpper()) << s << false;
        QTest::newRow("digest too short")
            << u"moxel"_s << u"1.2.3"_s << u"Moxel.zip"_s << std::optional<QString>(digest.left(63)) << s << false;
        QTest::newRow("no digest") << u"moxel"_s << u"1.2.3"_s << u"Moxel.zip"_s << std::optional<QString>() << s
                                   << false;
        QTest::newRow("size 0") << u"moxel"_s << u"1.2.3"_s << u"Moxel.zip"_s << d << std::optional<qint64>(0) << false;
        QTest::newRow("no size") << u"moxel"_s << u"1.2.3"_s << u"Moxel.zip"_s << d << std::optional<qint64>() << false;
    }
    void messageFieldForms()
    {
        QFETCH(QString, app);
        QFETCH(QString, version);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, sha256);
        QFETCH(std::optional<qint64>, size);
        QFETCH(bool, ok);
        const UpdateResult<QByteArray> message = UpdateTrust::message(app, version, name, sha256, size);
        QCOMPARE(message.ok(), ok);
        if (!ok)
            QCOMPARE(message.error(), signatureError());
    }

    // A signature holds for exactly the release it was made for: changing
    // any signed field afterwards breaks it.
    void eachSignedFieldMutated_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("version") << 0;
        QTest::newRow("digest") << 1;
        QTest::newRow("size") << 2;
        QTest::newRow("signature byte") << 3;
    }
    void eachSignedFieldMutated()
    {
        QFETCH(int, field);
        const UpdateSettings settings = settingsWith(m_key);
        ReleaseInfo release = signedRelease(m_key);
        QVERIFY(AppUpdater::validateBeforeDownload(release, u"1.4.0"_s, settings).ok());
        switch (field) {
        case 0:
            release.version = u"1.5.1"_s;
            break;
        case 1:
            release.sha256 = QString(digest).replace(0, 1, u"f"_s);
            break;
        case 2:
            release.assetSize = 4097;
            break;
        case 3: {
            QByteArray bytes = QByteArray::fromBase64(release.signature->toLatin1());
            bytes[10] = char(bytes[10] ^ 1);
            release.signature = QString::fromLatin1(bytes.toBase64());
            break;
        }
        }
        const auto result = AppUpdater::validateBeforeDownload(release, u"1.4.0"_s, settings);
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), signatureError());
    }

    void preDownloadChecks_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<AppUpdaterError>("error"); // Kind::System with empty detail: passes
        using K = AppUpdaterError::Kind;
        const AppUpdaterError passes{K::System, {}};
        const AppUpdaterError noURL = AppUpdaterError::of(K::NoDownloadURL);
        QTest::newRow("a trusted newer release passes") << 0 << u"1.4.0"_s << passes;
        QTest::newRow("no feed key in the build") << 1 << u"1.4.0"_s << signatureError();
        QTest::newRow("the same version is not newer") << 0 << u"1.5.0"_s << AppUpdaterError::of(K::NotNewer);
        QTest::newRow("an older installed dev build takes any release") << 0 << u"dev"_s << passes;
        QTest::newRow("another archive name") << 2 << u"1.4.0"_s << noURL;
        QTest::newRow("no download address") << 3 << u"1.4.0"_s << noURL;
        QTest::newRow("size 0") << 4 << u"1.4.0"_s << noURL;
        QTest::newRow("negative size") << 5 << u"1.4.0"_s << noURL;
        QTest::newRow("size over 200 MiB") << 6 << u"1.4.0"_s << noURL;
        QTest::newRow("size of exactly 200 MiB passes") << 7 << u"1.4.0"_s << passes;
        QTest::newRow("an address on another host") << 8 << u"1.4.0"_s << AppUpdaterError::of(K::UntrustedDownloadURL);
        QTest::newRow("no signature") << 9 << u"1.4.0"_s << signatureError();
        QTest::newRow("a signature of 1,025 bytes") << 10 << u"1.4.0"_s << signatureError();
        QTest::newRow("spaces and line breaks around the signature") << 11 << u"1.4.0"_s << passes;
        QTest::newRow("a line break inside the signature") << 12 << u"1.4.0"_s << signatureError();
        QTest::newRow("a signature of 63 bytes") << 13 << u"1.4.0"_s << signatureError();
        QTest::newRow("a 31-byte key given") << 14 << u"1.4.0"_s << signatureError();
        QTest::newRow("a 33-byte key given") << 15 << u"1.4.0"_s << signatureError();
        QTest::newRow("another key given") << 16 << u"1.4.0"_s << signatureError();
        QTest::newRow("a digest in upper case") << 17 << u"1.4.0"_s << signatureError();
        QTest::newRow("a version of two parts (offered, never downloaded)") << 18 << u"1.4"_s << signatureError();
        QTest::newRow("a size line signed with a leading zero") << 19 << u"1.4.0"_s << signatureError();
        QTest::newRow("the feed key in loose Base64") << 20 << u"1.4.0"_s << signatureError();
    }
    void preDownloadChecks()
    {
        QFETCH(int, change);
        QFETCH(QString, installed);
        QFETCH(AppUpdaterError, error);
        UpdateSettings settings = settingsWith(m_key);
        const qint64 size = change == 7 ? 209'715'200 : 4096;
        ReleaseInfo release = signedRelease(m_key, change == 18 ? u"1.5"_s : u"1.5.0"_s, size);
        std::optional<QByteArray> key;
        switch (change) {
        case 1:
            settings.feedKeyBase64.clear();
            break;
        case 2:
            release.assetName = u"Moxel.tar"_s;
            break;
        case 3:
            release.downloadURL.reset();
            break;
        case 4:
            release.assetSize = 0;
            break;
        case 5:
            release.assetSize = -1;
            break;
        case 6:
            release.assetSize = 209'715'201;
            break;
        case 8:
            release.downloadURL = u"https://evil.test/moxel/1.5.0/Moxel.zip"_s;
            break;
        case 9:
            release.signature.reset();
            break;
        case 10:
            release.signature = QString(1025, u'A');
            break;
        case 11:
            release.signature = u" \n"_s + *release.signature + u"\r\n "_s;
            break;
        case 12:
            release.signature = release.signature->left(20) + u"\n"_s + release.signature->mid(20);
            break;
        case 13:
            release.signature = QString::fromLatin1(QByteArray(63, 'x').toBase64());
            break;
        case 14:
            key = m_key.publicKey().left(31);
            break;
        case 15:
            key = m_key.publicKey() + 'x';
            break;
        case 16:
            key = SigningKey::generate().publicKey();
            break;
        case 17:
            release.sha256 = digest.toUpper();
            break;
        case 19: {
            const QByteArray message = "moxel-update v1\nmoxel\n1.5.0\nMoxel.zip\n" + digest.toLatin1() + "\n04096\n";
            release.signature = QString::fromLatin1(m_key.sign(message).toBase64());
            break;
        }
        case 20:
            settings.feedKeyBase64 = u" "_s + settings.feedKeyBase64;
            break;
        default:
            break;
        }
        const auto result = AppUpdater::validateBeforeDownload(release, installed, settings, key);
        if (error.kind == AppUpdaterError::Kind::System) {
            QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().description()));
            QCOMPARE(result.value().url, *release.downloadURL);
            QCOMPARE(result.value().size, size);
        } else {
            QVERIFY(!result.ok());
            QCOMPARE(result.error(), error);
        }
    }

    // The address rule reads the feed's own characters; a parser would have
    // lower-cased the host or decoded the dots first.
    void allowRuleOnRawText_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        const QString p = u"https://updates.example.test/moxel/"_s;
        QTest::newRow("an archive below the feed") << p + u"1.5.0/Moxel.zip"_s << true;
        QTest::newRow("the prefix itself") << p << false;
        QTest::newRow("an empty query") << p + u"Moxel.zip?"_s << false;
        QTest::newRow("a query") << p + u"Moxel.zip?a=1"_s << false;
        QTest::newRow("an empty fragment") << p + u"Moxel.zip#"_s << false;
        QTest::newRow("a dot-dot piece") << p + u"../other/Moxel.zip"_s << false;
        QTest::newRow("a dot piece") << p + u"./Moxel.zip"_s << false;
        QTest::newRow("an encoded dot-dot") << p + u"%2e%2e/other/Moxel.zip"_s << false;
        QTest::newRow("an encoded dot-dot in capitals") << p + u"%2E%2E/Moxel.zip"_s << false;
        QTest::newRow("an encoded slash") << p + u"a%2fMoxel.zip"_s << false;
        QTest::newRow("a backslash") << p + u"..\\Moxel.zip"_s << false;
        QTest::newRow("an empty piece") << p + u"a//Moxel.zip"_s << false;
        QTest::newRow("the host in capitals") << u"https://UPDATES.example.test/moxel/Moxel.zip"_s << false;
        QTest::newRow("the scheme in capitals") << u"HTTPS://updates.example.test/moxel/Moxel.zip"_s << false;
        QTest::newRow("plain http") << u"http://updates.example.test/moxel/Moxel.zip"_s << false;
        QTest::newRow("an explicit port") << u"https://updates.example.test:443/moxel/Moxel.zip"_s << false;
        QTest::newRow("user info") << u"https://me@updates.example.test/moxel/Moxel.zip"_s << false;
        QTest::newRow("user info that spells the host")
            << u"https://updates.example.test/moxel/@evil.test/Moxel.zip"_s << false;
        QTest::newRow("another host that starts the same")
            << u"https://updates.example.test.evil.test/moxel/Moxel.zip"_s << false;
        QTest::newRow("white space") << p + u"Moxel .zip"_s << false;
        QTest::newRow("a non-ASCII letter") << p + u"Moxél.zip"_s << false;
    }
    void allowRuleOnRawText()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(AppUpdater::isAllowedDownloadURL(url, settingsWith(m_key)), allowed);
    }

    void isConfigured()
    {
        UpdateSettings settings = settingsWith(m_key);
        QVERIFY(UpdateTrust::isConfigured(settings));
        settings.feedKeyBase64.chop(1);
        QVERIFY(!UpdateTrust::isConfigured(settings));
        settings.feedKeyBase64 = QString::fromLatin1(QByteArray(31, 'k').toBase64());
        QVERIFY(!UpdateTrust::isConfigured(settings));
        settings.feedKeyBase64.clear();
        QVERIFY(!UpdateTrust::isConfigured(settings));
    }

    void descriptionsInBothLanguages()
    {
        const AppUpdaterError error = AppUpdaterError::of(AppUpdaterError::Kind::NoDownloadURL);
        QCOMPARE(error.description(), u"No valid zip file found in the update."_s);
        L10n::setForcedLanguage(u"pt"_s);
        QCOMPARE(error.description(), u"Nenhum arquivo zip válido encontrado na atualização."_s);
        // The detail keeps the language it was made in; the sentence follows now.
        QCOMPARE(signatureError().description(),
                 u"Falha ao baixar atualização: Missing or invalid update signature."_s);
        QCOMPARE(AppUpdaterError::invalidUpdateSignature().description(),
                 u"Falha ao baixar atualização: Assinatura de atualização ausente ou inválida."_s);
    }
};

QTEST_GUILESS_MAIN(TestUpdateTrust)
#include "tst_updatetrust.moc"
