// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders a page with every control of the UI kit to PNG files, in the dark
// and the light theme, for a person to look at:
//
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 kit_gallery OUTPUT_FOLDER
//
// writes kit-dark.png and kit-light.png. Offscreen rendering is software
// rendering, so the pictures are the same from run to run.

#include "ui/kit/AppTheme.h"
#include "ui/kit/KitSetup.h"
#include "ui/kit/WindowFrames.h"

#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Moxel_UIPlugin)

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: kit_gallery OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "kit_gallery: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }

    KitSetup::prepareApplication();
    AppTheme::instance()->setReduceMotionOverride(true);

    QQuickView view;
    KitSetup::prepareEngine(*view.engine());
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl(u"qrc:/gallery/KitGallery.qml"_s));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    view.show();

    // Hold the pointer down on the first slider, so its value bubble shows.
    if (auto *slider = view.rootObject()->findChild<QQuickItem *>(u"draggedSlider"_s)) {
        const QPointF at = slider->mapToScene(QPointF(slider->width() * 0.64, slider->height() / 2));
        auto *press = new QMouseEvent(QEvent::MouseButtonPress, at, at, view.mapToGlobal(at.toPoint()), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::postEvent(&view, press);
    }

    for (const auto &[mode, name] :
         {std::pair{AppTheme::Mode::Dark, "kit-dark.png"}, std::pair{AppTheme::Mode::Light, "kit-light.png"}}) {
        AppTheme::instance()->setMode(mode);
        (void)WindowFrames::waitFor(view);
        const QString path = output.filePath(QString::fromLatin1(name));
        if (!view.grabWindow().save(path)) {
            std::fprintf(stderr, "kit_gallery: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
