// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/TabKeys.h"

#include <QKeyEvent>
#include <QQuickWindow>

TabKeys::TabKeys(QObject *parent) : QObject(parent) { }

void TabKeys::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    disconnect(m_windowChanges);
    m_item = item;
    if (item)
        m_windowChanges = connect(item, &QQuickItem::windowChanged, this, &TabKeys::watchWindow);
    watchWindow(item ? item->window() : nullptr);
    Q_EMIT itemChanged();
}

void TabKeys::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void TabKeys::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

std::optional<bool> TabKeys::direction(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    // X11 reports Shift+Tab as Backtab with Shift held.
    if (event.key() == Qt::Key_Backtab)
        return false;
    if (event.key() == Qt::Key_Tab)
        return !(event.modifiers() & Qt::ShiftModifier);
    return std::nullopt;
}

bool TabKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress || !m_enabled)
        return false;
    const std::optional<bool> forward = direction(*static_cast<QKeyEvent *>(event));
    if (!forward)
        return false;
    Q_EMIT pressed(*forward);
    return true;
}
