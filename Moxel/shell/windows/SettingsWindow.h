// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/windows/QmlHostWindow.h"

// The settings window: an ordinary window, made once and reused; closing it
// only hides it. Opens at 560 x 700, never smaller than 500 x 450, centred on
// the screen the first time.
class SettingsWindow : public QmlHostWindow
{
    Q_OBJECT

public:
    static constexpr QSize openingSize{560, 700};
    static constexpr QSize smallestSize{500, 450};

    explicit SettingsWindow(QQmlEngine *engine);

    // Shows it (centred the first time), brings it to the front and asks for
    // the focus.
    void present();
    // "Settings — Moxel" in the current language.
    void retranslate();

private:
    bool m_placed = false;
};
