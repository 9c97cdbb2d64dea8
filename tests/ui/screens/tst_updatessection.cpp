// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings window's updates section: which rows stand over each status
// of the in-app update, with and without a known release and the build's
// update keys, and their texts in both languages.

#include "model/L10n.h"
#include "ui/screens/UpdatesSectionRows.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = AppUpdateStatus::Kind;

ReleaseInfo release(bool withDownloadURL = true)
{
    ReleaseInfo info;
    info.version = u"1.4.0"_s;
    info.url = u"https://example.org/moxel/releases/1.4.0"_s;
    if (withDownloadURL)
        info.downloadURL = info.url + u"/Moxel.zip"_s;
    info.body = u"<b>Faster</b> start-up."_s;
    info.assetSize = 1'000;
    info.assetName = u"Moxel.zip"_s;
    return info;
}

AppUpdateStatus statusOf(Kind kind)
{
    switch (kind) {
    case Kind::Available:
        return AppUpdateStatus::available(release());
    case Kind::Downloading:
        return AppUpdateStatus::downloading(0.426, 426, 1'000);
    case Kind::ReadyToInstall:
        return AppUpdateStatus::readyToInstall(release(), u"/tmp/s/Staged/Moxel.app"_s);
    case Kind::Failed:
        return AppUpdateStatus::failed(u"Failed to download update: Package checksum mismatch."_s);
    case Kind::Idle:
    case Kind::Checking:
    case Kind::UpToDate:
    case Kind::Installing:
        break;
    }
    return AppUpdateStatus::of(kind);
}

} // namespace

class TestUpdatesSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void rows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("known"); // the store knows a newer release
        QTest::addColumn<bool>("downloadURL");
        QTest::addColumn<bool>("keys");
        QTest::addColumn<bool>("checkEnabled");
        // what stands below the notes: "", "download", "progress",
        // "restart", "installing"; "download+" also offers the button
        QTest::addColumn<QString>("actions");
        QTest::addColumn<bool>("failure");

        QTest::newRow("idle, nothing known") << int(Kind::Idle) << false << true << true << true << u""_s << false;
        QTest::newRow("checking disables the check")
            << int(Kind::Checking) << false << true << true << false << u""_s << false;
        QTest::newRow("checking with a release known before")
            << int(Kind::Checking) << true << true << true << false << u"download+"_s << false;
        QTest::newRow("up to date") << int(Kind::UpToDate) << false << true << true << true << u""_s << false;
        QTest::newRow("available") << int(Kind::Available) << true << true << true << true << u"download+"_s << false;
        QTest::newRow("available without a download address")
            << int(Kind::Available) << true << false << true << true << u"download"_s << false;
        QTest::newRow("available on a build without the keys")
            << int(Kind::Available) << true << true << false << true << u"download"_s << false;
        QTest::newRow("downloading: only the bar")
            << int(Kind::Downloading) << true << true << true << false << u"progress"_s << false;
        QTest::newRow("ready to install: only the restart")
            << int(Kind::ReadyToInstall) << true << true << true << false << u"restart"_s << false;
        QTest::newRow("installing: only the indicator")
            << int(Kind::Installing) << true << true << true << false << u"installing"_s << false;
        QTest::newRow("failed with a release: the message, then the download")
            << int(Kind::Failed) << true << true << true << true << u"download+"_s << true;
        QTest::newRow("failed with no release known: rows 1 to 4 only")
            << int(Kind::Failed) << false << true << true << true << u""_s << false;
    }

    void rows()
    {
        QFETCH(int, kind);
        QFETCH(bool, known);
        QFETCH(bool, downloadURL);
        QFETCH(bool, keys);
        QFETCH(bool, checkEnabled);
        QFETCH(QString, actions);
        QFETCH(bool, failure);

        UpdatesSectionInput input;
        input.status = statusOf(Kind(kind));
        if (known)
            input.availableUpdate = release(downloadURL);
        input.canInstallInApp = keys;
        input.version = u"1.3.2"_s;
        const UpdatesSectionRows rows = UpdatesSectionRows::forState(input);

        QCOMPARE(rows.versionText, u"Moxel 1.3.2"_s);
        QCOMPARE(rows.checkEnabled, checkEnabled);
        QCOMPARE(rows.keyWarning.isEmpty(), keys);
        QCOMPARE(rows.showsRelease, known);
        QCOMPARE(rows.releaseNotes, known ? release().body : QString());
        QCOMPARE(rows.showsDownloadRow(), actions.startsWith(u"download"_s));
        QCOMPARE(rows.offersDownload && rows.showsDownloadRow(), actions == u"download+"_s);
        QCOMPARE(rows.showsProgress(), actions == u"progress"_s);
        QCOMPARE(rows.showsRestart(), actions == u"restart"_s);
        QCOMPARE(rows.showsInstalling(), actions == u"installing"_s);
        QCOMPARE(!rows.failureMessage.isEmpty() && rows.showsRelease, failure);
        if (known)
            QCOMPARE(rows.pageURL, QUrl(release().url));
        if (actions == u"progress"_s) {
            QCOMPARE(rows.progress, 0.426);
            QCOMPARE(rows.progressName, u"Download progress: 42%"_s);
        }
    }

    void theMessageIsTheStoresOwn()
    {
        UpdatesSectionInput input;
        QCOMPARE(UpdatesSectionRows::forState(input).checkMessage, QString());
        input.checkMessage = u"You're up to date."_s;
        QCOMPARE(UpdatesSectionRows::forState(input).checkMessage, u"You're up to date."_s);
    }

    void aReleasePageThatCannotBeOpenedHasNoLink()
    {
        UpdatesSectionInput input;
        input.status = AppUpdateStatus::available(release());
        input.availableUpdate = release();
        input.availableUpdate->url = u"file:///etc/passwd"_s;
        QCOMPARE(UpdatesSectionRows::forState(input).pageURL, QUrl());
    }

    void progressOutsideItsRangeStaysInside_data()
    {
        QTest::addColumn<double>("reported");
        QTest::addColumn<double>("shown");
        QTest::newRow("below 0") << -0.5 << 0.0;
        QTest::newRow("above 1") << 7.0 << 1.0;
        QTest::newRow("not a number") << std::nan("") << 0.0;
    }

    void progressOutsideItsRangeStaysInside()
    {
        QFETCH(double, reported);
        QFETCH(double, shown);
        UpdatesSectionInput input;
        input.status = AppUpdateStatus::downloading(reported, 0, 0);
        input.availableUpdate = release();
        QCOMPARE(UpdatesSectionRows::forState(input).progress, shown);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << u"en"_s
                                 << QStringList{u"Updates"_s,
                                                u"Check for updates"_s,
                                                u"Check for updates on launch"_s,
                                                u"This installation has no valid update public key. Install an "
                                                u"official Moxel release."_s,
                                                u"Download update"_s,
                                                u"View downloads page"_s,
                                                u"Restart and update"_s};
        QTest::newRow("Portuguese") << u"pt"_s
                                    << QStringList{u"Atualizações"_s,
                                                   u"Buscar atualização"_s,
                                                   u"Verificar atualizações ao iniciar"_s,
                                                   u"Esta instalação não contém uma chave pública de atualização "
                                                   u"válida. Instale uma versão oficial do Moxel."_s,
                                                   u"Baixar atualização"_s,
                                                   u"Ver página de downloads"_s,
                                                   u"Reiniciar e atualizar"_s};
    }

    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        L10n::setForcedLanguage(language);
        const UpdatesSectionRows rows = UpdatesSectionRows::forState({});
        QCOMPARE((QStringList{rows.title, rows.checkTitle, rows.autoCheckTitle, rows.keyWarning, rows.downloadTitle,
                              rows.pageLinkTitle, rows.restartTitle}),
                 texts);
    }
};

QTEST_GUILESS_MAIN(TestUpdatesSection)
#include "tst_updatessection.moc"
