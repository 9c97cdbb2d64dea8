// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/TruncationRule.h"

TruncationRule::TruncationRule(QObject *parent) : QObject(parent) { }

bool TruncationRule::isAbbreviatedOrTruncated(const QString &displayText, const QString &fullText,
                                              double intrinsicWidth, double availableWidth)
{
    if (displayText != fullText)
        return true;
    if (!(availableWidth > 0))
        return false;
    return intrinsicWidth > availableWidth + 1.5;
}

bool TruncationRule::showsBubble(bool isParentHovered, const QString &displayText, const QString &fullText,
                                 double intrinsicWidth, double availableWidth)
{
    return isParentHovered && isAbbreviatedOrTruncated(displayText, fullText, intrinsicWidth, availableWidth);
}
