// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/MoxelApp.h"

#include "model/AppInfo.h"
#include "shell/AppDelegate.h"
#include "shell/DisplayCheck.h"
#include "shell/HeapArenas.h"
#include "shell/HomeAssistantShellStore.h"
#include "shell/LaunchMode.h"
#include "shell/ScreenshotExportMode.h"
#include "shell/SingleInstance.h"
#include "shell/StallProbe.h"
#include "shell/UnixSignalQuitter.h"
#ifdef MOXEL_UPDATE_TEST_SETTINGS
#include "shell/UpdateInstallTestMode.h"
#endif
#include "shell/UpdateSelfTestMode.h"
#include "shell/tray/StatusItem.h"
#include "shell/windows/PopoverWindow.h"
#include "update/AppUpdater.h"
#include "update/StagingFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void setIdentity()
{
    QCoreApplication::setApplicationName(u"Moxel"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(MOXEL_VERSION));
}

QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int runUpdateSelfTest(int argc, char **argv)
{
    AppInfo::setVersionOverride(u"dev"_s);
    QCoreApplication app(argc, argv);
    setIdentity();
    UpdateSelfTestMode::start([](int exitStatus) { QCoreApplication::exit(exitStatus); });
    return app.exec();
}

#ifdef MOXEL_UPDATE_TEST_SETTINGS
int runUpdateInstallForTest(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setIdentity();
    UpdateInstallTestMode mode([](int exitStatus) { QCoreApplication::exit(exitStatus); });
    mode.start();
    return app.exec();
}
#endif

int runScreenshotExport(int argc, char **argv, const QString &directory)
{
    ScreenshotExportMode::prepareProcess();
    QGuiApplication app(argc, argv);
    setIdentity();
    QTimer::singleShot(0, &app, [directory] { QCoreApplication::exit(ScreenshotExportMode::run(directory)); });
    return app.exec();
}

int runTrayApplication(int argc, char **argv)
{
    // Before any thread allocates: the application runs all day, most of
    // its threads idle.
    HeapArenas::shareAmongThreads();
#ifdef MOXEL_UPDATE_TEST_SETTINGS
    // A test build relaunched by an update tells which bundle it runs from.
    if (const QString report = qEnvironmentVariable("MOXEL_TEST_UPDATE_REPORT_FILE"); !report.isEmpty()) {
        QCoreApplication app(argc, argv);
        return UpdateInstallTestMode::reportRelaunch(report) ? 0 : 1;
    }
#endif
    DisplayCheck::HeldConnection displayProbe;
    if (const std::optional<QString> problem = DisplayCheck::problem(displayProbe)) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        return 1;
    }
    // A 430-pixel panel needs no GPU, and the software renderer keeps the
    // process a third of the size it is with OpenGL on Mesa.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QApplication app(argc, argv);
    // Qt's connection to the display is up: the check's may go.
    displayProbe.release();
    const std::unique_ptr<StallProbe> stallProbe = StallProbe::fromEnvironment();
    setIdentity();
    QGuiApplication::setDesktopFileName(u"moxel"_s);
    QGuiApplication::setWindowIcon(QIcon(u":/moxel/icons/moxel.svg"_s));
    // The application lives in the tray: closing Settings must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(SingleInstance::defaultFolder());
    if (!instance.acquire()) {
        if (instance.notifyRunningInstance())
            return 0;
        std::fputs("moxel: another Moxel is running but did not answer\n", stderr);
        return 1;
    }

    // An update downloaded by an earlier run and never installed left its
    // staging folder behind; those go, off the main thread.
    QThreadPool::globalInstance()->start(
        [parent = AppUpdater::shared()->settings().stagingParent] { (void)StagingFolder::removeLeftovers(parent); });

    UnixSignalQuitter quitter;
    AppDelegate delegate(std::make_unique<HomeAssistantShellStore>(), AppDelegate::systemServices());
    QObject::connect(&instance, &SingleInstance::openPopoverRequested, &delegate, [&delegate] {
        if (!delegate.popover()->isOpen())
            delegate.showPopover(delegate.statusItem()->anchor());
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}

} // namespace

namespace MoxelApp {

int main(int argc, char **argv)
{
    const LaunchMode mode = LaunchMode::fromArguments(argumentList(argc, argv));
    switch (mode.kind) {
    case LaunchMode::Kind::VerifyUpdate:
        return runUpdateSelfTest(argc, argv);
    case LaunchMode::Kind::InstallUpdateForTest:
#ifdef MOXEL_UPDATE_TEST_SETTINGS
        return runUpdateInstallForTest(argc, argv);
#else
        return 1;
#endif
    case LaunchMode::Kind::ExportScreenshots:
        return runScreenshotExport(argc, argv, mode.screenshotDirectory);
    case LaunchMode::Kind::TrayApplication:
        return runTrayApplication(argc, argv);
    }
    return 1;
}

} // namespace MoxelApp
