// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleInterface>

#include <QPointer>

class QQuickItem;

// A Qt Quick item as assistive technology sees it: the interface Qt Quick
// builds for the item, with three things Qt 6.4 (Debian 12's) gets wrong
// mended. Each part can go once the Qt Moxel builds on does it itself: the
// tests that hear controls as disabled (tst_settingsview, tst_detailview),
// the masked token field by its name (tst_settingsview) and the values of
// the detail page's controls (tst_detailview) then pass without it.
// - An item that takes no input (not enabled, itself or through a parent) is
//   announced disabled and not focusable. Qt 6.4's
//   QAccessibleQuickItem::state() never asks QQuickItem::isEnabled(), so
//   every item is reported enabled, and focusable when it takes Tab. Later
//   Qt releases check it there themselves; no Qt bug report was found for it.
// - A masked text field keeps its name. QQuickAccessibleAttached::name()
//   answers an empty name for any item whose state says passwordEdit,
//   whatever `Accessible.name` was given (qquickaccessibleattached_p.h, in
//   Qt 6.4 and still in later releases), so a screen reader announces an
//   unnamed field. No Qt bug report was found for it either. The name given
//   here is the item's `accessibleName` (what the kit's fields are titled
//   by), never its text.
// - A value only with its range: Qt offers a value to every slider and spin
//   box, read from the item's `value`, `minimumValue` and `maximumValue`, so
//   an item that gives no number for one of them (a control that holds two
//   values at once, one whose device reports none, a T.Slider with its
//   `from` and `to`) is read out as a value between 0 and 0. Such an item
//   offers no value at all. Qt 6.4's QAccessibleQuickItem::valueInterface()
//   answers for every item of a value role, whatever its properties hold.
// Everything else is Qt's own interface, unchanged. Main thread only.
//
// Both interfaces live in Qt's accessibility cache, which owns them: it
// deletes each when the item goes, when asked to, and, at the application's
// end, every one it still holds, one by one in the order of its hash,
// asking each for its object() first (QAccessibleCache::~QAccessibleCache
// and deleteInterface(), in Qt 6.4 and later releases alike). So Qt's may
// be gone before this one is asked. This
// one therefore never follows a pointer to Qt's: it looks Qt's up by id in
// the cache at every use, as Qt's own interfaces reach the ones they own
// (QAccessibleTabBar, QAccessibleTable), answers with nothing once it is
// gone, and knows its item itself. This is how the cache owns interfaces,
// not a fault of one release: it stays as long as this wrapper does
// (tst_accessibleteardown fails without it).
class QuickItemAccessible final : public QAccessibleInterface
{
public:
    // Installs the factory that gives every Qt Quick item this interface.
    // Needs a QGuiApplication; only the first call does anything.
    static void install();

    ~QuickItemAccessible() override;

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject *object() const override;
    [[nodiscard]] QWindow *window() const override;
    [[nodiscard]] QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    [[nodiscard]] QAccessibleInterface *focusChild() const override;
    [[nodiscard]] QAccessibleInterface *childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface *parent() const override;
    [[nodiscard]] QAccessibleInterface *child(int index) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QColor foregroundColor() const override;
    [[nodiscard]] QColor backgroundColor() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

private:
    QuickItemAccessible(QQuickItem *item, QAccessibleInterface *qtInterface);
    static QAccessibleInterface *create(const QString &className, QObject *object);

    // Qt's interface for the item while the cache still holds it, else null.
    [[nodiscard]] QAccessibleInterface *qt() const;

    QPointer<QQuickItem> m_item;
    // Qt's own interface for the item, registered in the cache under its own
    // id, which this one deletes when it goes. Compared with what the cache
    // holds under that id, never followed: the cache may have deleted it.
    const QAccessibleInterface *m_qt;
    QAccessible::Id m_qtId;
};
