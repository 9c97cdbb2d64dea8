// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Keeps the control with the keyboard focus in view inside a Flickable (or
// a ListView) as Tab moves through it: whenever the window's focus moves to
// an item inside the flickable's content while the flickable is shown, the
// flickable scrolls just enough to show it (ScrollReveal), `margin` beside
// it. reveal() does the same for any item of the content on request.
class FocusScroller : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)

public:
    explicit FocusScroller(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);
    [[nodiscard]] qreal margin() const { return m_margin; }
    void setMargin(qreal margin);

    // Scrolls `item` into view when it lies in the flickable's content;
    // anything else changes nothing.
    Q_INVOKABLE void reveal(QQuickItem *item) const;

Q_SIGNALS:
    void flickableChanged();
    void marginChanged();

private:
    void watchWindow(QQuickWindow *window);
    void focusMoved() const;

    QPointer<QQuickItem> m_flickable;
    qreal m_margin = 8;
    QMetaObject::Connection m_windowChanges;
    QMetaObject::Connection m_focusChanges;
};
