// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/QuickItemAccessible.h"

#include <QQuickItem>
#include <QVariant>

#include <cmath>
#include <optional>

namespace {

// True while Qt's own interface for an item is being built: the factory
// stands aside, so the query reaches Qt Quick's factory.
bool g_buildingQtInterface = false;

// Enabled means enabled all the way up: Qt Quick turns a disabled parent's
// children off too, which isEnabled() already says.
bool takesInput(const QQuickItem *item)
{
    return item && item->isEnabled();
}

// The item's property as a finite number, if it is one.
std::optional<double> numberProperty(const QQuickItem *item, const char *name)
{
    const QVariant value = item->property(name);
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A value, a minimum and a maximum (Qt's value interface reads these
// names), the minimum not above the maximum.
bool givesValueAndRange(const QQuickItem *item)
{
    if (!item)
        return false;
    const std::optional<double> minimum = numberProperty(item, "minimumValue");
    const std::optional<double> maximum = numberProperty(item, "maximumValue");
    return numberProperty(item, "value") && minimum && maximum && *minimum <= *maximum;
}

} // namespace

void QuickItemAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&QuickItemAccessible::create);
}

QAccessibleInterface *QuickItemAccessible::create(const QString &className, QObject *object)
{
    // Asked once for each class of the object's hierarchy, most derived
    // first: answer at the first, before Qt Quick's factory is asked for
    // "QQuickItem".
    auto *item = qobject_cast<QQuickItem *>(object);
    if (g_buildingQtInterface || !item || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    g_buildingQtInterface = true;
    QAccessibleInterface *qtInterface = QAccessible::queryAccessibleInterface(item);
    g_buildingQtInterface = false;
    // Qt gives none to an item that is not accessible; neither do we.
    if (!qtInterface)
        return nullptr;
    return new QuickItemAccessible(item, qtInterface);
}

QuickItemAccessible::QuickItemAccessible(QQuickItem *item, QAccessibleInterface *qtInterface)
    : m_item(item), m_qt(qtInterface), m_qtId(QAccessible::uniqueId(qtInterface))
{ }

QuickItemAccessible::~QuickItemAccessible()
{
    // Qt keeps its own interface under its own id and would delete it only
    // when the application ends: it goes with this one, unless Qt has already
    // let it go.
    if (QAccessible::accessibleInterface(m_qtId) == m_qt)
        QAccessible::deleteAccessibleInterface(m_qtId);
}

bool QuickItemAccessible::isValid() const
{
    return m_item && m_qt->isValid();
}

QObject *QuickItemAccessible::object() const
{
    return m_qt->object();
}

QWindow *QuickItemAccessible::window() const
{
    return m_qt->window();
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
QuickItemAccessible::relations(QAccessible::Relation match) const
{
    return m_qt->relations(match);
}

QAccessibleInterface *QuickItemAccessible::focusChild() const
{
    return m_qt->focusChild();
}

QAccessibleInterface *QuickItemAccessible::childAt(int x, int y) const
{
    return m_qt->childAt(x, y);
}

QAccessibleInterface *QuickItemAccessible::parent() const
{
    return m_qt->parent();
}

QAccessibleInterface *QuickItemAccessible::child(int index) const
{
    return m_qt->child(index);
}

int QuickItemAccessible::childCount() const
{
    return m_qt->childCount();
}

int QuickItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return m_qt->indexOfChild(child);
}

QString QuickItemAccessible::text(QAccessible::Text t) const
{
    QString text = m_qt->text(t);
    if (t == QAccessible::Name && text.isEmpty() && m_item && m_qt->state().passwordEdit)
        text = m_item->property("accessibleName").toString();
    return text;
}

void QuickItemAccessible::setText(QAccessible::Text t, const QString &text)
{
    m_qt->setText(t, text);
}

QRect QuickItemAccessible::rect() const
{
    return m_qt->rect();
}

QAccessible::Role QuickItemAccessible::role() const
{
    return m_qt->role();
}

QAccessible::State QuickItemAccessible::state() const
{
    QAccessible::State state = m_qt->state();
    if (!takesInput(m_item)) {
        state.disabled = true;
        state.focusable = false;
    }
    return state;
}

QColor QuickItemAccessible::foregroundColor() const
{
    return m_qt->foregroundColor();
}

QColor QuickItemAccessible::backgroundColor() const
{
    return m_qt->backgroundColor();
}

void *QuickItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface && !givesValueAndRange(m_item))
        return nullptr;
    return m_qt->interface_cast(type);
}
