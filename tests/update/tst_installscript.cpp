// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The install script run for real by /bin/bash against temporary folders.
// Each bundle's bin/moxel is a tiny script that appends the bundle's name to
// a marker file, so a test sees which program was started.

#include "ProgramRun.h"
#include "TestWait.h"
#include "update/InstallScript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int fewChecks = 3;

bool writeFile(const QString &path, const QByteArray &content, mode_t mode = 0644)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A shell word for a test-made path (single quotes; the marker path holds
// none).
QByteArray quoted(const QString &path)
{
    return "'" + QFile::encodeName(path) + "'";
}

// A bundle whose program records `name` in `marker` and ends with `status`.
bool makeBundle(const QString &bundle, const QByteArray &name, const QString &marker, int status = 0)
{
    return QDir().mkpath(bundle + u"/bin"_s) && writeFile(bundle + u"/bundle.json"_s, "{\"name\": \"" + name + "\"}") &&
           writeFile(bundle + u"/bin/moxel"_s,
                     "#!/bin/sh\necho " + name + " >> " + quoted(marker) + "\nexit " + QByteArray::number(status) +
                         "\n",
                     0755);
}

QByteArray bundleName(const QString &bundle)
{
    return readFile(bundle + u"/bundle.json"_s);
}

struct Layout {
    QString apps; // the folder that holds the installed bundle
    QString target; // the installed bundle, "old"
    QString staged; // the update copy beside it, "new"
    QString backup; // not there yet
    QString tmp; // the temporary folder: the script's and the staging folder's
    QString root; // a staging folder in the temporary folder
    QString marker; // what the programs write
    QString scratch; // the script's working folder: must stay empty
};

// The script's run; exitCode is -1 unless it ended normally.
struct Run : ProgramRun {
    QString script;
};

} // namespace

class TestInstallScript : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_made = 0;

    Layout layout(const QString &appsName = u"Applications"_s)
    {
        Layout l;
        const QString base = m_dir.filePath(QString::number(++m_made));
        l.apps = base + u'/' + appsName;
        l.target = l.apps + u"/Moxel.app"_s;
        l.staged = l.apps + u"/.Moxel-update-"_s + uuid() + u".app"_s;
        l.backup = l.apps + u"/.Moxel-backup-"_s + uuid() + u".app"_s;
        l.tmp = base + u"/tmp"_s;
        l.root = l.tmp + u"/moxel-update-"_s + uuid();
        l.marker = base + u"/marker"_s;
        l.scratch = base + u"/scratch"_s;
        const bool made = QDir().mkpath(l.apps) && QDir().mkpath(l.root + u"/Staged/Moxel.app"_s) &&
                          QDir().mkpath(l.scratch) && makeBundle(l.target, "old", l.marker) &&
                          makeBundle(l.staged, "new", l.marker);
        if (!made)
            qWarning("could not make the layout");
        return l;
    }

    static QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

    // Runs the script as the updater does, and waits for it.
    Run runScript(const Layout &l, qint64 pid, int checks = fewChecks,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        const UpdateResult<QString> script = InstallScript::write(l.tmp);
        if (!script)
            return {};
        InstallScript::Arguments arguments{pid, l.staged, l.target, l.backup, l.root, checks};
        Run run{ProgramRun::of(QString::fromLatin1(InstallScript::bash),
                               InstallScript::bashArguments(script.value(), arguments),
                               InstallScript::cleanEnvironment(environment), l.scratch),
                script.value()};
        if (run.exitStatus != QProcess::NormalExit)
            run.exitCode = -1;
        return run;
    }

    // The process id of a process that has already ended.
    static qint64 endedProcess()
    {
        QProcess process;
        process.start(u"/bin/true"_s, {});
        process.waitForFinished(TestWait::ms());
        return process.processId() ? process.processId() : 999'999'999;
    }

    static bool markerHolds(const QString &marker, const QByteArray &expected)
    {
        return QTest::qWaitFor([&] { return readFile(marker) == expected; }, TestWait::ms());
    }

    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Beside the installed bundle: its name, then the backup's when one was
    // made.
    static QStringList beside(const Layout &l, bool backup)
    {
        QStringList expected{u"Moxel.app"_s};
        if (backup)
            expected.prepend(QFileInfo(l.backup).fileName());
        return expected;
    }

private Q_SLOTS:
    void theScriptIsWrittenPrivately()
    {
        const UpdateResult<QString> script = InstallScript::write(m_dir.path());
        QVERIFY(script);
        struct stat file {
        };
        struct stat folder {
        };
        QCOMPARE(lstat(QFile::encodeName(script.value()).constData(), &file), 0);
        QCOMPARE(lstat(QFile::encodeName(QFileInfo(script.value()).path()).constData(), &folder), 0);
        QCOMPARE(file.st_mode & 07777, mode_t(0700));
        QCOMPARE(folder.st_mode & 07777, mode_t(0700));
        QVERIFY(S_ISREG(file.st_mode));
        QVERIFY(QFileInfo(script.value())
                    .path()
                    .startsWith(m_dir.filePath(QString::fromLatin1(InstallScript::folderPrefix))));
        QCOMPARE(readFile(script.value()), InstallScript::text());
        QVERIFY(InstallScript::text().startsWith("#!/bin/bash\n"));
    }

    void swapsRelaunchesAndCleansUp()
    {
        const Layout l = layout();
        const Run run = runScript(l, endedProcess());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(bundleName(l.target), QByteArray("{\"name\": \"new\"}"));
        QCOMPARE(bundleName(l.backup), QByteArray("{\"name\": \"old\"}"));
        QVERIFY(!QFileInfo::exists(l.staged));
        QVERIFY(!QFileInfo::exists(l.root));
        QVERIFY(markerHolds(l.marker, "new\n"));
        // The script and its folder are gone.
        QVERIFY(!QFileInfo::exists(QFileInfo(run.script).path()));
        QCOMPARE(entries(l.tmp), QStringList());
        QCOMPARE(entries(l.apps), beside(l, true));
    }

    void waitsForTheOldProcessToEnd()
    {
        const Layout l = layout();
        // Not a child of this process, which would linger unreaped.
        qint64 old = 0;
        QVERIFY(QProcess::startDetached(u"/bin/sleep"_s, {u"0.3"_s}, {}, &old));
        const Run run = runScript(l, old, 40);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(kill(pid_t(old), 0), -1);
        QCOMPARE(bundleName(l.target), QByteArray("{\"name\": \"new\"}"));
        QVERIFY(markerHolds(l.marker, "new\n"));
    }

    // The installed bundle stays as it is, and what was made for the
    // install goes.
    void anOldProcessThatNeverEndsInstallsNothing()
    {
        const Layout l = layout();
        QProcess old;
        old.start(u"/bin/sleep"_s, {u"30"_s});
        QVERIFY(old.waitForStarted(TestWait::ms()));
        const Run run = runScript(l, old.processId());
        old.kill();
        old.waitForFinished(TestWait::ms());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(bundleName(l.target), QByteArray("{\"name\": \"old\"}"));
        QCOMPARE(entries(l.apps), beside(l, false));
        QCOMPARE(entries(l.tmp), QStringList());
        TestWait::nothingArrivesWithin();
        QVERIFY(!QFileInfo::exists(l.marker));
    }

    void aFailedNewProgramRollsBack_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("remove");
        QTest::newRow("a program that fails") << QByteArray("#!/bin/sh\nexit 3\n") << 0755 << false;
        QTest::newRow("a program that may not be run") << QByteArray("#!/bin/sh\nexit 0\n") << 0644 << false;
        QTest::newRow("a program whose interpreter is missing")
            << QByteArray("#!/nonexistent/interpreter\n") << 0755 << false;
        QTest::newRow("a program that is not a program") << QByteArray("\x7f"
                                                                       "ELF garbage")
                                                         << 0755 << false;
        QTest::newRow("no program at all") << QByteArray() << 0755 << true;
    }

    void aFailedNewProgramRollsBack()
    {
        QFETCH(QByteArray, program);
        QFETCH(int, mode);
        QFETCH(bool, remove);
        const Layout l = layout();
        QVERIFY(writeFile(l.staged + u"/bin/moxel"_s, program, mode_t(mode)));
        if (remove)
            QVERIFY(QFile::remove(l.staged + u"/bin/moxel"_s));
        const Run run = runScript(l, endedProcess());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(bundleName(l.target), QByteArray("{\"name\": \"old\"}"));
        QVERIFY(markerHolds(l.marker, "old\n"));
        // The new bundle that failed, the staging folder and the script go:
        // only the old bundle is left.
        QCOMPARE(entries(l.apps), beside(l, false));
        QCOMPARE(entries(l.tmp), QStringList());
    }

    void aFailedSwapRestoresTheOldBundle()
    {
        const Layout l = layout();
        // The update copy vanished before the swap.
        QVERIFY(QDir(l.staged).removeRecursively());
        const Run run = runScript(l, endedProcess());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(bundleName(l.target), QByteArray("{\"name\": \"old\"}"));
        QVERIFY(markerHolds(l.marker, "old\n"));
        QCOMPARE(entries(l.apps), beside(l, false));
        QCOMPARE(entries(l.tmp), QStringList());
    }

    void aTargetNameTakenByAFolderIsNotNestedInto()
    {
        // mv without -T would move the new bundle inside a folder that took
        // the backup's name.
        const Layout l = layout();
        QVERIFY(QDir().mkpath(l.backup + u"/someone-else"_s));
        const Run run = runScript(l, endedProcess());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(bundleName(l.target), QByteArray("{\"name\": \"old\"}"));
        QCOMPARE(entries(l.backup), QStringList{u"someone-else"_s});
        // Nothing was moved: the old program starts again, and the copy
        // that was not installed goes.
        QVERIFY(markerHolds(l.marker, "old\n"));
        QCOMPARE(entries(l.apps), beside(l, true));
        QCOMPARE(entries(l.tmp), QStringList());
    }

    void onlyAStagingFolderIsRemoved_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("removed");
        const QString id = uuid();
        QTest::newRow("a staging folder") << u"tmp/moxel-update-"_s + id << true;
        QTest::newRow("a lower-case name") << u"tmp/moxel-update-"_s + id.toLower() << false;
        QTest::newRow("a name with more after it") << u"tmp/moxel-update-"_s + id + u"-x"_s << false;
        QTest::newRow("a folder above a staging-like name") << u"tmp/moxel-update-"_s + id + u"/.."_s << false;
        QTest::newRow("a trailing slash") << u"tmp/moxel-update-"_s + id + u"/"_s << false;
        QTest::newRow("a loose pattern") << u"tmp/moxel-update-anything"_s << false;
        QTest::newRow("nothing") << QString() << false;
    }

    void onlyAStagingFolderIsRemoved()
    {
        QFETCH(QString, root);
        QFETCH(bool, removed);
        Layout l = layout();
        const QString base = QFileInfo(l.apps).path();
        QVERIFY(QDir().mkpath(base + u"/tmp/moxel-update-anything"_s));
        for (const QString &made : entries(base + u"/tmp"_s))
            QVERIFY(writeFile(base + u"/tmp/"_s + made + u"/keep"_s, "x"));
        const QString watched = QDir::cleanPath(base + u'/' + root);
        const bool existed = !root.isEmpty() && QDir().mkpath(watched);
        l.root = root.isEmpty() ? QString() : base + u'/' + root;
        const Run run = runScript(l, endedProcess());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(markerHolds(l.marker, "new\n"));
        if (existed)
            QCOMPARE(QFileInfo::exists(watched), !removed);
        QVERIFY(QFileInfo::exists(base + u"/tmp"_s));
        QVERIFY(QFileInfo::exists(base + u"/tmp/moxel-update-anything/keep"_s));
    }

    void hostileCharactersInPathsRunNothing_data()
    {
        QTest::addColumn<QString>("appsName");
        QTest::newRow("spaces") << u"My Applications"_s;
        QTest::newRow("quotes") << u"it's \"quoted\""_s;
        QTest::newRow("a command substitution") << u"$(touch pwned)"_s;
        QTest::newRow("backticks") << u"`touch pwned`"_s;
        QTest::newRow("a variable") << u"${PWD}$HOME"_s;
        QTest::newRow("a newline and a command") << u"apps\ntouch pwned"_s;
        QTest::newRow("a semicolon") << u"apps; touch pwned;"_s;
        QTest::newRow("a leading dash") << u"-rf"_s;
        QTest::newRow("globs") << u"*?[a]"_s;
    }

    void hostileCharactersInPathsRunNothing()
    {
        QFETCH(QString, appsName);
        const Layout l = layout(appsName);
        QVERIFY(QFileInfo::exists(l.target));
        const Run run = runScript(l, endedProcess());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(bundleName(l.target), QByteArray("{\"name\": \"new\"}"));
        QCOMPARE(bundleName(l.backup), QByteArray("{\"name\": \"old\"}"));
        QVERIFY(markerHolds(l.marker, "new\n"));
        QCOMPARE(entries(l.scratch), QStringList());
        QVERIFY(!QFileInfo::exists(QFileInfo(l.apps).path() + u"/pwned"_s));
        QVERIFY(!QFileInfo::exists(l.apps + u"/pwned"_s));
    }

    void anEnvironmentThatShapesBashRunsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name2");
        QTest::addColumn<QString>("value2");
        QTest::newRow("BASH_ENV") << u"BASH_ENV"_s << u"%1"_s << QString() << QString();
        QTest::newRow("ENV") << u"ENV"_s << u"%1"_s << QString() << QString();
        QTest::newRow("an exported function named as a program")
            << u"BASH_FUNC_/bin/mv%%"_s << u"() { touch pwned; }"_s << QString() << QString();
        QTest::newRow("an exported kill")
            << u"BASH_FUNC_kill%%"_s << u"() { touch pwned; }"_s << QString() << QString();
        QTest::newRow("xtrace with a prompt that runs a command")
            << u"SHELLOPTS"_s << u"xtrace"_s << u"PS4"_s << u"$(touch pwned)"_s;
    }

    void anEnvironmentThatShapesBashRunsNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, name2);
        QFETCH(QString, value2);
        const Layout l = layout();
        const QString startup = l.scratch + u"/../startup.sh"_s;
        QVERIFY(writeFile(startup, "touch pwned\n"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(name, value.contains(u"%1"_s) ? value.arg(startup) : value);
        if (!name2.isEmpty())
            environment.insert(name2, value2);
        QVERIFY(!InstallScript::cleanEnvironment(environment).contains(name));
        const Run run = runScript(l, endedProcess(), fewChecks, environment);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(markerHolds(l.marker, "new\n"));
        QCOMPARE(entries(l.scratch), QStringList());
    }

    void anArgumentThatIsNotANumberStopsTheScript_data()
    {
        QTest::addColumn<QString>("pid");
        QTest::addColumn<QString>("checks");
        QTest::newRow("every process") << u"-1"_s << u"3"_s;
        QTest::newRow("a job") << u"%1"_s << u"3"_s;
        QTest::newRow("an empty process id") << QString() << u"3"_s;
        QTest::newRow("a wait that is not a number") << u"999999999"_s << u"3; touch pwned"_s;
    }

    void anArgumentThatIsNotANumberStopsTheScript()
    {
        QFETCH(QString, pid);
        QFETCH(QString, checks);
        const Layout l = layout();
        const UpdateResult<QString> script = InstallScript::write(m_dir.path());
        QVERIFY(script);
        QProcess process;
        process.setWorkingDirectory(l.scratch);
        process.start(QString::fromLatin1(InstallScript::bash), {u"--noprofile"_s, u"--norc"_s, script.value(), pid,
                                                                 l.staged, l.target, l.backup, l.root, checks});
        QVERIFY(process.waitForFinished(TestWait::ms()));
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(bundleName(l.target), QByteArray("{\"name\": \"old\"}"));
        QCOMPARE(entries(l.scratch), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestInstallScript)
#include "tst_installscript.moc"
