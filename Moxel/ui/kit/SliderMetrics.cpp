// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/SliderMetrics.h"

#include "ui/kit/SliderMath.h"

namespace {

// Compares NaN equal to NaN, so setting it twice notifies once.
bool same(double a, double b)
{
    // NaN is the only value that differs from itself.
    return a == b || (a != a && b != b);
}

} // namespace

SliderMetrics::SliderMetrics(QObject *parent) : QObject(parent) { }

// The three setters share one signal because the derived properties mix their inputs. Nothing
// derived is stored: each read computes afresh from the three fields.
void SliderMetrics::setPercentage(double percentage)
{
    if (same(percentage, m_percentage))
        return;
    // Stored as given, even out of range; the getters decide whether to clamp.
    m_percentage = percentage;
    Q_EMIT changed();
}

void SliderMetrics::setSliderWidth(double width)
{
    if (same(width, m_width))
        return;
    m_width = width;
    Q_EMIT changed();
}

void SliderMetrics::setSliderHeight(double height)
{
    if (same(height, m_height))
        return;
    m_height = height;
    Q_EMIT changed();
}

double SliderMetrics::fillWidth() const
{
    return SliderMath::fillWidth(m_percentage, m_width, m_height);
}

double SliderMetrics::bubbleOffset() const
{
    return SliderMath::bubbleOffset(m_percentage, m_width, m_height);
}

QString SliderMetrics::percentText() const
{
    // Clamped here but not in accessibleText(): a value of 130 reads "100%" in the slider and
    // "130%" to assistive technology.
    return SliderMath::percentText(SliderMath::clamped(m_percentage));
}

QString SliderMetrics::accessibleText() const
{
    return SliderMath::percentText(m_percentage);
}

double SliderMetrics::accessibleValue() const
{
    return SliderMath::roundedPercent(m_percentage);
}

bool SliderMetrics::sunIsDark() const
{
    return SliderMath::sunIsDark(m_percentage);
}

double SliderMetrics::valueAt(double x) const
{
    // This and the two step methods only return the new value; the percentage changes when the
    // caller sets it.
    return SliderMath::valueAt(x, m_width);
}

double SliderMetrics::keyStep(int direction) const
{
    return SliderMath::keyStep(m_percentage, direction);
}

double SliderMetrics::accessibilityStep(int direction) const
{
    return SliderMath::accessibilityStep(m_percentage, direction);
}
