// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real release tool on file systems that run out of room or cannot be
// written: every failed write fails the command with one line that names
// the file and the system's reason, and leaves the output folder as it found
// it (no bundle, archive or feed, whole or half). Each case gets a tmpfs of
// its own, mounted by this test in the private mount namespace its wrapper
// (run-with-private-mounts.sh) gives it. A tmpfs counts whole pages of file
// content and nothing for folders, so the room a release takes is known to
// the page from a release made beforehand, and each case gives the tool room
// enough to write up to the file (and the archive's entry) where it must
// fail.

#include "ProgramRun.h"
#include "update/UpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString version = u"1.6.0"_s;
const QString archiveFile = version + u"/Moxel.zip"_s;

// The files of a release in the order the tool writes them, relative to
// the output folder.
const QStringList writeOrder{
    u"Moxel.app/bundle.json"_s,
    u"Moxel.app/bin/moxel"_s,
    u"Moxel.app/lib/libmoxelextra.so"_s,
    u"Moxel.app/share/moxel/data.bin"_s,
    u"Moxel.app/CodeSignature"_s,
    archiveFile,
    u"latest.json"_s,
};

const QString centralDirectory = u"central directory"_s;

qint64 pageSize()
{
    return sysconf(_SC_PAGESIZE);
}

qint64 pagesOf(qint64 bytes)
{
    return (bytes + pageSize() - 1) / pageSize();
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every folder (ending in "/") and file under `root` with the file's
// content: what a failed run must leave as it was.
QMap<QString, QByteArray> contentOf(const QString &root)
{
    QMap<QString, QByteArray> content;
    const QDir from(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = from.relativeFilePath(path);
        if (it.fileInfo().isDir())
            content.insert(relative + u'/', {});
        else
            content.insert(relative, readBytes(path));
    }
    return content;
}

// Where each entry of an archive lies, from its central directory: the
// bytes from its local header to the next entry, and the central directory
// with the end record.
struct Span {
    qint64 start = 0;
    qint64 end = 0;
};

QMap<QString, Span> layoutOf(const QByteArray &zip)
{
    QMap<QString, Span> spans;
    const auto at16 = [&](qint64 at) { return qint64(qFromLittleEndian<quint16>(zip.constData() + at)); };
    const auto at32 = [&](qint64 at) { return qint64(qFromLittleEndian<quint32>(zip.constData() + at)); };
    const qint64 end = zip.size() - 22;
    if (end < 0 || at32(end) != 0x06054b50)
        return spans;
    const qint64 count = at16(end + 10);
    const qint64 directory = at32(end + 16);
    QList<std::pair<qint64, QString>> starts;
    for (qint64 at = directory, i = 0; i < count; ++i) {
        const qint64 nameLength = at16(at + 28);
        starts.append({at32(at + 42), QString::fromUtf8(zip.mid(at + 46, nameLength))});
        at += 46 + nameLength + at16(at + 30) + at16(at + 32);
    }
    std::sort(starts.begin(), starts.end());
    for (qsizetype i = 0; i < starts.size(); ++i)
        spans.insert(starts[i].second, {starts[i].first, i + 1 < starts.size() ? starts[i + 1].first : directory});
    spans.insert(centralDirectory, {directory, zip.size()});
    return spans;
}

// A tmpfs of its own in this test's mount namespace, with `files` written
// into it and `room` pages free after them, read-only when asked; unmounted
// with it. A tmpfs of size 0 would have no limit, so one page more is
// mounted and filled with a ballast file.
class SmallFileSystem
{
public:
    SmallFileSystem(qint64 room, const QMap<QString, QByteArray> &files = {}, bool readOnly = false)
    {
        qint64 pages = room + 1;
        for (const QByteArray &content : files)
            pages += pagesOf(content.size());
        const QByteArray options = "size=" + QByteArray::number(pages * pageSize()) + ",huge=never,mode=0755";
        const QByteArray where = QFile::encodeName(m_mountPoint.path());
        if (mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            m_error = u"cannot mount a tmpfs: "_s + reason(errno);
            return;
        }
        m_mounted = true;
        QMap<QString, QByteArray> all = files;
        all.insert(u"ballast"_s, QByteArray(pageSize(), 'b'));
        for (auto file = all.cbegin(); file != all.cend(); ++file) {
            if (file.key().endsWith(u'/') ? !QDir().mkpath(filePath(file.key()))
                                          : !writeBytes(filePath(file.key()), file.value())) {
                m_error = u"cannot write "_s + file.key();
                return;
            }
        }
        if (readOnly &&
            mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
            m_error = u"cannot make the tmpfs read-only: "_s + reason(errno);
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }
    Q_DISABLE_COPY_MOVE(SmallFileSystem)

    // What went wrong while it was set up; empty when nothing.
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] QString path() const { return m_mountPoint.path(); }
    [[nodiscard]] QString filePath(const QString &name) const { return m_mountPoint.filePath(name); }
    [[nodiscard]] QMap<QString, QByteArray> content() const { return contentOf(path()); }

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QString m_error;
};

// In the new process before the tool starts: no capabilities, so that even
// root meets a folder's permissions as an ordinary user does.
void withoutCapabilities()
{
    for (int capability = 0; capability < 64; ++capability)
        prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
}

} // namespace

class TestReleaseToolWrites : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    // Each file of the release made with all the room it wanted.
    QMap<QString, QByteArray> m_release;
    QMap<QString, Span> m_archiveLayout;

    QString inputPath(const QString &name) const { return m_work.filePath(name); }

    ProgramRun runTool(const QStringList &arguments, const std::function<void()> &childSetup = {}) const
    {
        return ProgramRun::of(QStringLiteral(MOXEL_RELEASE_TOOL), arguments, QProcessEnvironment::systemEnvironment(),
                              {}, -1, childSetup);
    }

    ProgramRun makeRelease(const QString &out, const std::function<void()> &childSetup = {}) const
    {
        return runTool({u"make"_s, u"--program"_s, inputPath(u"program"_s), u"--version"_s, version,
                        u"--publisher-key"_s, inputPath(u"publisher.pem"_s), u"--feed-key"_s, inputPath(u"feed.pem"_s),
                        u"--base-url"_s, u"https://127.0.0.1:9/moxel/"_s, u"--out"_s, out, u"--lib"_s,
                        inputPath(u"lib"_s), u"--share"_s, inputPath(u"share"_s)},
                       childSetup);
    }

    // Makes the release with all the room it wants and learns its files.
    void makeReference(const QString &name)
    {
        const QString out = m_work.filePath(name);
        const ProgramRun made = makeRelease(out);
        QVERIFY2(made.exitStatus == QProcess::NormalExit && made.exitCode == 0, made.err.constData());
        m_release.clear();
        for (const QString &file : writeOrder) {
            QVERIFY2(QFileInfo(QDir(out).filePath(file)).isFile(), qPrintable(file));
            m_release.insert(file, readBytes(QDir(out).filePath(file)));
        }
        m_archiveLayout = layoutOf(m_release.value(archiveFile));
        QVERIFY(m_archiveLayout.contains(centralDirectory));
    }

    // The pages the release takes up to `file`, and within it up to the
    // first page boundary in the archive's entry `entry` (empty: up to the
    // file's last page): the tool fails at the next page it writes.
    std::optional<qint64> roomUpTo(const QString &file, const QString &entry) const
    {
        qint64 pages = 0;
        for (const QString &earlier : writeOrder) {
            if (earlier == file)
                break;
            pages += pagesOf(m_release.value(earlier).size());
        }
        if (entry.isEmpty())
            return pages + pagesOf(m_release.value(file).size()) - 1;
        const Span span = m_archiveLayout.value(entry);
        const qint64 boundary = pagesOf(span.start);
        if (boundary * pageSize() >= span.end)
            return std::nullopt; // no page begins in this entry
        return pages + boundary;
    }

    qint64 roomOfAll() const
    {
        qint64 pages = 0;
        for (const QByteArray &content : m_release)
            pages += pagesOf(content.size());
        return pages;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariable("MOXEL_PRIVATE_MOUNTS") == u"1"_s,
                 "run this test through tests/update/run-with-private-mounts.sh");
        QVERIFY(m_work.isValid());
        for (const QString &key : {u"feed.pem"_s, u"publisher.pem"_s}) {
            const ProgramRun made = runTool({u"keygen"_s, inputPath(key)});
            QVERIFY2(made.exitStatus == QProcess::NormalExit && made.exitCode == 0, made.err.constData());
        }
        // Content that deflate cannot shrink, so that the program's and the
        // library's entries span pages of the archive as their files do.
        QRandomGenerator random(20261218);
        const auto noise = [&random](qint64 size) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (char &byte : bytes)
                byte = char(random.bounded(256));
            return bytes;
        };
        QVERIFY(writeBytes(inputPath(u"program"_s), noise(3 * pageSize() + 123)));
        QVERIFY(writeBytes(inputPath(u"lib/libmoxelextra.so"_s), noise(2 * pageSize() + 45)));
        const QByteArray shared = noise(2 * pageSize());
        qint64 sharedSize = pageSize() + 500;
        QVERIFY(writeBytes(inputPath(u"share/moxel/data.bin"_s), shared.left(sharedSize)));
        makeReference(u"first"_s);
        if (QTest::currentTestFailed())
            return;

        // The shared file, the last entry, grows until a page begins a
        // little after the central directory's start: an archive one page
        // too small then fails in its central directory.
        const Span directory = m_archiveLayout.value(centralDirectory);
        sharedSize += (pagesOf(directory.start) * pageSize() - 16 - directory.start + pageSize()) % pageSize();
        QVERIFY(writeBytes(inputPath(u"share/moxel/data.bin"_s), shared.left(sharedSize)));
        makeReference(u"reference"_s);
        if (QTest::currentTestFailed())
            return;
        const Span moved = m_archiveLayout.value(centralDirectory);
        const qint64 lastPage = (pagesOf(moved.end) - 1) * pageSize();
        QVERIFY2(moved.start <= lastPage && lastPage < moved.end,
                 "the archive's last page does not begin in its central directory");
        QCOMPARE(roomUpTo(archiveFile, centralDirectory).value_or(-1),
                 roomOfAll() - pagesOf(m_release.value(u"latest.json"_s).size()) - 1);
    }

    // The room the release takes, to the page, is enough: the rows below
    // give it less and nothing else.
    void makesTheReleaseInExactlyTheRoomItTakes()
    {
        const SmallFileSystem room(roomOfAll());
        QVERIFY2(room.error().isEmpty(), qPrintable(room.error()));
        const QString out = room.filePath(u"release"_s);
        const ProgramRun made = makeRelease(out);
        QVERIFY2(made.exitStatus == QProcess::NormalExit && made.exitCode == 0, made.err.constData());
        for (const QString &file : writeOrder)
            QVERIFY2(readBytes(QDir(out).filePath(file)) == m_release.value(file), qPrintable(file));
        const UpdateResult<void> readable = UpdateArchive::inspect(QDir(out).filePath(archiveFile), {});
        QVERIFY2(readable.ok(), qPrintable(readable.ok() ? QString() : readable.error().description()));
    }

    void aFullFileSystemFailsTheReleaseAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("earlierRelease");
        QTest::newRow("no room for the manifest") << u"Moxel.app/bundle.json"_s << QString() << false;
        QTest::newRow("no room for the program's last page") << u"Moxel.app/bin/moxel"_s << QString() << false;
        QTest::newRow("no room for a library's last page") << u"Moxel.app/lib/libmoxelextra.so"_s << QString() << false;
        QTest::newRow("no room for a shared file's last page")
            << u"Moxel.app/share/moxel/data.bin"_s << QString() << false;
        QTest::newRow("no room for the code signature") << u"Moxel.app/CodeSignature"_s << QString() << false;
        QTest::newRow("no room for the archive's first entry") << archiveFile << u"Moxel.app/"_s << false;
        QTest::newRow("the archive runs out in the program's entry")
            << archiveFile << u"Moxel.app/bin/moxel"_s << false;
        QTest::newRow("the archive runs out in the library's entry")
            << archiveFile << u"Moxel.app/lib/libmoxelextra.so"_s << false;
        QTest::newRow("the archive runs out in its last entry")
            << archiveFile << u"Moxel.app/share/moxel/data.bin"_s << false;
        QTest::newRow("an archive one page too small runs out in its central directory")
            << archiveFile << centralDirectory << false;
        QTest::newRow("no room for the feed") << u"latest.json"_s << QString() << false;
        QTest::newRow("an archive too big beside an earlier release's") << archiveFile << centralDirectory << true;
        QTest::newRow("no room for the feed in place of an earlier release's") << u"latest.json"_s << QString() << true;
    }
    void aFullFileSystemFailsTheReleaseAndLeavesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, entry);
        QFETCH(bool, earlierRelease);
        const std::optional<qint64> pages = roomUpTo(file, entry);
        QVERIFY2(pages, "no page of the archive begins in that entry");
        QMap<QString, QByteArray> earlier;
        if (earlierRelease) {
            earlier.insert(u"release/latest.json"_s, "{\"version\": \"1.5.0\"}\n");
            earlier.insert(u"release/1.5.0/Moxel.zip"_s, QByteArray(3000, 'z'));
        }
        const SmallFileSystem room(*pages, earlier);
        QVERIFY2(room.error().isEmpty(), qPrintable(room.error()));
        const QMap<QString, QByteArray> before = room.content();
        const QString out = room.filePath(u"release"_s);

        const ProgramRun made = makeRelease(out);
        QCOMPARE(made.exitStatus, QProcess::NormalExit);
        QCOMPARE(made.out, QByteArray());
        QCOMPARE(QString::fromLocal8Bit(made.err),
                 u"moxel-release: cannot write %1: %2\n"_s.arg(QDir(out).filePath(file), reason(ENOSPC)));
        QCOMPARE(made.exitCode, 1);
        QCOMPARE(room.content().keys(), before.keys());
        QVERIFY(room.content() == before);
    }

    // The output folder, or a folder in it, cannot be made: the message
    // names that folder and the system's reason. The tool runs without
    // capabilities, as an ordinary user would.
    void aFolderThatCannotBeMadeIsNamed_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("error");
        QTest::newRow("on a read-only file system") << true << u"release"_s << u"release"_s << EROFS;
        QTest::newRow("under missing folders on a read-only file system")
            << true << u"a/b/release"_s << u"a"_s << EROFS;
        QTest::newRow("an existing output folder on a read-only file system")
            << true << u"existing"_s << u"existing/Moxel.app"_s << EROFS;
        QTest::newRow("in a folder without write permission")
            << false << u"locked/release"_s << u"locked/release"_s << EACCES;
        QTest::newRow("an existing output folder without write permission")
            << false << u"locked"_s << u"locked/Moxel.app"_s << EACCES;
    }
    void aFolderThatCannotBeMadeIsNamed()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, out);
        QFETCH(QString, folder);
        QFETCH(int, error);
        const SmallFileSystem room(roomOfAll(), {{u"existing/"_s, {}}, {u"locked/"_s, {}}}, readOnly);
        QVERIFY2(room.error().isEmpty(), qPrintable(room.error()));
        QVERIFY(QFile::setPermissions(room.filePath(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner) || readOnly);
        const QMap<QString, QByteArray> before = room.content();

        const ProgramRun made = makeRelease(room.filePath(out), withoutCapabilities);
        QCOMPARE(made.exitStatus, QProcess::NormalExit);
        QCOMPARE(made.out, QByteArray());
        QCOMPARE(QString::fromLocal8Bit(made.err),
                 u"moxel-release: cannot make the folder %1: %2\n"_s.arg(room.filePath(folder), reason(error)));
        QCOMPARE(made.exitCode, 1);
        QVERIFY(room.content() == before);
    }

    // An earlier bundle or archive of the same version is never written
    // over, nor taken away when the run fails.
    void anEarlierReleaseIsLeftAsItWas_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("a bundle") << u"Moxel.app/"_s;
        QTest::newRow("an archive of this version") << archiveFile;
    }
    void anEarlierReleaseIsLeftAsItWas()
    {
        QFETCH(QString, existing);
        const SmallFileSystem room(roomOfAll(), {{u"release/"_s + existing, existing.endsWith(u'/') ? "" : "old"}});
        QVERIFY2(room.error().isEmpty(), qPrintable(room.error()));
        const QMap<QString, QByteArray> before = room.content();
        const QString out = room.filePath(u"release"_s);

        const ProgramRun made = makeRelease(out);
        QCOMPARE(made.exitStatus, QProcess::NormalExit);
        QCOMPARE(made.out, QByteArray());
        QString path = QDir(out).filePath(existing);
        path.chop(existing.endsWith(u'/') ? 1 : 0);
        QCOMPARE(QString::fromLocal8Bit(made.err),
                 u"moxel-release: %1 already exists (it must not exist yet)\n"_s.arg(path));
        QCOMPARE(made.exitCode, 1);
        QVERIFY(room.content() == before);
    }

    // A key is of no use unless all of it was written: a failure names the
    // file and the reason and leaves no key file.
    void aKeyThatCannotBeWrittenIsNotLeft_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("message");
        QTest::newRow("a full file system") << false << u"cannot write %1: "_s + reason(ENOSPC);
        QTest::newRow("a read-only file system") << true << u"cannot create %1: "_s + reason(EROFS);
    }
    void aKeyThatCannotBeWrittenIsNotLeft()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, message);
        const SmallFileSystem room(0, {}, readOnly);
        QVERIFY2(room.error().isEmpty(), qPrintable(room.error()));
        const QMap<QString, QByteArray> before = room.content();
        const QString key = room.filePath(u"key.pem"_s);

        const ProgramRun made = runTool({u"keygen"_s, key});
        QCOMPARE(made.exitStatus, QProcess::NormalExit);
        QCOMPARE(made.out, QByteArray());
        QCOMPARE(QString::fromLocal8Bit(made.err), u"moxel-release: "_s + message.arg(key) + u'\n');
        QCOMPARE(made.exitCode, 1);
        QVERIFY(room.content() == before);
    }
};

QTEST_GUILESS_MAIN(TestReleaseToolWrites)
#include "tst_releasetoolwrites.moc"
