// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/AppTheme.h"

#include "model/ThemeColors.h"
#include "ui/kit/KitFonts.h"
#include "ui/kit/ThemePalettes.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

QColor fromDisplay(const DisplayColor &color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.opacity));
}

QColor rgb(double red, double green, double blue, double opacity = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

// The window background of a dark palette is darker than mid-grey.
bool paletteLooksDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

AppTheme::AppTheme(DesktopSettings *desktop, bool paletteIsDark, QObject *parent)
    : QObject(parent), m_desktop(desktop), m_paletteIsDark(paletteIsDark)
{
    if (m_desktop) {
        connect(m_desktop, &DesktopSettings::colorSchemeChanged, this, &AppTheme::update);
        connect(m_desktop, &DesktopSettings::animationsEnabledChanged, this, &AppTheme::update);
        m_desktop->start();
    }
    update();
}

namespace {

QPointer<AppTheme> &processTheme()
{
    static QPointer<AppTheme> theme;
    return theme;
}

} // namespace

AppTheme *AppTheme::instance()
{
    QPointer<AppTheme> &theme = processTheme();
    if (!theme) {
        auto *desktop = new DesktopSettings(QDBusConnection::sessionBus());
        theme = new AppTheme(desktop, paletteLooksDark(QGuiApplication::palette()), QCoreApplication::instance());
        desktop->setParent(theme);
    }
    return theme;
}

void AppTheme::createWithoutDesktop()
{
    QPointer<AppTheme> &theme = processTheme();
    if (!theme)
        theme = new AppTheme(nullptr, paletteLooksDark(QGuiApplication::palette()), QCoreApplication::instance());
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *)
{
    AppTheme *theme = instance();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

bool AppTheme::resolvesToDark(Mode mode, std::optional<DesktopSettings::ColorScheme> desktop, bool paletteIsDark)
{
    switch (mode) {
    case Mode::Dark:
        return true;
    case Mode::Light:
        return false;
    case Mode::System:
        break;
    }
    if (desktop == DesktopSettings::ColorScheme::PreferDark)
        return true;
    if (desktop == DesktopSettings::ColorScheme::PreferLight)
        return false;
    return paletteIsDark;
}

void AppTheme::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    update();
}

void AppTheme::setReduceMotionOverride(std::optional<bool> reduce)
{
    m_reduceMotionOverride = reduce;
    update();
}

void AppTheme::update()
{
    const auto desktopScheme = m_desktop ? m_desktop->colorScheme() : std::nullopt;
    const bool dark = resolvesToDark(m_mode, desktopScheme, m_paletteIsDark);
    if (dark != m_isDark) {
        m_isDark = dark;
        Q_EMIT appearanceChanged();
    }

    const auto desktopAnimations = m_desktop ? m_desktop->animationsEnabled() : std::nullopt;
    const bool reduce = m_reduceMotionOverride.value_or(!desktopAnimations.value_or(true));
    if (reduce != m_reduceMotion) {
        m_reduceMotion = reduce;
        Q_EMIT reduceMotionChanged();
    }
}

QColor AppTheme::popoverBackground() const
{
    return withOpacity(solidBackground(), 0.82);
}

QColor AppTheme::solidBackground() const
{
    return (m_isDark ? ThemePalettes::dark() : ThemePalettes::light()).windowBackground;
}

QColor AppTheme::text() const
{
    return (m_isDark ? ThemePalettes::dark() : ThemePalettes::light()).foreground;
}

QColor AppTheme::amberText() const
{
    return m_isDark ? amberAccent() : amberAccent().darker(200);
}

QColor AppTheme::greenText() const
{
    return m_isDark ? greenOnline() : greenOnline().darker(190);
}

QColor AppTheme::amberAccent()
{
    return fromDisplay(ThemeColors::amberAccent);
}

QColor AppTheme::cyanClimate()
{
    return fromDisplay(ThemeColors::cyanClimate);
}

QColor AppTheme::greenOnline()
{
    return fromDisplay(ThemeColors::greenOnline);
}

QColor AppTheme::dangerRed()
{
    return fromDisplay(ThemeColors::dangerRed);
}

ThemeGradient AppTheme::activeSceneFill()
{
    return {rgb(0.78, 0.56, 0.22, 0.85), rgb(0.42, 0.25, 0.68, 0.85)};
}

ThemeGradient AppTheme::activeSceneBorder()
{
    return {rgb(1.0, 0.78, 0.35), rgb(0.68, 0.40, 0.98)};
}

QString AppTheme::fontFamily()
{
    return KitFonts::interfaceFamily();
}

int AppTheme::duration(qreal seconds) const
{
    if (m_reduceMotion || !std::isfinite(seconds) || seconds <= 0)
        return 0;
    return int(std::lround(seconds * 1000.0));
}

QColor AppTheme::withOpacity(const QColor &color, qreal opacity)
{
    QColor result = color;
    result.setAlphaF(float(color.alphaF() * std::clamp(std::isfinite(opacity) ? opacity : 0.0, 0.0, 1.0)));
    return result;
}

QPalette AppTheme::controlsPalette() const
{
    return ThemePalettes::controlsPalette(m_isDark);
}
