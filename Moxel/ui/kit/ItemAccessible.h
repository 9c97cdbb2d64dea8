// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleInterface>

// What assistive technology reads of a Qt Quick item: the interface Qt
// Quick builds for it, with the item's enabled state added. Qt Quick 6.4
// reports every item as enabled, so a control that takes no input would be
// announced as one that does; behind this interface an item that is not
// enabled (itself or through an ancestor) is announced disabled and not
// focusable, as the desktop's widgets are. Everything else is Qt Quick's.
//
// Installed once with the application (KitSetup::prepareApplication); Qt
// then builds one for every item that assistive technology asks about.
// Main thread only.
class ItemAccessible final : public QAccessibleInterface
{
public:
    // Puts every item's interface built from now on behind this one.
    static void installFactory();

    ~ItemAccessible() override;
    ItemAccessible(const ItemAccessible &) = delete;
    ItemAccessible &operator=(const ItemAccessible &) = delete;

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject *object() const override;
    [[nodiscard]] QWindow *window() const override;
    [[nodiscard]] QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    [[nodiscard]] QAccessibleInterface *focusChild() const override;
    [[nodiscard]] QAccessibleInterface *childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface *parent() const override;
    [[nodiscard]] QAccessibleInterface *child(int index) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override;
    [[nodiscard]] QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QColor foregroundColor() const override;
    [[nodiscard]] QColor backgroundColor() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

private:
    ItemAccessible(QAccessibleInterface *quick, QAccessible::Id quickId);
    static QAccessibleInterface *create(const QString &className, QObject *object);

    // Qt Quick's own interface of the item, which Qt keeps under its own id.
    QAccessibleInterface *m_quick;
    QAccessible::Id m_quickId;
};
