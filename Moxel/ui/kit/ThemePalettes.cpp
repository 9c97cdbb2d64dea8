// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/ThemePalettes.h"

#include "model/ThemeColors.h"

namespace {

QColor opaque(const QColor &color, const QColor &over)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + over.redF() * (1 - a)),
                            float(color.greenF() * a + over.greenF() * (1 - a)),
                            float(color.blueF() * a + over.blueF() * (1 - a)));
}

} // namespace

namespace ThemePalettes {

// A neutral grey window with white text at 85 %, and its light counterpart
// with black text at 85 %: the look of a desktop's standard window in each
// appearance.
const Scheme &dark()
{
    static const Scheme scheme{QColor(0x32, 0x32, 0x32), QColor::fromRgbF(1, 1, 1, 0.85f)};
    return scheme;
}

const Scheme &light()
{
    static const Scheme scheme{QColor(0xec, 0xec, 0xec), QColor::fromRgbF(0, 0, 0, 0.85f)};
    return scheme;
}

QPalette controlsPalette(bool isDark)
{
    const Scheme &scheme = isDark ? dark() : light();
    const QColor window = scheme.windowBackground;
    const QColor text = opaque(scheme.foreground, window);
    const QColor base = isDark ? QColor(0x1f, 0x1f, 0x1f) : QColor(0xff, 0xff, 0xff);
    const QColor button = isDark ? QColor(0x48, 0x48, 0x48) : QColor(0xfb, 0xfb, 0xfb);
    const QColor accent = QColor::fromRgbF(float(ThemeColors::amberAccent.red), float(ThemeColors::amberAccent.green),
                                           float(ThemeColors::amberAccent.blue));

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, isDark ? QColor(0x2a, 0x2a, 0x2a) : QColor(0xf4, 0xf4, 0xf4));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText,
                     opaque(QColor::fromRgbF(text.redF(), text.greenF(), text.blueF(), 0.45f), base));
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, isDark ? QColor(Qt::white) : QColor(Qt::black));
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, QColor(Qt::black));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, accent.darker(120));
    palette.setColor(QPalette::Light, isDark ? QColor(0x5a, 0x5a, 0x5a) : QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Midlight, isDark ? QColor(0x4a, 0x4a, 0x4a) : QColor(0xe3, 0xe3, 0xe3));
    palette.setColor(QPalette::Mid, isDark ? QColor(0x3c, 0x3c, 0x3c) : QColor(0xb8, 0xb8, 0xb8));
    palette.setColor(QPalette::Dark, isDark ? QColor(0x26, 0x26, 0x26) : QColor(0x9a, 0x9a, 0x9a));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));

    const QColor disabledText = opaque(QColor::fromRgbF(text.redF(), text.greenF(), text.blueF(), 0.4f), window);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace ThemePalettes
