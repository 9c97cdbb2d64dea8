// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// When a one-line label's hover bubble is worth showing: only when something
// is hidden, either because the caller shortened the text or because it does
// not fit. QML asks the singleton `TruncationRule`.
class TruncationRule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TruncationRule(QObject *parent = nullptr);

    // True when the display text differs from the full text; otherwise, once
    // the label has been measured (available width above 0), when the text's
    // natural width exceeds the label's by more than 1.5 points.
    [[nodiscard]] static bool isAbbreviatedOrTruncated(const QString &displayText, const QString &fullText,
                                                       double intrinsicWidth, double availableWidth);

    // The bubble shows while the parent is hovered and the text is cut.
    Q_INVOKABLE [[nodiscard]] static bool showsBubble(bool isParentHovered, const QString &displayText,
                                                      const QString &fullText, double intrinsicWidth,
                                                      double availableWidth);
};
