// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole in-app update with the real programs: the release tool makes a
// signed release of moxel itself, the feed serves it on 127.0.0.1, and the
// moxel of an older installed bundle runs the store's update road headless
// ("--install-update-for-test"): check, download, stage, install over its own
// bundle and relaunch. The relaunched program reports the bundle it runs
// from (MOXEL_TEST_UPDATE_REPORT_FILE).

#include "ReleaseToolFeed.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString oldVersion = QStringLiteral(MOXEL_VERSION);
const QString newVersion = u"99.1.0"_s;

QString declaredVersion(const QString &bundle)
{
    QFile manifest(bundle + u"/bundle.json"_s);
    if (!manifest.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(manifest.readAll()).object().value(u"version"_s).toString();
}

QStringList entries(const QString &folder, QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot)
{
    return QDir(folder).entryList(filters | QDir::Hidden, QDir::Name);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestInAppUpdateInstall : public QObject
{
    Q_OBJECT

    ReleaseToolFeed m_feed{QStringLiteral(MOXEL_RELEASE_TOOL)};
    QString m_releaseFolder;

    // The folder that holds the installed bundle, its staging folder and the
    // report file; the installed bundle is version `oldVersion` of moxel.
    struct Install {
        QTemporaryDir folder;
        QString applications;
        QString bundle;
        QString staging;
        QString report;
    };

    static bool makeOldBundle(Install &install)
    {
        install.applications = install.folder.filePath(u"Applications"_s);
        install.bundle = install.applications + u"/Moxel.app"_s;
        install.staging = install.folder.filePath(u"staging"_s);
        install.report = install.folder.filePath(u"relaunched.txt"_s);
        if (!QDir().mkpath(install.bundle + u"/bin"_s) || !QDir().mkpath(install.staging))
            return false;
        QFile manifest(install.bundle + u"/bundle.json"_s);
        if (!manifest.open(QIODevice::WriteOnly))
            return false;
        manifest.write(QJsonDocument(QJsonObject{{u"identifier"_s, u"app.moxel.Moxel"_s},
                                                 {u"version"_s, oldVersion},
                                                 {u"executable"_s, u"bin/moxel"_s},
                                                 {u"minimumGlibc"_s, u"2.36"_s}})
                           .toJson());
        manifest.close();
        // A hard link where the file system allows one: a sanitizer build of
        // moxel is large.
        const QString program = install.bundle + u"/bin/moxel"_s;
        if (::link(MOXEL_EXECUTABLE, QFile::encodeName(program).constData()) == 0)
            return true;
        return QFile::copy(QStringLiteral(MOXEL_EXECUTABLE), program);
    }

    QProcessEnvironment environment(const Install &install) const
    {
        QProcessEnvironment environment = m_feed.environment(install.staging);
        environment.insert(u"MOXEL_TEST_UPDATE_REPORT_FILE"_s, install.report);
        return environment;
    }

    void serve(const QString &archive)
    {
        const QByteArray feed = readAll(m_releaseFolder + u"/latest.json"_s);
        QVERIFY(!feed.isEmpty());
        m_feed.serve(feed, newVersion, archive);
    }

    QString archive() const { return m_releaseFolder + u'/' + newVersion + u"/Moxel.zip"_s; }

private Q_SLOTS:
    void initTestCase()
    {
        const std::optional<QString> failed = m_feed.setUp();
        QVERIFY2(!failed, qPrintable(failed.value_or(QString())));

        // The release is moxel itself, as the release tool packs it.
        m_releaseFolder = m_feed.filePath(u"release"_s);
        const ProgramRun made = m_feed.makeRelease(QStringLiteral(MOXEL_EXECUTABLE), newVersion, m_releaseFolder);
        QVERIFY2(made.exitStatus == QProcess::NormalExit && made.exitCode == 0, made.err.constData());
    }

    void installsTheNewReleaseAndRelaunchesIt()
    {
        Install install;
        QVERIFY(makeOldBundle(install));
        serve(archive());

        const ProgramRun run =
            ProgramRun::of(install.bundle + u"/bin/moxel"_s, {u"--install-update-for-test"_s}, environment(install));
        QVERIFY2(run.exitCode == 0 && run.exitStatus == QProcess::NormalExit, run.err.constData());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, "Checking for a release newer than " + oldVersion.toUtf8() + "\nDownloading release " +
                              newVersion.toUtf8() + "\nStaged release " + newVersion.toUtf8() +
                              "\nInstalling and relaunching\n");

        // The install script swaps the bundles once the old program has
        // ended and starts the new one, which reports where it runs from.
        QTRY_COMPARE(readAll(install.report), (newVersion + u' ' + install.bundle + u'\n').toUtf8());
        QCOMPARE(declaredVersion(install.bundle), newVersion);
        // The old bundle is kept beside it as the hidden backup, and the
        // staging folder and the script are gone once the script has ended.
        QTRY_COMPARE(entries(install.staging), QStringList());
        const QStringList beside = entries(install.applications);
        QCOMPARE(beside.size(), 2);
        QVERIFY2(beside.at(0).startsWith(u".Moxel-backup-"_s), qPrintable(beside.join(u' ')));
        QCOMPARE(declaredVersion(install.applications + u'/' + beside.at(0)), oldVersion);
        QCOMPARE(beside.at(1), u"Moxel.app"_s);
        // Nothing else was started: one report line only.
        QTest::qWait(300);
        QCOMPARE(readAll(install.report).count('\n'), 1);
    }

    void aTamperedReleaseLeavesTheOldBundleInstalled()
    {
        Install install;
        QVERIFY(makeOldBundle(install));
        const QString tampered = install.folder.filePath(u"Moxel.zip"_s);
        QVERIFY(QFile::copy(archive(), tampered));
        QFile file(tampered);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(file.size() / 2));
        char byte = 0;
        QVERIFY(file.getChar(&byte));
        QVERIFY(file.seek(file.size() / 2));
        QVERIFY(file.putChar(char(byte ^ 0x5a)));
        file.close();
        serve(tampered);

        const ProgramRun run =
            ProgramRun::of(install.bundle + u"/bin/moxel"_s, {u"--install-update-for-test"_s}, environment(install));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("Update install failed: "), run.err.constData());
        QCOMPARE(declaredVersion(install.bundle), oldVersion);
        QCOMPARE(entries(install.applications), QStringList{u"Moxel.app"_s});
        QCOMPARE(entries(install.staging), QStringList());
        QVERIFY(!QFile::exists(install.report));
    }
};

QTEST_GUILESS_MAIN(TestInAppUpdateInstall)
#include "tst_inappupdateinstall.moc"
