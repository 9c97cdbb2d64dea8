// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MenuLook.h"

#include "store/state/AppThemeMode.h"
#include "ui/kit/AppTheme.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTest>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

MenuLook MenuLook::of(QMenu *menu)
{
    MenuLook look;
    look.picture = menu->grab().toImage();
    if (look.picture.isNull())
        return look;
    // Inside the frame, at the left of the first entry's row: no text there.
    look.background = look.picture.pixelColor(3, look.picture.height() / 2);
    int farthest = -1;
    for (int y = 0; y < look.picture.height(); ++y) {
        for (int x = 0; x < look.picture.width(); ++x) {
            const QColor pixel = look.picture.pixelColor(x, y);
            const int distance = std::abs(pixel.lightness() - look.background.lightness());
            if (distance > farthest) {
                farthest = distance;
                look.text = pixel;
            }
        }
    }
    return look;
}

bool MenuLook::isDark() const
{
    return background.isValid() && background.lightness() < 100 && text.lightness() > 180;
}

bool MenuLook::isLight() const
{
    return background.isValid() && background.lightness() > 180 && text.lightness() < 100;
}

QString MenuLook::describe() const
{
    return u"background %1, text %2"_s.arg(background.name(), text.name());
}

ForeignMenuPalette::ForeignMenuPalette(bool dark)
{
    AppTheme::instance()->setMode(dark ? AppTheme::Mode::Dark : AppTheme::Mode::Light);
    QApplication::setPalette(QApplication::style()->standardPalette(), "QMenu");
}

ForeignMenuPalette::~ForeignMenuPalette()
{
    AppTheme::instance()->setMode(AppTheme::Mode::System);
    QApplication::setPalette(AppTheme::instance()->controlsPalette());
}

void ForeignMenuPalette::addRows()
{
    QTest::addColumn<AppThemeMode>("launchedWith");
    QTest::addColumn<AppThemeMode>("chosen");
    QTest::addColumn<bool>("darkBefore");
    QTest::addColumn<bool>("dark");
    using enum AppThemeModes::AppThemeMode;
    QTest::newRow("dark chosen, where the theme was light") << Dark << Dark << false << true;
    QTest::newRow("light chosen, where the theme was dark") << Light << Light << true << false;
    QTest::newRow("dark chosen after the start, where the theme was light") << Light << Dark << false << true;
    QTest::newRow("light chosen after the start, where the theme was dark") << Dark << Light << true << false;
}
