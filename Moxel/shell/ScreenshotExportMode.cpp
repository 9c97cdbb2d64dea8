// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/ScreenshotExportMode.h"

#include "shell/screenshots/ScreenshotExporter.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitFonts.h"
#include "ui/kit/KitSetup.h"

#include <QFontDatabase>
#include <QQuickWindow>

#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The pictures are drawn with the bundled Inter; the emoji of the tray
// display choices come from the one colour emoji font, which must be there
// for them to look the same everywhere.
std::optional<QString> fontProblem()
{
    const QString emoji = KitFonts::emojiFamily();
    if (!QFontDatabase::hasFamily(emoji))
        return u"the colour emoji font \"%1\" is not installed (Debian package fonts-noto-color-emoji)"_s.arg(emoji);
    return std::nullopt;
}

} // namespace

namespace ScreenshotExportMode {

void prepareProcess()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    for (const char *name : {"QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI", "QT_QPA_PLATFORMTHEME",
                             "QT_QUICK_CONTROLS_STYLE", "QT_QUICK_BACKEND"})
        qunsetenv(name);
    // Nothing of the views is read from or cached on disk.
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

int run(const QString &directory)
{
    // The theme would ask the desktop portal on the session bus; the
    // pictures follow the store's settings alone, and stand still.
    AppTheme::createWithoutDesktop();
    AppTheme::instance()->setReduceMotionOverride(true);
    KitSetup::prepareApplication();

    std::optional<QString> error = fontProblem();
    if (!error)
        error = ScreenshotExporter::exportAll(directory);
    if (error) {
        std::fprintf(stderr, "Screenshot export failed: %s\n", qPrintable(*error));
        return 1;
    }
    return 0;
}

} // namespace ScreenshotExportMode
