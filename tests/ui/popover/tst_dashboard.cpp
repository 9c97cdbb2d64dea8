// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/L10n.h"
#include "ui/popover/DashboardSections.h"
#include "ui/popover/PopoverTexts.h"
#include "ui/popover/UpdateBanner.h"

#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;
using Phase = UpdateBannerInput::Phase;
using Kind = UpdateBanner::Kind;
using StatusDot = DashboardSections::StatusDot;

namespace {

UpdateBannerInput release(Phase phase)
{
    return UpdateBannerInput{.phase = phase,
                             .releaseVersion = u"1.4.0"_s,
                             .releasePageURL = u"https://updates.moxel.app/moxel/1.4.0"_s,
                             .releaseHasDownloadURL = true,
                             .updateKeyUsable = true};
}

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void sections_data()
    {
        QTest::addColumn<DashboardInput>("input");
        QTest::addColumn<DashboardSections>("expected");

        QTest::newRow("no token: demo card, green dot, no banner")
            << DashboardInput{.accessToken = {}, .connectionHealthy = true, .sceneCount = 3}
            << DashboardSections{.demoCard = true, .scenes = true, .statusDot = StatusDot::Green};
        QTest::newRow("a token of three blanks counts as none, whatever the status")
            << DashboardInput{.accessToken = u"   "_s, .connectionHealthy = false}
            << DashboardSections{.demoCard = true, .connectionBanner = true, .statusDot = StatusDot::Orange};
        QTest::newRow("a token of line breaks and tabs counts as none")
            << DashboardInput{.accessToken = u"\n\t\r\n"_s, .connectionHealthy = true}
            << DashboardSections{.demoCard = true, .statusDot = StatusDot::Green};
        QTest::newRow("connected with a token: nothing extra")
            << DashboardInput{.accessToken = u"abc"_s, .connectionHealthy = true}
            << DashboardSections{.statusDot = StatusDot::Green};
        QTest::newRow("unhealthy status: banner and orange dot")
            << DashboardInput{.accessToken = u"abc"_s, .connectionHealthy = false}
            << DashboardSections{.connectionBanner = true, .statusDot = StatusDot::Orange};
        QTest::newRow("update banner present when the banner rule shows one")
            << DashboardInput{.accessToken = u"abc"_s, .connectionHealthy = true, .updateBannerShown = true}
            << DashboardSections{.updateBanner = true, .statusDot = StatusDot::Green};
        QTest::newRow("search visible hides the scenes")
            << DashboardInput{.accessToken = u"abc"_s,
                              .connectionHealthy = true,
                              .searchVisible = true,
                              .sceneCount = 4}
            << DashboardSections{.searchField = true, .statusDot = StatusDot::Green};
        QTest::newRow("no scenes, no scenes section")
            << DashboardInput{.accessToken = u"abc"_s, .connectionHealthy = true, .sceneCount = 0}
            << DashboardSections{.statusDot = StatusDot::Green};
    }

    void sections()
    {
        QFETCH(DashboardInput, input);
        QFETCH(DashboardSections, expected);
        QCOMPARE(DashboardSections::forState(input), expected);
    }

    void activeDevicesHasNoSingular_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en 0") << u"en"_s << 0 << u"0 active devices"_s;
        QTest::newRow("en 1") << u"en"_s << 1 << u"1 active devices"_s;
        QTest::newRow("pt 1") << u"pt-BR"_s << 1 << u"1 dispositivos ativos"_s;
        QTest::newRow("pt 12") << u"pt-BR"_s << 12 << u"12 dispositivos ativos"_s;
    }

    void activeDevicesHasNoSingular()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, expected);
        L10n::setForcedLanguage(language);
        QCOMPARE(PopoverTexts::activeDevices(count), expected);
    }

    void bannerChoice_data()
    {
        QTest::addColumn<UpdateBannerInput>("input");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("offersUpdate");
        QTest::addColumn<bool>("offersPageLink");
        QTest::addColumn<bool>("offersDismiss");
        QTest::addColumn<bool>("offersRestart");

        QTest::newRow("idle: none") << release(Phase::Idle) << Kind::None << false << false << false << false;
        QTest::newRow("checking: none") << release(Phase::Checking) << Kind::None << false << false << false << false;
        QTest::newRow("up to date: none") << release(Phase::UpToDate) << Kind::None << false << false << false << false;
        QTest::newRow("installing: none")
            << release(Phase::Installing) << Kind::None << false << false << false << false;
        QTest::newRow("available with download address and usable key: Update, View, dismiss")
            << release(Phase::Available) << Kind::Available << true << true << true << false;

        UpdateBannerInput noDownload = release(Phase::Available);
        noDownload.releaseHasDownloadURL = false;
        QTest::newRow("available without download address: no Update")
            << noDownload << Kind::Available << false << true << true << false;

        UpdateBannerInput noKey = release(Phase::Available);
        noKey.updateKeyUsable = false;
        QTest::newRow("available with an unusable key: no Update")
            << noKey << Kind::Available << false << true << true << false;

        QTest::newRow("downloading: no buttons")
            << release(Phase::Downloading) << Kind::Downloading << false << false << false << false;
        QTest::newRow("ready to install: Restart only")
            << release(Phase::ReadyToInstall) << Kind::ReadyToInstall << false << false << false << true;
        QTest::newRow("failed without a known release: dismiss only")
            << release(Phase::Failed) << Kind::Failed << false << false << true << false;

        UpdateBannerInput failedKnown = release(Phase::Failed);
        failedKnown.availableUpdatePageURL = u"https://updates.moxel.app/moxel/1.4.0"_s;
        QTest::newRow("failed with a known release: Manual Download and dismiss")
            << failedKnown << Kind::Failed << false << true << true << false;

        const std::pair<Phase, const char *> visiblePhases[]{{Phase::Available, "available"},
                                                             {Phase::Downloading, "downloading"},
                                                             {Phase::ReadyToInstall, "ready to install"},
                                                             {Phase::Failed, "failed"}};
        for (const auto &[phase, name] : visiblePhases) {
            UpdateBannerInput dismissed = release(phase);
            dismissed.dismissed = true;
            QTest::addRow("dismissed hides %s", name) << dismissed << Kind::None << false << false << false << false;
        }
    }

    void bannerChoice()
    {
        QFETCH(UpdateBannerInput, input);
        QFETCH(Kind, kind);
        QFETCH(bool, offersUpdate);
        QFETCH(bool, offersPageLink);
        QFETCH(bool, offersDismiss);
        QFETCH(bool, offersRestart);

        const UpdateBanner banner = UpdateBanner::choose(input);
        QCOMPARE(banner.kind, kind);
        QCOMPARE(banner.isShown(), kind != Kind::None);
        QCOMPARE(banner.offersUpdate, offersUpdate);
        QCOMPARE(banner.offersPageLink, offersPageLink);
        QCOMPARE(banner.offersDismiss, offersDismiss);
        QCOMPARE(banner.offersRestart, offersRestart);
    }

    void bannerTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<UpdateBannerInput>("input");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("buttonTitle");

        UpdateBannerInput failedKnown = release(Phase::Failed);
        failedKnown.availableUpdatePageURL = u"https://updates.moxel.app/moxel/1.4.0"_s;

        QTest::newRow("available en") << u"en"_s << release(Phase::Available) << u"Moxel v1.4.0 available!"_s
                                      << u"Update"_s;
        QTest::newRow("available pt") << u"pt-BR"_s << release(Phase::Available) << u"Moxel v1.4.0 disponível!"_s
                                      << u"Atualizar"_s;
        QTest::newRow("ready en") << u"en"_s << release(Phase::ReadyToInstall) << u"v1.4.0 ready to restart!"_s
                                  << u"Restart Now"_s;
        QTest::newRow("ready pt") << u"pt"_s << release(Phase::ReadyToInstall) << u"v1.4.0 pronta para reiniciar!"_s
                                  << u"Reiniciar Agora"_s;
        QTest::newRow("failed en") << u"en"_s << failedKnown << u"Update failed."_s << u"Manual Download ↗"_s;
        QTest::newRow("failed pt") << u"pt"_s << failedKnown << u"Falha ao atualizar."_s << u"Baixar Manualmente ↗"_s;
    }

    void bannerTexts()
    {
        QFETCH(QString, language);
        QFETCH(UpdateBannerInput, input);
        QFETCH(QString, message);
        QFETCH(QString, buttonTitle);
        L10n::setForcedLanguage(language);

        const UpdateBanner banner = UpdateBanner::choose(input);
        QCOMPARE(banner.message, message);
        switch (banner.kind) {
        case Kind::Available:
            QCOMPARE(banner.updateTitle, buttonTitle);
            QCOMPARE(banner.pageLinkTitle, L10n::t(u"Ver ↗"_s, u"View ↗"_s));
            break;
        case Kind::ReadyToInstall:
            QCOMPARE(banner.restartTitle, buttonTitle);
            break;
        default:
            QCOMPARE(banner.pageLinkTitle, buttonTitle);
        }
    }

    void downloadPercent_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("bar");
        QTest::newRow("0 shows 0") << 0.0 << 0 << 0.0;
        QTest::newRow("0.426 shows 42") << 0.426 << 42 << 0.426;
        QTest::newRow("0.999 shows 99, not 100") << 0.999 << 99 << 0.999;
        QTest::newRow("29 of 100 bytes shows 29") << 29.0 / 100.0 << 29 << 0.29;
        QTest::newRow("1 shows 100") << 1.0 << 100 << 1.0;
        QTest::newRow("above 1 is held at 100") << 1.7 << 100 << 1.0;
        QTest::newRow("below 0 is held at 0") << -0.2 << 0 << 0.0;
        QTest::newRow("not a number shows 0") << std::numeric_limits<double>::quiet_NaN() << 0 << 0.0;
        QTest::newRow("infinity shows 0") << std::numeric_limits<double>::infinity() << 0 << 0.0;
    }

    void downloadPercent()
    {
        QFETCH(double, progress);
        QFETCH(int, percent);
        QFETCH(double, bar);

        UpdateBannerInput input = release(Phase::Downloading);
        input.progress = progress;
        L10n::setForcedLanguage(u"en"_s);
        const UpdateBanner banner = UpdateBanner::choose(input);
        QCOMPARE(banner.percent, percent);
        QCOMPARE(banner.progress, bar);
        QCOMPARE(banner.message, u"Downloading update... %1%"_s.arg(percent));
        L10n::setForcedLanguage(u"pt"_s);
        QCOMPARE(UpdateBanner::choose(input).message, u"Baixando atualização... %1%"_s.arg(percent));
    }

    void pageLinksOpenOnlyWebPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QUrl>("opened");
        QTest::newRow("https page") << u"https://updates.moxel.app/moxel/1.4.0"_s
                                    << QUrl(u"https://updates.moxel.app/moxel/1.4.0"_s);
        QTest::newRow("a file address is not opened") << u"file:///usr/bin/xterm"_s << QUrl();
        QTest::newRow("a custom scheme is not opened") << u"x-terminal://run"_s << QUrl();
        QTest::newRow("an empty page is not opened") << QString() << QUrl();
    }

    // The link stays (the Part always shows it); only the address is withheld.
    void pageLinksOpenOnlyWebPages()
    {
        QFETCH(QString, page);
        QFETCH(QUrl, opened);

        UpdateBannerInput available = release(Phase::Available);
        available.releasePageURL = page;
        const UpdateBanner banner = UpdateBanner::choose(available);
        QVERIFY(banner.offersPageLink);
        QCOMPARE(banner.pageURL, opened);

        UpdateBannerInput failed = release(Phase::Failed);
        failed.availableUpdatePageURL = page;
        QCOMPARE(UpdateBanner::choose(failed).pageURL, opened);
    }
};

QTEST_GUILESS_MAIN(TestDashboard)
#include "tst_dashboard.moc"
