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
    // Nothing but this one reaches Qt's interface, and the cache would delete
    // it only with the item or at the application's end: it goes with this
    // one, unless the cache has let it go first.
    if (qt())
        QAccessible::deleteAccessibleInterface(m_qtId);
}

QAccessibleInterface *QuickItemAccessible::qt() const
{
    QAccessibleInterface *registered = QAccessible::accessibleInterface(m_qtId);
    return registered == m_qt ? registered : nullptr;
}

bool QuickItemAccessible::isValid() const
{
    const QAccessibleInterface *qt = this->qt();
    return m_item && qt && qt->isValid();
}

QObject *QuickItemAccessible::object() const
{
    // The item itself, never through Qt's interface: the cache asks for it
    // while deleting this one, when Qt's may be gone already.
    return m_item;
}

QWindow *QuickItemAccessible::window() const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->window() : nullptr;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
QuickItemAccessible::relations(QAccessible::Relation match) const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->relations(match) : QList<QPair<QAccessibleInterface *, QAccessible::Relation>>();
}

QAccessibleInterface *QuickItemAccessible::focusChild() const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->focusChild() : nullptr;
}

QAccessibleInterface *QuickItemAccessible::childAt(int x, int y) const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->childAt(x, y) : nullptr;
}

QAccessibleInterface *QuickItemAccessible::parent() const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->parent() : nullptr;
}

QAccessibleInterface *QuickItemAccessible::child(int index) const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->child(index) : nullptr;
}

int QuickItemAccessible::childCount() const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->childCount() : 0;
}

int QuickItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->indexOfChild(child) : -1;
}

QString QuickItemAccessible::text(QAccessible::Text t) const
{
    const QAccessibleInterface *qt = this->qt();
    if (!qt)
        return {};
    QString text = qt->text(t);
    if (t == QAccessible::Name && text.isEmpty() && m_item && qt->state().passwordEdit)
        text = m_item->property("accessibleName").toString();
    return text;
}

void QuickItemAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (QAccessibleInterface *qt = this->qt())
        qt->setText(t, text);
}

QRect QuickItemAccessible::rect() const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->rect() : QRect();
}

QAccessible::Role QuickItemAccessible::role() const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->role() : QAccessible::NoRole;
}

QAccessible::State QuickItemAccessible::state() const
{
    const QAccessibleInterface *qt = this->qt();
    if (!qt) {
        QAccessible::State gone;
        gone.invalid = true;
        return gone;
    }
    QAccessible::State state = qt->state();
    if (!takesInput(m_item)) {
        state.disabled = true;
        state.focusable = false;
    }
    return state;
}

QColor QuickItemAccessible::foregroundColor() const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->foregroundColor() : QColor();
}

QColor QuickItemAccessible::backgroundColor() const
{
    const QAccessibleInterface *qt = this->qt();
    return qt ? qt->backgroundColor() : QColor();
}

void *QuickItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    QAccessibleInterface *qt = this->qt();
    if (!qt || (type == QAccessible::ValueInterface && !givesValueAndRange(m_item)))
        return nullptr;
    return qt->interface_cast(type);
}
