// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A linear gradient from the left edge to the right edge with two evenly
// spaced stops, as the theme's scene gradients are drawn. QML reads it as
// `gradient.start` and `gradient.end`.
struct ThemeGradient {
    Q_GADGET
    QML_VALUE_TYPE(themeGradient)
    Q_PROPERTY(QColor start MEMBER start CONSTANT)
    Q_PROPERTY(QColor end MEMBER end CONSTANT)

public:
    QColor start;
    QColor end;

    friend bool operator==(const ThemeGradient &, const ThemeGradient &) = default;
};
