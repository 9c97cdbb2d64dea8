// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramRun.h"
#include "shell/LaunchMode.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = LaunchMode::Kind;

// Runs the real program with an environment of our own choosing.
ProgramRun runMoxel(const QStringList &arguments, const QProcessEnvironment &environment)
{
    // QStringLiteral accepts a string literal only, so the build has to define MOXEL_EXECUTABLE as
    // a quoted path.
    return ProgramRun::of(QStringLiteral(MOXEL_EXECUTABLE), arguments, environment);
}

// Starts from the environment of the test run, so search paths and the like stay, and takes out
// what could lead the program to a desktop. Tests insert their own values into the returned copy.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go as well: an inherited "offscreen" would let the tray application
    // start without a display, and its failure could not be tested.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace

// The dispatch rows call LaunchMode directly with a full argument list, program path first. The
// other tests start the real executable and judge it by its exit status and output.
class TestLaunchMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<LaunchMode>("mode");

        // The second member is the export folder; it stays empty for the kinds that take none.
        const LaunchMode tray{Kind::TrayApplication, {}};
        const LaunchMode verify{Kind::VerifyUpdate, {}};
        QTest::newRow("no arguments start the tray application") << QStringList{u"moxel"_s} << tray;
        QTest::newRow("verify update") << QStringList{u"moxel"_s, u"--verify-update"_s} << verify;
        // The export here is complete and comes first, so the row shows that precedence goes by
        // kind and not by position.
        QTest::newRow("verify update wins over a complete export")
            << QStringList{u"moxel"_s, u"--export-screenshots"_s, u"/tmp/shots"_s, u"--verify-update"_s} << verify;
        QTest::newRow("verify update anywhere, even as the folder of an export")
            << QStringList{u"moxel"_s, u"--export-screenshots"_s, u"--verify-update"_s} << verify;
        QTest::newRow("export to a folder") << QStringList{u"moxel"_s, u"--export-screenshots"_s, u"/tmp/shots"_s}
                                            << LaunchMode{Kind::ExportScreenshots, u"/tmp/shots"_s};
        // Without a following argument there is no folder, and the result is a normal start
        // instead of an error.
        QTest::newRow("export as the last argument is ignored")
            << QStringList{u"moxel"_s, u"--export-screenshots"_s} << tray;
        // Whatever follows the first export option is its value, so the second option becomes the
        // folder and /tmp/shots is left over.
        QTest::newRow("export twice: the second is the folder, literally")
            << QStringList{u"moxel"_s, u"--export-screenshots"_s, u"--export-screenshots"_s, u"/tmp/shots"_s}
            << LaunchMode{Kind::ExportScreenshots, u"--export-screenshots"_s};
        QTest::newRow("only the first export counts")
            << QStringList{u"moxel"_s, u"--export-screenshots"_s, u"a"_s, u"--export-screenshots"_s, u"b"_s}
            << LaunchMode{Kind::ExportScreenshots, u"a"_s};
        QTest::newRow("a folder that looks like an option is taken as it is")
            << QStringList{u"moxel"_s, u"--export-screenshots"_s, u"-x"_s}
            << LaunchMode{Kind::ExportScreenshots, u"-x"_s};
        QTest::newRow("other letter case does not match")
            << QStringList{u"moxel"_s, u"--Verify-Update"_s, u"--EXPORT-SCREENSHOTS"_s, u"x"_s} << tray;
        QTest::newRow("a single hyphen does not match") << QStringList{u"moxel"_s, u"-verify-update"_s} << tray;
        // The search covers index 0 too, so a caller must not expect the program path to be
        // skipped.
        QTest::newRow("the program path itself may match") << QStringList{u"--verify-update"_s} << verify;
        QTest::newRow("unknown arguments are ignored") << QStringList{u"moxel"_s, u"--help"_s, u"x"_s} << tray;

        // The headless in-app update exists in test builds only; elsewhere
        // it is an unknown argument.
        const LaunchMode installForTest =
            LaunchMode::hasInstallUpdateForTest() ? LaunchMode{Kind::InstallUpdateForTest, {}} : tray;
        QTest::newRow("install update for test")
            << QStringList{u"moxel"_s, u"--install-update-for-test"_s} << installForTest;
        // With the test hook the install wins. Without it the extra argument is unknown, and the
        // export keeps its folder /tmp/shots.
        QTest::newRow("install update for test wins over an export")
            << QStringList{u"moxel"_s, u"--export-screenshots"_s, u"/tmp/shots"_s, u"--install-update-for-test"_s}
            << (LaunchMode::hasInstallUpdateForTest() ? installForTest
                                                      : LaunchMode{Kind::ExportScreenshots, u"/tmp/shots"_s});
        // Holds in both kinds of build, since the verification wins whether or not the first
        // option is known.
        QTest::newRow("verify update wins over install update for test")
            << QStringList{u"moxel"_s, u"--install-update-for-test"_s, u"--verify-update"_s} << verify;
    }

    void dispatch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(LaunchMode, mode);
        // The whole value is compared, so a row fails on a wrong folder as well as on a wrong
        // kind.
        QCOMPARE(LaunchMode::fromArguments(arguments), mode);
    }

    // The self-test runs with no display at all and fails with one line, the
    // format the release scripts read. Its feed is a closed port here (the
    // test build reads MOXEL_TEST_UPDATE_*); the whole road against a feed
    // is tested in tests/update.
    void verifyUpdateRunsWithoutADisplay()
    {
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(u"MOXEL_TEST_UPDATE_BASE_URL"_s, u"https://127.0.0.1:1/moxel/"_s);
        const ProgramRun run = runMoxel({u"--verify-update"_s}, environment);
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        // The message belongs on standard error alone; a script that reads standard output gets
        // nothing.
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray("Update verification failed: No valid zip file found in the update.\n"));
    }

    // The export runs with no display and fails with one line; the
    // pictures themselves are tested in tst_screenshotexport.
    void screenshotExportRunsOffscreen()
    {
        QTemporaryDir folder;
        // A plain file stands where the export expects a folder: the path exists, but nothing can
        // be written below it.
        QFile occupied(folder.filePath(u"occupied"_s));
        QVERIFY(occupied.open(QIODevice::WriteOnly));
        occupied.close();
        QProcessEnvironment environment = withoutDisplay();
        // Points the program at an empty runtime directory of its own, so it finds no Wayland
        // socket of the session that runs the tests.
        environment.insert(u"XDG_RUNTIME_DIR"_s, folder.path());
        const ProgramRun run = runMoxel({u"--export-screenshots"_s, occupied.fileName()}, environment);
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, "Screenshot export failed: "_ba + occupied.fileName().toUtf8() + " is not a folder\n"_ba);
    }

    // No display: one line that says so and how to run it, a failure
    // status, and never Qt's platform-plugin abort.
    void trayApplicationWithoutADisplay_data()
    {
        // An empty display or wayland value means that the variable stays unset, not that it is
        // set to nothing.
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing set") << QString() << QString() << QByteArray("no display");
        QTest::newRow("DISPLAY names no server") << u":97"_s << QString() << QByteArray("cannot open the display");
        // A relative Wayland name is looked up in XDG_RUNTIME_DIR, which is a fresh temporary
        // folder here, so the socket cannot exist.
        QTest::newRow("WAYLAND_DISPLAY names no socket")
            << QString() << u"wayland-97"_s << QByteArray("cannot open the display");
    }

    void trayApplicationWithoutADisplay()
    {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QByteArray, expected);

        QTemporaryDir runtime;
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        // withoutDisplay() has removed both variables, so skipping the insert leaves them truly
        // absent. That is what separates "no display" from "cannot open the display".
        if (!display.isEmpty())
            environment.insert(u"DISPLAY"_s, display);
        if (!wayland.isEmpty())
            environment.insert(u"WAYLAND_DISPLAY"_s, wayland);
        const ProgramRun run = runMoxel({}, environment);
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        // One newline in all: extra output from Qt about its platform plugins would raise the
        // count and fail here.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.startsWith("moxel: ") && run.err.contains(expected), run.err.constData());
        QVERIFY2(run.err.contains("xvfb-run moxel"), run.err.constData());
    }
};

// The test itself runs on a QCoreApplication and needs no display; only the child process deals
// with platforms.
QTEST_GUILESS_MAIN(TestLaunchMode)
#include "tst_launchmode.moc"
