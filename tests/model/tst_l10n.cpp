// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/AppInfo.h"
#include "model/AppLanguage.h"
#include "model/L10n.h"

#include <QtConcurrent/QtConcurrent>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestL10n : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        L10n::setForcedLanguage(std::nullopt);
        L10n::setSystemLanguagesForTesting(std::nullopt);
        AppInfo::setVersionOverride(std::nullopt);
        AppInfo::setBundleVersionSource({});
    }

    void languageRule_data()
    {
        QTest::addColumn<std::optional<QString>>("forced");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<bool>("portuguese");

        const std::optional<QString> none;
        QTest::newRow("system pt-BR follows the system") << none << QStringList{"pt-BR", "en-US"} << true;
        QTest::newRow("system en-GB is English") << none << QStringList{"en-GB"} << false;
        QTest::newRow("system es-ES is English") << none << QStringList{"es-ES", "pt-BR"} << false;
        QTest::newRow("empty system list is English") << none << QStringList{} << false;
        QTest::newRow("forced PT upper case is Portuguese")
            << std::optional<QString>("PT") << QStringList{"en"} << true;
        QTest::newRow("forced pt-PT is Portuguese") << std::optional<QString>("pt-PT") << QStringList{"en"} << true;
        QTest::newRow("forced empty is English, not the system")
            << std::optional<QString>("") << QStringList{"pt-BR"} << false;
        QTest::newRow("forced en overrides a Portuguese system")
            << std::optional<QString>("en") << QStringList{"pt-BR"} << false;
    }

    void languageRule()
    {
        QFETCH(std::optional<QString>, forced);
        QFETCH(QStringList, system);
        QFETCH(bool, portuguese);

        L10n::setSystemLanguagesForTesting(system);
        L10n::setForcedLanguage(forced);
        QCOMPARE(L10n::isPortuguese(), portuguese);
        QCOMPARE(L10n::t("sim", "yes"), portuguese ? u"sim"_s : u"yes"_s);
    }

    void languageChangeTakesEffectAtTheNextText()
    {
        L10n::setForcedLanguage(u"en"_s);
        QCOMPARE(AppLanguages::title(AppLanguage::System), u"Automatic (System)"_s);
        L10n::setForcedLanguage(u"pt"_s);
        QCOMPARE(AppLanguages::title(AppLanguage::System), u"Automático (Sistema)"_s);
        QCOMPARE(AppLanguages::title(AppLanguage::Pt), u"Português (Brasil)"_s);
        QCOMPARE(AppLanguages::title(AppLanguage::En), u"English"_s);
    }

    void appLanguageRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<std::optional<AppLanguage>>("expected");
        QTest::newRow("system") << "system" << std::optional(AppLanguage::System);
        QTest::newRow("pt") << "pt" << std::optional(AppLanguage::Pt);
        QTest::newRow("en") << "en" << std::optional(AppLanguage::En);
        QTest::newRow("PT upper case is refused") << "PT" << std::optional<AppLanguage>();
        QTest::newRow("the word Portuguese is refused") << "Portuguese" << std::optional<AppLanguage>();
        QTest::newRow("empty is refused") << "" << std::optional<AppLanguage>();
    }

    void appLanguageRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(std::optional<AppLanguage>, expected);
        QCOMPARE(AppLanguages::fromRawValue(raw), expected);
        if (expected)
            QCOMPARE(AppLanguages::rawValue(*expected), raw);
    }

    void forcedLanguageIsSafeToReadFromOtherThreads()
    {
        // Readers on pool threads while the main thread flips the language;
        // run under the sanitizers this catches an unguarded read.
        std::atomic<bool> stop = false;
        auto reader = QtConcurrent::run([&stop] {
            int reads = 0;
            do {
                (void)L10n::t("a", "b");
                ++reads;
            } while (!stop.load());
            return reads;
        });
        for (int i = 0; i < 2000; ++i)
            L10n::setForcedLanguage(i % 2 ? std::optional<QString>("pt-BR") : std::nullopt);
        stop = true;
        QVERIFY(reader.result() > 0);
    }

    void version()
    {
        AppInfo::setBundleVersionSource([] { return std::optional<QString>(); });
        QCOMPARE(AppInfo::version(), u"dev"_s);

        AppInfo::setBundleVersionSource([] { return std::optional<QString>("1.4.2"); });
        QCOMPARE(AppInfo::version(), u"1.4.2"_s);

        bool consulted = false;
        AppInfo::setBundleVersionSource([&consulted] {
            consulted = true;
            return std::optional<QString>("1.4.2");
        });
        AppInfo::setVersionOverride(u"dev"_s);
        QCOMPARE(AppInfo::version(), u"dev"_s);
        QVERIFY(!consulted);
    }

    // Without an application object's version the build's own version
    // stands: "dev" would turn off the update's version order.
    void versionComesFromTheBuild()
    {
        QVERIFY(QCoreApplication::applicationVersion().isEmpty());
        const QString version = AppInfo::version();
        QVERIFY2(QRegularExpression(u"^[0-9]+\\.[0-9]+\\.[0-9]+$"_s).match(version).hasMatch(), qPrintable(version));
    }

    void feedAddresses()
    {
        const QString base = AppInfo::updateBaseURLString;
        QVERIFY(base.startsWith("https://"));
        QVERIFY(base.endsWith("/moxel/"));
        QCOMPARE(QString(AppInfo::latestReleaseURL), base + "latest.json");
        QCOMPARE(QString(AppInfo::releasesPage), base);
        QCOMPARE(QString(AppInfo::updateAppID), u"moxel"_s);
    }
};

QTEST_GUILESS_MAIN(TestL10n)
#include "tst_l10n.moc"
