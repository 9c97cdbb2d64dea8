// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/ItemAccessible.h"

#include <QQuickItem>

void ItemAccessible::installFactory()
{
    QAccessible::installFactory(&ItemAccessible::create);
}

QAccessibleInterface *ItemAccessible::create(const QString &className, QObject *object)
{
    Q_UNUSED(className)
    // Set while Qt Quick builds its own interface of the item, which asks
    // the factories again.
    static bool buildingQuick = false;
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || buildingQuick)
        return nullptr;
    buildingQuick = true;
    QAccessibleInterface *quick = QAccessible::queryAccessibleInterface(item);
    buildingQuick = false;
    if (!quick)
        return nullptr; // an item without accessible content has none
    return new ItemAccessible(quick, QAccessible::uniqueId(quick));
}

ItemAccessible::ItemAccessible(QAccessibleInterface *quick, QAccessible::Id quickId)
    : m_quick(quick), m_quickId(quickId)
{ }

ItemAccessible::~ItemAccessible()
{
    // Qt keeps Qt Quick's interface under its own id and would delete it
    // only when the application ends: it goes with this one, unless Qt has
    // already let it go.
    if (QAccessible::accessibleInterface(m_quickId) == m_quick)
        QAccessible::deleteAccessibleInterface(m_quickId);
}

QAccessible::State ItemAccessible::state() const
{
    QAccessible::State state = m_quick->state();
    const auto *item = qobject_cast<const QQuickItem *>(m_quick->object());
    if (item && !item->isEnabled()) {
        state.disabled = true;
        state.focusable = false;
    }
    return state;
}

// --- The rest is Qt Quick's ---

bool ItemAccessible::isValid() const
{
    return m_quick->isValid();
}

QObject *ItemAccessible::object() const
{
    return m_quick->object();
}

QWindow *ItemAccessible::window() const
{
    return m_quick->window();
}

QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
ItemAccessible::relations(QAccessible::Relation match) const
{
    return m_quick->relations(match);
}

QAccessibleInterface *ItemAccessible::focusChild() const
{
    return m_quick->focusChild();
}

QAccessibleInterface *ItemAccessible::childAt(int x, int y) const
{
    return m_quick->childAt(x, y);
}

QAccessibleInterface *ItemAccessible::parent() const
{
    return m_quick->parent();
}

QAccessibleInterface *ItemAccessible::child(int index) const
{
    return m_quick->child(index);
}

int ItemAccessible::childCount() const
{
    return m_quick->childCount();
}

int ItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return m_quick->indexOfChild(child);
}

QString ItemAccessible::text(QAccessible::Text type) const
{
    return m_quick->text(type);
}

void ItemAccessible::setText(QAccessible::Text type, const QString &text)
{
    m_quick->setText(type, text);
}

QRect ItemAccessible::rect() const
{
    return m_quick->rect();
}

QAccessible::Role ItemAccessible::role() const
{
    return m_quick->role();
}

QColor ItemAccessible::foregroundColor() const
{
    return m_quick->foregroundColor();
}

QColor ItemAccessible::backgroundColor() const
{
    return m_quick->backgroundColor();
}

void *ItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return m_quick->interface_cast(type);
}
