// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders the in-app password prompt to PNG files, in the dark and the light
// theme and in English and Portuguese, for a person to look at:
//
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 password_prompt_gallery OUTPUT_FOLDER
//
// writes password-prompt-{dark,light}-{en,pt}.png, each with a few characters
// typed into the field.

#include "model/L10n.h"
#include "shell/windows/PasswordPromptDialog.h"
#include "shell/windows/QmlHostWindow.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitSetup.h"
#include "ui/kit/L10nBinding.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Waits for two frames: the first after the change, the second with every
// painted item redrawn.
void settle(QQuickWindow &window)
{
    for (int frame = 0; frame < 2; ++frame) {
        QEventLoop loop;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        window.update();
        loop.exec();
    }
}

void type(QWindow &window, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&window, &press);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: password_prompt_gallery OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "password_prompt_gallery: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }

    KitSetup::prepareApplication();
    AppTheme::instance()->setReduceMotionOverride(true);

    PasswordPromptDialog dialog;
    for (const auto &[mode, themeName] :
         {std::pair{AppTheme::Mode::Dark, "dark"}, std::pair{AppTheme::Mode::Light, "light"}}) {
        AppTheme::instance()->setMode(mode);
        for (const char *language : {"en", "pt"}) {
            L10n::setForcedLanguage(QString::fromLatin1(language));
            L10nBinding::instance()->refresh();
            const PasswordPromptRequest request{
                .reason = L10n::t(u"Autorize abrir Portão da garagem"_s, u"Authorize opening Garage door"_s),
                .userName = u"alice"_s,
                .cancelTitle = L10n::t(u"Cancelar"_s, u"Cancel"_s),
            };
            dialog.askPassword(request, [](std::optional<Password>) {});
            QmlHostWindow *window = dialog.window();
            if (!window) {
                std::fprintf(stderr, "password_prompt_gallery: the prompt did not load\n");
                return 1;
            }
            type(*window, u"secret"_s);
            settle(*window);
            const QString path =
                output.filePath(u"password-prompt-%1-%2.png"_s.arg(QLatin1String(themeName), QLatin1String(language)));
            if (!window->grabWindow().save(path)) {
                std::fprintf(stderr, "password_prompt_gallery: cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
            dialog.cancel();
        }
    }
    return 0;
}
