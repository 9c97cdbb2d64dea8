// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempHome.h"
#include "connection/storage/AtomicFile.h"
#include "model/L10n.h"

#include <QtTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// Checks AtomicFile and the text of FileError against real files: writing, reading, moving aside
// and removing, with the resulting modes, contents and folder listings. Qt Test calls init() and
// cleanup() around each slot and each row of its table, so every case starts in an empty temporary
// folder and no case depends on another. A slot whose name ends in _data fills the table that the
// slot of the same name fetches its row from. A failing check returns from the slot at once, which
// is why process-wide state has to be put back before the checks or in cleanup().
class TestAtomicFile : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can replace it: emplace() destroys the previous QTemporaryDir, which
    // deletes its folder, and then makes a new one.
    std::optional<QTemporaryDir> m_dir;

    QString at(const QString &relative) const { return m_dir->path() + QLatin1Char('/') + relative; }

    // Hidden and System matter here: without them a leftover dotfile, a dangling link or a pipe
    // would be missing from the list, and a check that nothing was left behind would pass wrongly.
    // QDir sorts by name by default, so two listings can be compared directly.
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }
    // The forced language outlives the slot that sets it, so it is cleared here, which also
    // happens after a failed check.
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void writeCreatesOwnerOnlyFoldersAndFileWhateverTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("with the usual umask 022") << 022;
        QTest::newRow("with an open umask 000") << 0;
        QTest::newRow("with a strict umask 077") << 077;
        // Mask 0277 would turn a requested 0700 into 0500 and 0600 into 0400. An ordinary user
        // could then create nothing inside the new folder, so this row passes only if the umask
        // doesn't decide the final mode.
        QTest::newRow("with a umask that takes the owner's write bit") << 0277;
    }

    void writeCreatesOwnerOnlyFoldersAndFileWhateverTheUmask()
    {
        QFETCH(int, mask);
        // The umask belongs to the whole process. It is restored right after the call and before
        // the first check, because a failing check would return and leave the mask in force for
        // later cases.
        const mode_t previous = ::umask(static_cast<mode_t>(mask));
        // None of the three folders exists yet, so one call has to create home, .config and moxel
        // as well as the file; each of them is checked below.
        const std::optional<FileError> error = AtomicFile::write(at("home/.config/moxel/config.json"), "{}\n");
        ::umask(previous);

        QCOMPARE(error, std::nullopt);
        QCOMPARE(TempHome::mode(at("home")), 0700);
        QCOMPARE(TempHome::mode(at("home/.config")), 0700);
        QCOMPARE(TempHome::mode(at("home/.config/moxel")), 0700);
        QCOMPARE(TempHome::mode(at("home/.config/moxel/config.json")), 0600);
        QCOMPARE(TempHome::readFile(at("home/.config/moxel/config.json")), QByteArray("{}\n"));
    }

    void writeLeavesExistingFoldersAsTheyAre()
    {
        QVERIFY(QDir().mkpath(at("shared")));
        // Set explicitly because mkpath() is subject to the umask of whoever runs the test. 0755
        // also differs from the 0700 given to new folders, so a write that tightened an existing
        // folder would show.
        QVERIFY(::chmod(QFile::encodeName(at("shared")).constData(), 0755) == 0);
        QCOMPARE(AtomicFile::write(at("shared/file"), "x"), std::nullopt);
        QCOMPARE(TempHome::mode(at("shared")), 0755);
        QCOMPARE(TempHome::mode(at("shared/file")), 0600);
    }

    void writeReplacesAWiderFileByANewPrivateOneAndLeavesNoTemporaryFile()
    {
        const QString path = at("moxel/settings.json");
        // Longer than the new content, so that overwriting in place without truncating would leave
        // a tail and fail the content check.
        QVERIFY(TempHome::writeFile(path, "old content that is longer than the new one"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        struct stat before {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

        QCOMPARE(AtomicFile::write(path, "new"), std::nullopt);

        struct stat after {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(TempHome::readFile(path), QByteArray("new"));
        QCOMPARE(TempHome::mode(path), 0600);
        // A new file took the old one's place; the old one was never rewritten.
        QVERIFY(after.st_ino != before.st_ino);
        // The whole folder is compared, so a temporary file is noticed whatever its name is.
        QCOMPARE(entries(at("moxel")), QStringList{u"settings.json"_s});
    }

    void writeGoesThroughASymbolicLinkToItsTargetAndKeepsTheLink()
    {
        const QString target = at("dotfiles/moxel/config.json");
        QVERIFY(TempHome::writeFile(target, "target"));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        QVERIFY(QDir().mkpath(at("moxel")));
        // A relative target is resolved from the folder that holds the link, not from the working
        // directory: from moxel/ it leads to dotfiles/moxel/config.json.
        QVERIFY(QFile::link(u"../dotfiles/moxel/config.json"_s, at("moxel/config.json")));

        QCOMPARE(AtomicFile::write(at("moxel/config.json"), "mine"), std::nullopt);

        QVERIFY(QFileInfo(at("moxel/config.json")).isSymLink());
        QCOMPARE(QFileInfo(at("moxel/config.json")).symLinkTarget(), QFileInfo(target).absoluteFilePath());
        QCOMPARE(TempHome::readFile(target), QByteArray("mine"));
        QCOMPARE(TempHome::mode(target), 0600);
        // Both folders are listed, since a temporary file could be left beside the link or beside
        // its target.
        QCOMPARE(entries(at("moxel")), QStringList{u"config.json"_s});
        QCOMPARE(entries(at("dotfiles/moxel")), QStringList{u"config.json"_s});
    }

    void writeRefusesALinkToNothingOrIntoAnotherUsersFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("step");
        QTest::newRow("a dangling link") << "dangling" << int(FileError::Step::DanglingLink);
        QTest::newRow("a link into a folder of another user") << "foreign" << int(FileError::Step::ForeignLinkTarget);
    }

    void writeRefusesALinkToNothingOrIntoAnotherUsersFolder()
    {
        QFETCH(QString, kind);
        QFETCH(int, step);
        const QString link = at("moxel/config.json");
        QVERIFY(QDir().mkpath(at("moxel")));
        // Nothing creates this path, so in the dangling row the link leads nowhere.
        QString target = at("nowhere/config.json");
        // Only root can give a folder away. Run as root, the test changes the owner of the folder
        // alone and the file in it stays root's, so the refusal has to come from the folder's
        // owner. Run as an ordinary user, it links to a file in a folder that root owns.
        if (kind == "foreign"_L1) {
            target = at("theirs/config.json");
            QVERIFY(TempHome::writeFile(target, "theirs"));
            // Root owns every folder it makes: hand this one to nobody.
            if (::geteuid() == 0)
                QCOMPARE(::chown(QFile::encodeName(at("theirs")).constData(), 65534, 65534), 0);
            else
                target = u"/etc/passwd"_s;
        }
        // Taken before the call so that one comparison serves both rows: whatever the target read
        // as, it must read the same after the refusal.
        const std::optional<QByteArray> before = TempHome::readFile(target);
        QVERIFY(QFile::link(target, link));

        // Must come before the write. Qt Test also fails the case if no matching warning arrives,
        // so this line checks that the refusal is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not writing through"_s));
        const std::optional<FileError> error = AtomicFile::write(link, "mine");

        QVERIFY(error.has_value());
        QCOMPARE(int(error->step), step);
        // The error names the path the caller passed, not the target behind the link.
        QCOMPARE(error->path, link);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(TempHome::readFile(target), before);
        QCOMPARE(entries(at("moxel")), QStringList{u"config.json"_s});
    }

    void writeEmptyContent()
    {
        QCOMPARE(AtomicFile::write(at("f"), QByteArray()), std::nullopt);
        QCOMPARE(TempHome::readFile(at("f")), QByteArray());
        QCOMPARE(TempHome::mode(at("f")), 0600);
    }

    void aFailedWriteReportsTheStepAndLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("blocker"); // what stands where the write needs room
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("code");
        // home/.config is a regular file here, so home/.config/moxel can't be created below it and
        // the system answers ENOTDIR.
        QTest::newRow("a file where a folder must be created")
            << "home/.config"
            << "home/.config/moxel/config.json" << int(FileError::Step::CreateFolder) << ENOTDIR;
        QTest::newRow("a folder where the file must go") << "home/config.json/"
                                                         << "home/config.json" << int(FileError::Step::Write) << EISDIR;
    }

    void aFailedWriteReportsTheStepAndLeavesNothingBehind()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, path);
        QFETCH(int, step);
        QFETCH(int, code);
        // A trailing slash in the blocker asks for a folder with a file in it: "home/config.json/"
        // gives home/config.json/keep. Without the slash the blocker is itself a file. Either way
        // its content, "kept", shows afterwards whether the failed write touched it.
        if (blocker.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(at(blocker)));
            QVERIFY(TempHome::writeFile(at(blocker) + u"keep"_s, "kept"));
        } else {
            QVERIFY(TempHome::writeFile(at(blocker), "kept"));
        }
        const QStringList before = entries(at("home"));

        const std::optional<FileError> error = AtomicFile::write(at(path), "new");

        QVERIFY(error.has_value());
        QCOMPARE(int(error->step), step);
        QCOMPARE(error->code, code);
        QCOMPARE(entries(at("home")), before);
        if (blocker.endsWith(QLatin1Char('/')))
            QCOMPARE(TempHome::readFile(at(blocker) + u"keep"_s), QByteArray("kept"));
        else
            QCOMPARE(TempHome::readFile(at(blocker)), QByteArray("kept"));
    }

    void readGivesTheContentOfRegularFilesOnly_data()
    {
        QTest::addColumn<QString>("kind");
        // The optional keeps two results apart: an empty QByteArray for a file without content,
        // and no value for something that can't be read as a file.
        QTest::addColumn<std::optional<QByteArray>>("expected");
        QTest::newRow("a regular file is read whole") << "file" << std::optional<QByteArray>("{\"a\": 1}");
        QTest::newRow("an empty file is empty, not absent") << "empty" << std::optional<QByteArray>(QByteArray());
        QTest::newRow("a missing file is absent") << "missing" << std::optional<QByteArray>();
        QTest::newRow("a folder is absent") << "folder" << std::optional<QByteArray>();
        QTest::newRow("a named pipe is absent, without waiting for a writer") << "fifo" << std::optional<QByteArray>();
        QTest::newRow("a file over the size limit is absent") << "large" << std::optional<QByteArray>();
        QTest::newRow("a symbolic link to a file is followed") << "link" << std::optional<QByteArray>("{\"a\": 1}");
        QTest::newRow("a dangling symbolic link is absent") << "dangling" << std::optional<QByteArray>();
    }

    void readGivesTheContentOfRegularFilesOnly()
    {
        // The kind "missing" matches none of the branches below, so nothing is created for it.
        QFETCH(QString, kind);
        QFETCH(std::optional<QByteArray>, expected);
        const QString path = at("config.json");
        const QByteArray native = QFile::encodeName(path);
        if (kind == "file"_L1)
            QVERIFY(TempHome::writeFile(path, "{\"a\": 1}"));
        else if (kind == "empty"_L1)
            QVERIFY(TempHome::writeFile(path, ""));
        else if (kind == "folder"_L1)
            QVERIFY(QDir().mkpath(path));
        else if (kind == "fifo"_L1)
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == "large"_L1)
            QVERIFY(TempHome::writeFile(path, QByteArray(101, 'x')));
        else if (kind == "link"_L1) {
            QVERIFY(TempHome::writeFile(at("target"), "{\"a\": 1}"));
            QVERIFY(QFile::link(at("target"), path));
        } else if (kind == "dangling"_L1)
            QVERIFY(QFile::link(at("nowhere"), path));

        // The limit is 100 bytes and the large file has 101, the smallest size that must be
        // refused; the JSON text has 8. For the pipe, an open that waited for a writer would hang
        // here, since nobody opens the other end.
        QCOMPARE(AtomicFile::read(path, 100), expected);
    }

    void moveAsideKeepsEveryCopyAndNeverReplacesOne()
    {
        const QString path = at("moxel/config.json");
        QVERIFY(TempHome::writeFile(path, "first {"));
        const AtomicFile::MovedAside first = AtomicFile::moveAside(path);
        // The same path is used again straight after the first move, so the second copy needs a
        // name of its own; reusing the first one would lose "first {".
        QVERIFY(TempHome::writeFile(path, "second ["));
        const AtomicFile::MovedAside second = AtomicFile::moveAside(path);

        QCOMPARE(first.error, std::nullopt);
        QCOMPARE(second.error, std::nullopt);
        // Checked before the paths are dereferenced below, as newPath has no value when a move
        // fails.
        QVERIFY(first.newPath && second.newPath);
        QVERIFY(*first.newPath != *second.newPath);
        QVERIFY(first.newPath->startsWith(path + u".invalid-"_s));
        QCOMPARE(TempHome::readFile(*first.newPath), QByteArray("first {"));
        QCOMPARE(TempHome::readFile(*second.newPath), QByteArray("second ["));
        QVERIFY(!QFileInfo::exists(path));
    }

    void removeDeletesAFileAndAcceptsNothing()
    {
        QVERIFY(TempHome::writeFile(at("f"), "x"));
        QCOMPARE(AtomicFile::remove(at("f")), std::nullopt);
        QVERIFY(!QFileInfo::exists(at("f")));
        // The file is already gone by now, and a second removal still counts as success, so
        // callers needn't check that it exists.
        QCOMPARE(AtomicFile::remove(at("f")), std::nullopt);
        QVERIFY(QDir().mkpath(at("d")));
        // A folder is the case that must fail: it is reported as an error of the Remove step.
        const std::optional<FileError> error = AtomicFile::remove(at("d"));
        QVERIFY(error.has_value());
        QCOMPARE(error->step, FileError::Step::Remove);
    }

    void moveAsideOfNothingFails()
    {
        const AtomicFile::MovedAside moved = AtomicFile::moveAside(at("missing.json"));
        // A failed move gives an error and no new path, so a caller can't mistake it for a copy
        // that was kept.
        QCOMPARE(moved.newPath, std::nullopt);
        QVERIFY(moved.error.has_value());
        QCOMPARE(moved.error->code, ENOENT);
    }

    void errorDescriptionNamesTheFileAndTheReason_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("step");
        // Only the start is fixed here. The reason after the colon comes from the system's own
        // error text, which the test looks up separately.
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("English, folder") << "en" << int(FileError::Step::CreateFolder)
                                         << "Couldn't create the folder /h/m: ";
        QTest::newRow("English, file") << "en" << int(FileError::Step::Write) << "Couldn't save the file /h/m: ";
        QTest::newRow("Portuguese, folder")
            << "pt" << int(FileError::Step::CreateFolder) << "Não foi possível criar a pasta /h/m: ";
        QTest::newRow("Portuguese, file")
            << "pt" << int(FileError::Step::Write) << "Não foi possível salvar o arquivo /h/m: ";
        QTest::newRow("English, removal") << "en" << int(FileError::Step::Remove) << "Couldn't remove the file /h/m: ";
        QTest::newRow("Portuguese, removal")
            << "pt" << int(FileError::Step::Remove) << "Não foi possível apagar o arquivo /h/m: ";
    }

    void errorDescriptionNamesTheFileAndTheReason()
    {
        QFETCH(QString, language);
        QFETCH(int, step);
        QFETCH(QString, expectedStart);
        L10n::setForcedLanguage(language);
        // Built by hand with ENOSPC, so the wording is tested without having to fill a disk.
        const QString text = FileError{FileError::Step(step), u"/h/m"_s, ENOSPC}.errorDescription();
        QVERIFY2(text.startsWith(expectedStart), qPrintable(text));
        QVERIFY2(text.contains(qt_error_string(ENOSPC)), qPrintable(text));
        QVERIFY(text.endsWith(QLatin1Char('.')));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
