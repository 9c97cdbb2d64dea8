// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/screenshots/ScreenshotExporter.h"

#include "connection/storage/KeychainHelper.h"
#include "model/L10n.h"
#include "shell/AppDelegate.h"
#include "shell/screenshots/PopoverScreenshotFrame.h"
#include "shell/screenshots/PreviewDesktop.h"
#include "shell/windows/QmlHostWindow.h"
#include "store/HomeAssistantStore.h"
#include "store/audit/AuditLogger.h"
#include "ui/kit/L10nBinding.h"
#include "ui/kit/WindowFrames.h"
#include "ui/popover/PopoverSize.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QQmlEngine>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Time for the first layout, images and queued work before the picture.
constexpr int settleMs = 200;

// The errors of the picture itself, named by their domain and code.
QString screenshotError(int code, const QString &what)
{
    return u"Moxel.Screenshot error %1 (%2)"_s.arg(code).arg(what);
}

// Holds up the caller while events are still delivered; a plain sleep would also stop the layout
// and painting being waited for.
void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The popover as the tray opens it on a screen with room for all of it.
std::optional<QString> renderPopover(QQmlEngine &engine, HomeAssistantStore &store, const QString &path, bool framed)
{
    // The window lives only for this one picture, while the engine and the store are shared with
    // the next ones.
    QmlHostWindow window(&engine);
    if (!window.setRoot(AppDelegate::mainPopoverRoot(), {{u"store"_s, QVariant::fromValue(&store)},
                                                         {u"applicationIcon"_s, AppDelegate::applicationIconUrl()}}))
        return u"the popover could not be built"_s;
    window.resize(int(PopoverSize::width), int(PopoverSize::maximumHeight));
    return ScreenshotExporter::renderView(window, path, framed);
}

std::optional<QString> renderSettings(QQmlEngine &engine, HomeAssistantStore &store, AuditLogger &history,
                                      const QString &path)
{
    // Declared before the window so that it is destroyed after it: the view holds a bare pointer
    // to it.
    PreviewDesktop desktop;
    QmlHostWindow window(&engine);
    if (!window.setRoot(AppDelegate::settingsViewRoot(),
                        {{u"store"_s, QVariant::fromValue(&store)},
                         {u"auditLogger"_s, QVariant::fromValue(&history)},
                         {u"desktop"_s, QVariant::fromValue<DesktopIntegration *>(&desktop)}}))
        return u"the settings window could not be built"_s;
    window.resize(ScreenshotExporter::settingsSize);
    return ScreenshotExporter::renderView(window, path, false);
}

} // namespace

namespace ScreenshotExporter {

QStringList fileNames()
{
    // The order matters: exportAll picks the names by index, 0 to 3, to match the state the store
    // is in for each picture.
    return {u"moxel-dashboard.png"_s, u"moxel-light-detail.png"_s, u"moxel-dashboard-light-en.png"_s,
            u"moxel-settings-light-en.png"_s};
}

std::optional<QString> exportAll(const QString &directory)
{
    // Tokens, config.json and the settings file stay out of reach for the
    // rest of the process (the preview store does not ask for them anyway).
    KeychainHelper::setIsolatedForTesting(true);
    L10n::setForcedLanguage(u"pt"_s);
    L10nBinding::instance()->refresh();

    // A relative directory counts from the current working directory; an absolute one stays as it
    // is.
    const QString folder = QDir::current().absoluteFilePath(directory);
    if (const QFileInfo info(folder); info.exists() && !info.isDir())
        return u"%1 is not a folder"_s.arg(QDir::toNativeSeparators(folder));
    // Also succeeds when the folder is already there, so a repeated export goes through.
    if (!QDir().mkpath(folder))
        return u"cannot create the folder %1"_s.arg(QDir::toNativeSeparators(folder));
    const QDir output(folder);
    const QStringList names = fileNames();

    // The settings window's history: empty, on a file of its own in a
    // private temporary folder, never the user's.
    QTemporaryDir historyFolder;
    if (!historyFolder.isValid())
        return u"cannot create a temporary folder: %1"_s.arg(historyFolder.errorString());
    // Declared after the temporary folder, so the logger is destroyed before the folder is
    // deleted.
    AuditLogger history(historyFolder.filePath(u"audit.json"_s));

    const std::unique_ptr<HomeAssistantStore> store = HomeAssistantStore::makeScreenshotDemoStore();
    // Declared after the store, so the engine goes first and no QML object outlives the store it
    // was given.
    QQmlEngine engine;

    // The four pictures share one store, and each change to it lasts for the pictures that follow,
    // so their order is fixed. The first error ends the export; pictures already written stay in
    // the folder.
    if (auto error = renderPopover(engine, *store, output.filePath(names.at(0)), true))
        return error;
    // Without devices there is no detail to open, and the second picture shows the same screen as
    // the first.
    if (!store->devices().isEmpty())
        store->view()->showDetailForDevice(store->devices().first().id);
    if (auto error = renderPopover(engine, *store, output.filePath(names.at(1)), true))
        return error;

    // Leaves the detail opened for the second picture, so that the third shows the dashboard
    // again. The light theme and English set next also apply to the settings picture.
    store->view()->setSelectedDeviceForDetail(std::nullopt);
    store->settings()->setThemeMode(AppThemeMode::Light);
    store->settings()->setLanguage(AppLanguage::En);
    L10nBinding::instance()->refresh();
    if (auto error = renderPopover(engine, *store, output.filePath(names.at(2)), false))
        return error;
    return renderSettings(engine, *store, history, output.filePath(names.at(3)));
}

std::optional<QString> renderView(QQuickWindow &window, const QString &path, bool framed)
{
    // The window has to be really shown, since a hidden one draws no frames to wait for.
    window.show();
    runEventLoop(settleMs);
    if (!WindowFrames::waitFor(window))
        return screenshotError(1, u"the window did not draw"_s);
    // Has to happen before close, while the window still has its content on show.
    QImage picture = window.grabWindow();
    window.close();
    if (picture.isNull())
        return screenshotError(1, u"the window gave no picture"_s);
    // Works the ratio out from the picture itself: 800 pixels grabbed from a window 400 wide give
    // 2. The frame takes its scale from this value.
    picture.setDevicePixelRatio(qreal(picture.width()) / window.width());
    if (framed)
        picture = PopoverScreenshotFrame::around(picture);

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure on
    // the way leaves an earlier picture untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return u"cannot write %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString());
    if (!picture.save(&file, "PNG")) {
        // Discards what the encoder had written so far, so no partial picture reaches the target
        // path.
        file.cancelWriting();
        return screenshotError(2, u"the picture could not be encoded as PNG"_s);
    }
    // Write errors held back until now, such as a full disk, show up here, so success is reported
    // only after this.
    if (!file.commit())
        return u"cannot write %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString());
    return std::nullopt;
}

} // namespace ScreenshotExporter
