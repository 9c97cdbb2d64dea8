// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/windows/SettingsWindow.h"

#include "model/L10n.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

// Sets the window's frame, size limits and first title at construction; present() then shows this
// same window on every call, with content built through the base class.
SettingsWindow::SettingsWindow(QQmlEngine *engine) : QmlHostWindow(engine)
{
    setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
             Qt::WindowCloseButtonHint);
    setMinimumSize(smallestSize);
    resize(openingSize);
    retranslate();
}

void SettingsWindow::present()
{
    if (!m_placed) {
        // Set even when no screen is found, so later calls never move the window. A 1920 x 1040
        // area at the origin puts the corner at (680, 170).
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), openingSize);
            frame.moveCenter(screen->availableGeometry().center());
            setPosition(frame.topLeft());
        }
    }
    show();
    raise();
    requestActivate();
}

void SettingsWindow::retranslate()
{
    setTitle(L10n::t(u"Ajustes — Moxel"_s, u"Settings — Moxel"_s));
}
