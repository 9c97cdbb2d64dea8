// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MenuLook.h"

#include "FakeDesktopPortal.h"
#include "TestWait.h"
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

namespace {

// The portal's "color-scheme" values.
constexpr uint prefersDark = 1;
constexpr uint prefersLight = 2;

} // namespace

ForeignMenuPalette::ForeignMenuPalette(bool desktopIsDark) : m_portal(std::make_unique<FakeDesktopPortal>())
{
    m_portal->changeColorScheme(desktopIsDark ? prefersDark : prefersLight);
    AppTheme *theme = AppTheme::instance();
    theme->setMode(AppTheme::Mode::System);
    (void)QTest::qWaitFor([&] { return theme->isDark() == desktopIsDark; }, TestWait::ms());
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
    QTest::addColumn<bool>("desktopIsDark");
    QTest::addColumn<bool>("dark");
    using enum AppThemeModes::AppThemeMode;
    QTest::newRow("dark chosen, on a light desktop") << Dark << Dark << false << true;
    QTest::newRow("light chosen, on a dark desktop") << Light << Light << true << false;
    QTest::newRow("the system's chosen, on a dark desktop") << System << System << true << true;
    QTest::newRow("the system's chosen, on a light desktop") << System << System << false << false;
    QTest::newRow("dark chosen after the start, on a light desktop") << System << Dark << false << true;
    QTest::newRow("light chosen after the start, on a dark desktop") << Dark << Light << true << false;
}
