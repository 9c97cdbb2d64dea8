// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ZipWriter.h"
#include "model/L10n.h"
#include "update/UpdateArchive.h"
#include "update/UpdateSettings.h"

#include <QtTest>

#include <sys/stat.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 mebibyte = 1 << 20;

// One row of the table: build fills a writer that is already open, and inspect() and extract()
// must then both give the outcome in refusal. Rows that name no limits run under the defaults that
// defaultLimits() pins down.
struct Case {
    const char *name;
    std::function<void(ZipWriter &)> build;
    // empty: accepted; else the detail of the refusal (a prefix for reader errors)
    QString refusal;
    UpdateArchive::Limits limits{};
};

const QString symlinks = u"Archive contains symbolic links"_s;
const QString tooLarge = u"Expanded archive exceeds limit"_s;
const QString unsafe = u"Unsafe archive paths"_s;
const QString special = u"Archive contains special files"_s;
const QString setuid = u"Archive contains setuid or setgid files"_s;
const QString duplicate = u"Archive contains duplicate names"_s;

// This tree passes on its own, as the first row shows. Where a refused row starts from it, the
// entry added afterwards must be the cause.
void bundle(ZipWriter &zip)
{
    zip.addFolder(u"Moxel.app/"_s);
    zip.addFolder(u"Moxel.app/bin/"_s);
    zip.addBytes(u"Moxel.app/bin/moxel"_s, "program", 0755);
    zip.addBytes(u"Moxel.app/bundle.json"_s, "{}", 0644);
}

void entries(ZipWriter &zip, int count)
{
    // The folder counts as an entry too, hence the loop from 1: a count of 199 gives this folder
    // and f1 to f198.
    zip.addFolder(u"Moxel.app/"_s);
    for (int i = 1; i < count; ++i)
        zip.addBytes(u"Moxel.app/f%1"_s.arg(i), {}, 0644, {false, {}});
}

const std::vector<Case> &cases()
{
    // Built on the first call and kept, so an index taken in archives_data() still means the same
    // row in archives().
    static const std::vector<Case> table{
        {"a plain bundle is accepted", bundle, {}},
        {"a symbolic link deep inside",
         [](ZipWriter &z) {
             bundle(z);
             z.addSymlink(u"Moxel.app/lib/libx.so"_s, "/etc/passwd");
         },
         symlinks},
        {"a FIFO",
         [](ZipWriter &z) {
             z.add(u"Moxel.app/pipe"_s, S_IFIFO | 0644, {}, {false, {}});
         },
         special},
        {"a character device",
         [](ZipWriter &z) {
             // The kind of file is only a few bits of the mode stored with the entry, so the row
             // needs no real device, which takes privileges to create.
             z.add(u"Moxel.app/tty"_s, S_IFCHR | 0644, {}, {false, {}});
         },
         special},
        {"a setuid program", [](ZipWriter &z) { z.addBytes(u"Moxel.app/bin/moxel"_s, "x", 04755); }, setuid},
        {"a setgid folder", [](ZipWriter &z) { z.addFolder(u"Moxel.app/bin/"_s, 02755); }, setuid},
        {"an absolute path", [](ZipWriter &z) { z.addBytes(u"/Moxel.app/x"_s, "x"); }, unsafe},
        {"a dot-dot piece", [](ZipWriter &z) { z.addBytes(u"Moxel.app/../../x"_s, "x"); }, unsafe},
        {"a backslash", [](ZipWriter &z) { z.addBytes(u"Moxel.app/..\\..\\x"_s, "x"); }, unsafe},
        {"a control character", [](ZipWriter &z) { z.addBytes(u"Moxel.app/a\nb"_s, "x"); }, unsafe},
        {"a top-level file beside the bundle",
         [](ZipWriter &z) {
             bundle(z);
             z.addBytes(u"README"_s, "x");
         },
         unsafe},
        {"the bundle's name as a file", [](ZipWriter &z) { z.addBytes(u"Moxel.app"_s, "x"); }, unsafe},
        {"a __MACOSX folder is allowed",
         [](ZipWriter &z) {
             bundle(z);
             z.addBytes(u"__MACOSX/Moxel.app/._moxel"_s, "x");
         },
         {}},
        {"a name given twice",
         [](ZipWriter &z) {
             bundle(z);
             z.addBytes(u"Moxel.app/bundle.json"_s, "{\"other\": 1}");
         },
         duplicate},
        {"a file and a folder of the same name",
         [](ZipWriter &z) {
             z.addBytes(u"Moxel.app/a"_s, "x");
             z.addFolder(u"Moxel.app/a/"_s);
         },
         duplicate},
        {"the same name spelt with a trailing slash",
         [](ZipWriter &z) {
             // Compared as plain strings the two names differ. Split at the slashes, with empty
             // pieces dropped, both are Moxel.app and a, so they would meet at one path on disk.
             z.addFolder(u"Moxel.app/a/"_s);
             z.addFolder(u"Moxel.app//a"_s);
         },
         duplicate},
        {"an empty archive", [](ZipWriter &) {}, unsafe},
        // With the limit at 200 in place of 20,000, to keep the test quick.
        {"one entry under the limit passes", [](ZipWriter &z) { entries(z, 199); }, {}, {524'288'000, 200}},
        {"as many entries as the limit do not", [](ZipWriter &z) { entries(z, 200); }, unsafe, {524'288'000, 200}},
        {"exactly the expanded limit passes",
         [](ZipWriter &z) { z.add(u"Moxel.app/big"_s, S_IFREG | 0644, ZipWriter::zeros(mebibyte), {}); },
         {},
         {mebibyte, 20'000}},
        {"one byte over the expanded limit",
         [](ZipWriter &z) { z.add(u"Moxel.app/big"_s, S_IFREG | 0644, ZipWriter::zeros(mebibyte + 1), {}); },
         tooLarge,
         {mebibyte, 20'000}},
        {"the limit counts all files together",
         [](ZipWriter &z) {
             // 524,289 and 524,288 bytes: each is well within the limit of 1,048,576, but their
             // sum of 1,048,577 is one byte over it. A count begun anew for each file would miss
             // this.
             z.add(u"Moxel.app/a"_s, S_IFREG | 0644, ZipWriter::zeros(mebibyte / 2 + 1), {});
             z.add(u"Moxel.app/b"_s, S_IFREG | 0644, ZipWriter::zeros(mebibyte / 2), {});
         },
         tooLarge,
         {mebibyte, 20'000}},
        {"a declared size of 100 bytes over 2 MiB of content",
         [](ZipWriter &z) {
             // Going by the declared 100 bytes, this would pass the limit of 1,048,576. Only
             // counting the bytes as they are expanded, 2,097,152 here, brings out the refusal.
             z.add(u"Moxel.app/liar"_s, S_IFREG | 0644, ZipWriter::zeros(2 * mebibyte), {true, 100});
         },
         tooLarge,
         {mebibyte, 20'000}},
        {"a zip bomb: 64 MiB of zeros in a few kilobytes",
         [](ZipWriter &z) { z.add(u"Moxel.app/bomb"_s, S_IFREG | 0644, ZipWriter::zeros(64 * mebibyte), {}); },
         tooLarge,
         {8 * mebibyte, 20'000}},
    };
    return table;
}

// QVERIFY and QCOMPARE leave just this function when they fail. The test is marked as failed, but
// archives() goes on, so one run can report on both inspect() and extract().
void checkRefusal(const UpdateResult<void> &result, const QString &refusal)
{
    if (refusal.isEmpty()) {
        // The message may be built even when the check holds, so error() is read only if there is
        // one.
        QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().description()));
        return;
    }
    QVERIFY(!result.ok());
    QCOMPARE(result.error().kind, AppUpdaterError::Kind::UnarchiveFailed);
    QCOMPARE(result.error().detail, refusal);
}

// Adds up the files at every depth. Hidden ones need the flag, or a name such as ._moxel would
// escape the count.
qint64 bytesUnder(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

class TestUpdateArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each row and cleanup() after it, also when a check has failed, so
    // a language set within a test, as in notAZip(), does not reach the next.
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void archives_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(cases().size()); ++i)
            QTest::newRow(cases()[size_t(i)].name) << i;
    }
    void archives()
    {
        QFETCH(int, index);
        const Case &c = cases()[size_t(index)];
        QTemporaryDir folder;
        const QString archive = folder.filePath(u"Moxel.zip"_s);
        ZipWriter zip(archive);
        QVERIFY(zip.open());
        c.build(zip);
        QVERIFY(zip.close());

        checkRefusal(UpdateArchive::inspect(archive, c.limits), c.refusal);
        // Unpacking applies the same rules and writes no more than the limit.
        const QString staged = folder.filePath(u"Staged"_s);
        QVERIFY(QDir().mkdir(staged));
        checkRefusal(UpdateArchive::extract(archive, staged, c.limits), c.refusal);
        // Checked for refused rows as well: extract() may fail halfway, but what it has written
        // must stay within the limit. For the 64 MiB bomb that is at most 8 MiB.
        QVERIFY(bytesUnder(staged) <= c.limits.maxExpandedBytes);
        // Where the dot-dot row would land if it were followed: from Staged/Moxel.app one step up
        // is Staged, and the next is this folder.
        QVERIFY(!QFileInfo::exists(folder.filePath(u"x"_s)));
    }

    // The limits the updater uses unless told otherwise: fewer than 20,000
    // entries and 500 MiB expanded.
    void defaultLimits()
    {
        // Both structs are checked so that their defaults cannot drift apart. 524,288,000 is 500
        // times 1,048,576.
        QCOMPARE(UpdateArchive::Limits{}.maxEntries, 20'000);
        QCOMPARE(UpdateArchive::Limits{}.maxExpandedBytes, 524'288'000);
        QCOMPARE(UpdateSettings{}.maxEntries, 20'000);
        QCOMPARE(UpdateSettings{}.maxExpandedBytes, 524'288'000);
    }

    // What comes out is what went in, modes included; setuid never does.
    void unpacksContentAndModes()
    {
        QTemporaryDir folder;
        const QString archive = folder.filePath(u"Moxel.zip"_s);
        ZipWriter zip(archive);
        QVERIFY(zip.open());
        zip.addFolder(u"Moxel.app/"_s, 0755);
        zip.addFolder(u"Moxel.app/share/"_s, 0750);
        zip.addBytes(u"Moxel.app/bin/moxel"_s, "program", 0755); // folder made on the way
        zip.addBytes(u"Moxel.app/share/data"_s, QByteArray(300'000, 'd'), 0640);
        zip.addBytes(u"Moxel.app/share/readonly"_s, "r", 0444);
        QVERIFY(zip.close());
        const QString staged = folder.filePath(u"Staged"_s);
        QVERIFY(QDir().mkdir(staged));
        QVERIFY(UpdateArchive::extract(archive, staged, {}).ok());

        // lstat() reports on a link itself instead of its target. The mask keeps the permission
        // bits along with setuid, setgid and sticky, and drops the file type. A path that is
        // missing leaves info zeroed, so the mode is 0 and matches no expected value.
        const auto mode = [&](const QString &path) {
            struct stat info {
            };
            lstat(QFile::encodeName(staged + u'/' + path).constData(), &info);
            return info.st_mode & 07777;
        };
        QCOMPARE(mode(u"Moxel.app"_s), 0755u);
        QCOMPARE(mode(u"Moxel.app/share"_s), 0750u);
        // No entry names this folder, so 0755 is the mode that extract() gives it by itself.
        QCOMPARE(mode(u"Moxel.app/bin"_s), 0755u);
        QCOMPARE(mode(u"Moxel.app/bin/moxel"_s), 0755u);
        QCOMPARE(mode(u"Moxel.app/share/data"_s), 0640u);
        QCOMPARE(mode(u"Moxel.app/share/readonly"_s), 0444u);
        QFile data(staged + u"/Moxel.app/share/data"_s);
        QVERIFY(data.open(QIODevice::ReadOnly));
        QCOMPARE(data.readAll(), QByteArray(300'000, 'd'));
    }

    // Nothing already in the destination is followed or overwritten.
    void neverWritesThroughWhatIsThere()
    {
        QTemporaryDir folder;
        const QString archive = folder.filePath(u"Moxel.zip"_s);
        ZipWriter zip(archive);
        QVERIFY(zip.open());
        bundle(zip);
        QVERIFY(zip.close());
        const QString staged = folder.filePath(u"Staged"_s);
        QVERIFY(QDir().mkpath(staged + u"/Moxel.app/bin"_s));
        const QString outside = folder.filePath(u"outside"_s);
        // The link dangles: nothing exists at outside. Opening bin/moxel for writing through it
        // would create that file, which is what the last check looks for.
        QVERIFY(QFile::link(outside, staged + u"/Moxel.app/bin/moxel"_s));
        QVERIFY(!UpdateArchive::extract(archive, staged, {}).ok());
        QVERIFY(!QFileInfo::exists(outside));
    }

    void notAZip()
    {
        QTemporaryDir folder;
        const QString archive = folder.filePath(u"Moxel.zip"_s);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not an archive at all");
        file.close();
        const UpdateResult<void> result = UpdateArchive::inspect(archive, {});
        QVERIFY(!result.ok());
        // What follows the last colon is the reader's own message, so only the beginning is
        // compared.
        QVERIFY2(result.error().description().startsWith(u"Failed to unpack update: archive reader: "_s),
                 qPrintable(result.error().description()));
        L10n::setForcedLanguage(u"pt"_s);
        QVERIFY(UpdateArchive::inspect(archive, {})
                    .error()
                    .description()
                    .startsWith(u"Falha ao descompactar atualização: leitor de arquivos: "_s));
    }
};

QTEST_GUILESS_MAIN(TestUpdateArchive)
#include "tst_updatearchive.moc"
