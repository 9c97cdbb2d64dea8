// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UpdateFixture.h"
#include "model/L10n.h"
#include "update/AppUpdater.h"
#include "update/ElfHeader.h"
#include "update/StagingFolder.h"

#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using Manifest = std::function<void(BundleMaker::Manifest &)>;
using Edit = std::function<void(const QString &bundle)>;

// Rewriting an existing file truncates it and keeps its mode, so a test that calls this on a
// signed file changes the content alone.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void setMode(const QString &path, mode_t mode)
{
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode), 0);
}

const AppUpdaterError missing = AppUpdaterError::missingBundle();
// The one answer for a bundle that is unsigned, altered after signing or signed with another key.
const AppUpdaterError otherDeveloper =
    AppUpdaterError::downloadFailed(u"Invalid application signature or a different developer."_s);
const AppUpdaterError glibc = AppUpdaterError::downloadFailed(u"This update requires a newer glibc version."_s);

// The edits run in the order of the fields. What manifest and beforeSigning change is covered by
// the signature, so another rule has to object to it, while afterSigning works on a bundle that
// already has its signature.
struct Case {
    const char *name;
    Manifest manifest;
    Edit beforeSigning;
    Edit afterSigning;
    std::optional<AppUpdaterError> error;
    bool signedByOther = false;
    // Takes precedence over signedByOther: with this set the bundle is not signed at all.
    bool unsignedBundle = false;
};

const std::vector<Case> &cases()
{
    static const std::vector<Case> table{
        {"a bundle signed by the publisher passes", {}, {}, {}, std::nullopt},
        {"another identifier", [](auto &m) { m.identifier = u"app.other.Other"_s; }, {}, {}, missing},
        {"an executable that is not there",
         [](auto &m) { m.executable = u"bin/other"_s; },
         [](const QString &b) { QFile::remove(b + u"/bin/other"_s); },
         {},
         missing},
        {"an executable that may not be run",
         {},
         [](const QString &b) { setMode(b + u"/bin/moxel"_s, 0644); },
         {},
         missing},
        {"an executable path out of the bundle",
         [](auto &m) { m.executable = u"../../outside"_s; },
         [](const QString &b) {
             // A real file that may be run, at the very place the manifest names. Without it the
             // row would fail as merely missing and show nothing about leaving the bundle.
             writeFile(b + u"/../../outside"_s, "x");
             setMode(b + u"/../../outside"_s, 0755);
         },
         {},
         missing},
        {"an executable that links out of the bundle",
         {},
         {},
         [](const QString &b) {
             // The bundle is changed after signing, so its signature no longer fits either.
             // Expecting missing here, not otherDeveloper, pins the order: the executable is
             // looked at before the signature.
             writeFile(b + u"/../outside"_s, "x");
             setMode(b + u"/../outside"_s, 0755);
             // QFile::link() does not replace an existing file, so the program has to go first.
             QFile::remove(b + u"/bin/moxel"_s);
             QVERIFY(QFile::link(b + u"/../outside"_s, b + u"/bin/moxel"_s));
         },
         missing},
        {"another version",
         [](auto &m) { m.version = u"1.5.1"_s; },
         {},
         {},
         AppUpdaterError::downloadFailed(u"Unexpected package version."_s)},
        {"a glibc newer than this system's", [](auto &m) { m.minimumGlibc = u"99.0"_s; }, {}, {}, glibc},
        {"a minimum glibc of letters only", [](auto &m) { m.minimumGlibc = u"abc"_s; }, {}, {}, glibc},
        {"no minimum glibc", [](auto &m) { m.minimumGlibc = QJsonValue(); }, {}, {}, std::nullopt},
        {"a minimum glibc that is no text is not read", [](auto &m) { m.minimumGlibc = 99; }, {}, {}, std::nullopt},
        {"an unsigned bundle", {}, {}, {}, otherDeveloper, false, true},
        {"a file changed after signing",
         {},
         {},
         [](const QString &b) { writeFile(b + u"/share/moxel/notes.txt"_s, "Release notes of 1.5.X"); },
         otherDeveloper},
        {"a file added after signing",
         {},
         {},
         [](const QString &b) { writeFile(b + u"/share/extra"_s, "x"); },
         otherDeveloper},
        {"an empty folder added after signing",
         {},
         {},
         [](const QString &b) { QVERIFY(QDir().mkdir(b + u"/share/empty"_s)); },
         otherDeveloper},
        {"a mode changed after signing",
         {},
         {},
         [](const QString &b) { setMode(b + u"/share/moxel/notes.txt"_s, 0600); },
         otherDeveloper},
        {"a link added after signing",
         {},
         {},
         [](const QString &b) { QVERIFY(QFile::link(u"notes.txt"_s, b + u"/share/moxel/link"_s)); },
         otherDeveloper},
        {"a setuid bit added after signing",
         {},
         {},
         [](const QString &b) { setMode(b + u"/bin/moxel"_s, 04755); },
         otherDeveloper},
        {"signed by another publisher", {}, {}, {}, otherDeveloper, true},
    };
    return table;
}

} // namespace

class TestUpdateBundle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void bundles_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(cases().size()); ++i)
            QTest::newRow(cases()[size_t(i)].name) << i;
    }
    void bundles()
    {
        QFETCH(int, index);
        const Case &c = cases()[size_t(index)];
        UpdateFixture fixture;
        // The last argument, false, leaves the bundle unsigned, so that this test can choose the
        // key or sign with none.
        const QString bundle =
            fixture.makeBundle(u"1.5.0"_s, c.manifest, c.beforeSigning, BundleMaker::elfProgram(), false);
        QVERIFY(!bundle.isEmpty());
        const SigningKey other = SigningKey::generate();
        if (!c.unsignedBundle)
            QVERIFY(BundleMaker::sign(bundle, c.signedByOther ? other : fixture.publisherKey));
        // Must come after signing. Calling an empty std::function would throw, hence the test.
        if (c.afterSigning)
            c.afterSigning(bundle);
        // The running glibc is passed in as 2.36, so the rows do not depend on the system they run
        // on: 99.0 is too new either way.
        const UpdateResult<void> result =
            AppUpdater::validateBundle(bundle, fixture.publisherKey.publicKey(), u"1.5.0"_s, u"2.36"_s);
        if (!c.error) {
            QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().description()));
        } else {
            QVERIFY(!result.ok());
            QCOMPARE(result.error(), *c.error);
        }
    }

    void publisherKeyRules()
    {
        UpdateFixture fixture;
        const QString bundle = fixture.makeBundle(u"1.5.0"_s);
        // A malformed key is the update-signature error, not a developer's.
        const auto shortKey =
            AppUpdater::validateBundle(bundle, fixture.publisherKey.publicKey().left(31), u"1.5.0"_s, u"2.36"_s);
        QCOMPARE(shortKey.error(), AppUpdaterError::downloadFailed(u"Missing or invalid update signature."_s));
        // With no key the signature must still hold, by whoever made it;
        // staging refuses to run without a key (see the download tests).
        QVERIFY(AppUpdater::validateBundle(bundle, std::nullopt, std::nullopt, u"2.36"_s).ok());
        // signingTeam() yields the public key whose signature the bundle bears, or nothing for a
        // folder that is no signed bundle, such as the fixture's work folder.
        QCOMPARE(AppUpdater::signingTeam(bundle), fixture.publisherKey.publicKey());
        QCOMPARE(AppUpdater::signingTeam(fixture.work.path()), std::nullopt);
    }

    void glibcOrder_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("ok");
        QTest::newRow("the same") << u"2.36"_s << u"2.36"_s << true;
        QTest::newRow("older") << u"2.17"_s << u"2.36"_s << true;
        QTest::newRow("a newer minor") << u"2.37"_s << u"2.36"_s << false;
        // The running version has no third piece, so that counts as 0: 2, 36, 1 is above 2, 36, 0
        // and the bundle is refused.
        QTest::newRow("a third piece counts") << u"2.36.1"_s << u"2.36"_s << false;
        QTest::newRow("a missing piece is zero") << u"2"_s << u"2.0"_s << true;
        // Without the x the pieces are 2 and 36, equal to the running version. A minimum with no
        // number at all, such as abc in the table above, is refused instead.
        QTest::newRow("pieces that are no numbers are skipped") << u"2.x.36"_s << u"2.36"_s << true;
    }
    void glibcOrder()
    {
        QFETCH(QString, minimum);
        QFETCH(QString, running);
        QFETCH(bool, ok);
        UpdateFixture fixture;
        const QString bundle =
            fixture.makeBundle(u"1.5.0"_s, [&](BundleMaker::Manifest &m) { m.minimumGlibc = minimum; });
        QCOMPARE(AppUpdater::validateBundle(bundle, fixture.publisherKey.publicKey(), u"1.5.0"_s, running).ok(), ok);
    }

    void theRunningGlibc()
    {
        // The number depends on the system, so only its form is checked. The pattern is open at
        // the end, so 2.36.1 would match as well as 2.36.
        QVERIFY(QRegularExpression(u"^2\\.[0-9]+"_s).match(AppUpdater::runningGlibcVersion()).hasMatch());
    }

    void architecture_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<bool>("x86_64");
        QTest::newRow("an x86-64 program") << BundleMaker::elfProgram() << true;
        QTest::newRow("an AArch64 program") << BundleMaker::elfProgram(183) << false;
        QByteArray thirtyTwo = BundleMaker::elfProgram();
        // Byte 4 of an ELF file gives its class, where 1 means 32-bit. The machine number stays
        // that of x86-64, so checking it alone would let this program through.
        thirtyTwo[4] = 1;
        QTest::newRow("a 32-bit program") << thirtyTwo << false;
        QByteArray bigEndian = BundleMaker::elfProgram();
        // Byte 5 gives the byte order; 2 means big-endian.
        bigEndian[5] = 2;
        QTest::newRow("a big-endian program") << bigEndian << false;
        QTest::newRow("a shell script") << QByteArray("#!/bin/sh\nexec /bin/true\n") << false;
        // A 64-bit ELF header takes 64 bytes. These 20 still include the machine number, at bytes
        // 18 and 19, so the refusal must come from the missing rest.
        QTest::newRow("a header cut short") << BundleMaker::elfProgram().left(20) << false;
    }
    void architecture()
    {
        QFETCH(QByteArray, program);
        QFETCH(bool, x86_64);
        UpdateFixture fixture;
        const QString bundle = fixture.makeBundle(u"1.5.0"_s, {}, {}, program);
        // The whole road after the download: archive, bundle, machine.
        const auto folder = StagingFolder::create(fixture.staging.path());
        QVERIFY(folder.ok());
        // unpackAndValidate() is given the folder, not the archive, so the archive must be in
        // place before the call.
        QVERIFY(BundleMaker::zip(bundle, folder.value() + u"/Moxel.zip"_s));
        ReleaseInfo release;
        release.version = u"1.5.0"_s;
        const UpdateResult<QString> staged = AppUpdater::unpackAndValidate(folder.value(), release, fixture.settings());
        if (x86_64) {
            QVERIFY2(staged.ok(), qPrintable(staged.ok() ? QString() : staged.error().description()));
            QCOMPARE(staged.value(), folder.value() + u"/Staged/Moxel.app"_s);
        } else {
            QVERIFY(!staged.ok());
            QCOMPARE(staged.error().description(),
                     u"Failed to unpack update: ELF header: the program is not for x86-64"_s);
        }
    }

    void zipsABundleGivenByAnyPath_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute paths") << false;
        QTest::newRow("paths relative to the working folder") << true;
    }
    void zipsABundleGivenByAnyPath()
    {
        QFETCH(bool, relative);
        UpdateFixture fixture;
        const QString bundle = fixture.makeBundle(u"1.5.0"_s);
        const auto folder = StagingFolder::create(fixture.staging.path());
        QVERIFY(folder.ok());
        const QString archive = folder.value() + u"/Moxel.zip"_s;
        const QString working = QDir::currentPath();
        // The working folder belongs to the whole process. The guard puts it back even when a
        // check returns early and, being declared after fixture, does so before the fixture is
        // destroyed.
        const auto restore = qScopeGuard([&] { QDir::setCurrent(working); });
        QVERIFY(QDir::setCurrent(fixture.work.path()));
        // Created after the change of folder, so the relative paths are worked out from the new
        // one.
        const QDir here;
        QVERIFY(BundleMaker::zip(relative ? here.relativeFilePath(bundle) : bundle,
                                 relative ? here.relativeFilePath(archive) : archive));
        ReleaseInfo release;
        release.version = u"1.5.0"_s;
        const UpdateResult<QString> staged = AppUpdater::unpackAndValidate(folder.value(), release, fixture.settings());
        QVERIFY2(staged.ok(), qPrintable(staged.ok() ? QString() : staged.error().description()));
    }

    // Half an archive is never left behind: here a link in the bundle, which
    // no bundle may hold, stops it after its first entries.
    void aFailedZipLeavesNoArchive()
    {
        UpdateFixture fixture;
        const QString bundle = fixture.makeBundle(u"1.5.0"_s);
        QVERIFY(QFile::link(u"bin/moxel"_s, bundle + u"/zz-link"_s));
        const QString archive = fixture.work.filePath(u"Moxel.zip"_s);
        QVERIFY(!BundleMaker::zip(bundle, archive));
        QVERIFY(!QFileInfo::exists(archive));
    }

    // /proc/self/exe is this test's own executable, so the check holds only for an x86-64 build.
    void thisProgramIsX86_64() { QVERIFY(ElfHeader::isX86_64(u"/proc/self/exe"_s)); }

    void fingerprint()
    {
        UpdateFixture fixture;
        const QString bundle = fixture.makeBundle(u"1.5.0"_s);
        const QByteArray before = AppUpdater::bundleFingerprint(bundle).value();
        QCOMPARE(before.size(), 32);
        QCOMPARE(AppUpdater::bundleFingerprint(bundle).value(), before);

        // Only a permission bit differs.
        setMode(bundle + u"/share/moxel/notes.txt"_s, 0600);
        const QByteArray modeChanged = AppUpdater::bundleFingerprint(bundle).value();
        QVERIFY(modeChanged != before);

        // A file and an empty folder of the same name.
        writeFile(bundle + u"/share/thing"_s, {});
        const QByteArray asFile = AppUpdater::bundleFingerprint(bundle).value();
        QFile::remove(bundle + u"/share/thing"_s);
        // The file was empty, so name and content cannot tell it from this folder; the mode and
        // the kind of entry must.
        QVERIFY(QDir().mkdir(bundle + u"/share/thing"_s));
        QVERIFY(AppUpdater::bundleFingerprint(bundle).value() != asFile);

        // A link anywhere cannot be fingerprinted.
        QVERIFY(QFile::link(u"thing"_s, bundle + u"/share/link"_s));
        QVERIFY(!AppUpdater::bundleFingerprint(bundle).ok());
    }

    // The record of one entry, byte for byte, as the digest reads it.
    void fingerprintGoldenBytes()
    {
        QTemporaryDir folder;
        // b is made before a, yet its record comes second below: entries are digested in order of
        // name, not of creation.
        QVERIFY(QDir().mkdir(folder.filePath(u"b"_s)));
        setMode(folder.filePath(u"b"_s), 0755);
        writeFile(folder.filePath(u"a"_s), "hi");
        setMode(folder.filePath(u"a"_s), 0644);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // A record is the name, the mode in decimal (0644 is 420), a letter for the kind and the
        // size, each ended by a zero byte, then the content. The literal is split after each \0
        // because "\0420" would be read as the octal escape \042 followed by 0. The length is
        // given since the text holds zero bytes: 2 + 4 + 2 + 2 + 2 = 12.
        hash.addData(QByteArrayView("a\0"
                                    "420\0"
                                    "F\0"
                                    "2\0"
                                    "hi",
                                    12));
        // A folder is marked D, with size 0 and no content after it: 2 + 4 + 2 + 2 = 10 bytes. Its
        // mode 0755 is 493.
        hash.addData(QByteArrayView("b\0"
                                    "493\0"
                                    "D\0"
                                    "0\0",
                                    10));
        // The folder given has no record of its own; only what lies in it counts.
        QCOMPARE(AppUpdater::bundleFingerprint(folder.path()).value(), hash.result());
    }
};

QTEST_GUILESS_MAIN(TestUpdateBundle)
#include "tst_updatebundle.moc"
