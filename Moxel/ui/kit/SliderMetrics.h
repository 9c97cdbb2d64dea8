// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// SliderMath for one slider in QML: set the value and the size, read what to
// draw; ask what a pointer position, an arrow key or an accessibility action
// writes.
class SliderMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double percentage READ percentage WRITE setPercentage NOTIFY changed)
    Q_PROPERTY(double sliderWidth READ sliderWidth WRITE setSliderWidth NOTIFY changed)
    Q_PROPERTY(double sliderHeight READ sliderHeight WRITE setSliderHeight NOTIFY changed)
    Q_PROPERTY(double fillWidth READ fillWidth NOTIFY changed)
    Q_PROPERTY(double bubbleOffset READ bubbleOffset NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY changed)
    Q_PROPERTY(double accessibleValue READ accessibleValue NOTIFY changed)
    Q_PROPERTY(bool sunIsDark READ sunIsDark NOTIFY changed)

public:
    explicit SliderMetrics(QObject *parent = nullptr);

    [[nodiscard]] double percentage() const { return m_percentage; }
    void setPercentage(double percentage);
    [[nodiscard]] double sliderWidth() const { return m_width; }
    void setSliderWidth(double width);
    [[nodiscard]] double sliderHeight() const { return m_height; }
    void setSliderHeight(double height);

    [[nodiscard]] double fillWidth() const;
    [[nodiscard]] double bubbleOffset() const;
    // The clamped value as text, for the inside label and the drag bubble.
    [[nodiscard]] QString percentText() const;
    // The bound value (not clamped) as text and as a whole number, for
    // assistive technology.
    [[nodiscard]] QString accessibleText() const;
    [[nodiscard]] double accessibleValue() const;
    [[nodiscard]] bool sunIsDark() const;

    Q_INVOKABLE [[nodiscard]] double valueAt(double x) const;
    Q_INVOKABLE [[nodiscard]] double keyStep(int direction) const;
    Q_INVOKABLE [[nodiscard]] double accessibilityStep(int direction) const;

Q_SIGNALS:
    void changed();

private:
    double m_percentage = 0;
    double m_width = 0;
    double m_height = 22;
};
