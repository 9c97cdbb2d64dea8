// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/KitSetup.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/KitFonts.h"
#include "ui/kit/QuickItemAccessible.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace KitSetup {

void prepareApplication()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // The kit draws its controls over the Basic style. It is named here
    // rather than through QQuickStyle, which would load the controls'
    // library with the program: the controls load only when a menu, picker
    // or detail page first needs them.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    // Assistive technology hears what Qt Quick 6.4 leaves out: disabled
    // controls, and the names of masked fields.
    QuickItemAccessible::install();
    KitFonts::ensureLoaded();
    QFont font(KitFonts::interfaceFamily());
    font.setPixelSize(13);
    QGuiApplication::setFont(font);

    // The theme reads the desktop's own palette first, as its fallback for
    // the system appearance, and only then replaces it.
    AppTheme *theme = AppTheme::instance();
    const auto applyPalette = [theme] { QGuiApplication::setPalette(theme->controlsPalette()); };
    applyPalette();
    QObject::connect(theme, &AppTheme::appearanceChanged, qGuiApp, applyPalette);
}

void prepareEngine(QQmlEngine &engine)
{
    if (!engine.importPathList().contains(u"qrc:/"_s))
        engine.addImportPath(u"qrc:/"_s);
}

} // namespace KitSetup
