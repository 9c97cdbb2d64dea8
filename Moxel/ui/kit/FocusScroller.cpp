// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/FocusScroller.h"

#include "ui/kit/ScrollReveal.h"

#include <QQuickWindow>

// Scrolls a flickable vertically to bring the focused item into view. Setting the flickable starts
// a chain of two connections: one follows the window it sits in, the other that window's active
// focus item. Each focus change then passes through focusMoved() to reveal(), which measures the
// item and writes contentY.
FocusScroller::FocusScroller(QObject *parent) : QObject(parent) { }

void FocusScroller::setFlickable(QQuickItem *flickable)
{
    if (flickable == m_flickable)
        return;
    disconnect(m_windowChanges);
    m_flickable = flickable;
    if (flickable) {
        m_windowChanges = connect(flickable, &QQuickItem::windowChanged, this, &FocusScroller::watchWindow);
        // windowChanged reports only later moves, so the present window is hooked up here; it may
        // be null until the flickable enters one.
        watchWindow(flickable->window());
    } else {
        watchWindow(nullptr);
    }
    Q_EMIT flickableChanged();
}

void FocusScroller::setMargin(qreal margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    Q_EMIT marginChanged();
}

void FocusScroller::watchWindow(QQuickWindow *window)
{
    disconnect(m_focusChanges);
    if (window)
        m_focusChanges = connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusScroller::focusMoved);
}

void FocusScroller::focusMoved() const
{
    if (!m_flickable || !m_flickable->isVisible() || !m_flickable->window())
        return;
    if (QQuickItem *item = m_flickable->window()->activeFocusItem())
        reveal(item);
}

void FocusScroller::reveal(QQuickItem *item) const
{
    if (!m_flickable || !item)
        return;
    // Read by name because the flickable is held as a plain QQuickItem; one without a contentItem
    // gives null and is left alone.
    auto *content = m_flickable->property("contentItem").value<QQuickItem *>();
    if (!content || !content->isAncestorOf(item))
        return;
    const auto real = [this](const char *name) { return m_flickable->property(name).toReal(); };
    const qreal originY = real("originY");
    ScrollReveal::View view;
    view.contentY = real("contentY");
    view.height = m_flickable->height();
    view.minContentY = originY - real("topMargin");
    // Content 1000 high in a view of 300, with no origin offset or margins, scrolls to 700 at
    // most.
    view.maxContentY = real("contentHeight") + originY + real("bottomMargin") - view.height;
    const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
    const qreal contentY = ScrollReveal::contentY(view, top, top + item->height(), m_margin);
    if (contentY != view.contentY)
        m_flickable->setProperty("contentY", contentY);
}
