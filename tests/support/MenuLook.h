// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>

class FakeDesktopPortal;
class QMenu;

// How a widget menu the tray shows is drawn, read from a picture of it: the
// colour behind its entries and the colour of its darkest or lightest text,
// whichever stands out from that background.
struct MenuLook {
    QImage picture;
    QColor background;
    QColor text;

    [[nodiscard]] static MenuLook of(QMenu *menu);
    // Whether it reads as a dark menu (light text on a dark background) or
    // as a light one.
    [[nodiscard]] bool isDark() const;
    [[nodiscard]] bool isLight() const;
    [[nodiscard]] QString describe() const;
};

// A desktop in its dark or light appearance (the colour scheme its portal
// gives), followed by the theme as long as nobody tells it the user's choice,
// and, as Qt does when the desktop's theme changes, the desktop style's own
// (light) menu palette set after the application's: what a menu must be
// drawn in the colours of the user's theme against. The theme follows the
// desktop once the constructor returns (unless the portal never answered).
// The theme's palette and its following the system come back when it goes.
class ForeignMenuPalette
{
public:
    explicit ForeignMenuPalette(bool desktopIsDark);
    ~ForeignMenuPalette();
    ForeignMenuPalette(const ForeignMenuPalette &) = delete;
    ForeignMenuPalette &operator=(const ForeignMenuPalette &) = delete;

    // The cases of a tray menu's theme: the appearance the user had chosen
    // when Moxel started ("launchedWith", an AppThemeMode), the one chosen
    // since ("chosen"), whether the desktop is dark ("desktopIsDark") and
    // whether the menu must read as dark ("dark").
    static void addRows();

private:
    std::unique_ptr<FakeDesktopPortal> m_portal;
};
