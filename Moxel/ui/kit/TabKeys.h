// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QKeyEvent;
class QQuickWindow;

// Hands Tab and Shift+Tab pressed in the window of `item` to QML while
// `enabled`, before the focused item moves the keyboard along Qt's own
// chain: a view that builds its rows lazily decides the next control
// itself. Ctrl+Tab and Alt+Tab are left alone.
//
// It works around two things Qt Quick does (seen on Qt 6.4, Debian 12's):
// - The focus chain holds only the items that exist, in the order of their
//   parents' children: a ListView's rows outside its cache are not built,
//   and the rows it builds while scrolling join the chain in the order they
//   were made. And an item that takes Tab (activeFocusOnTab) moves the
//   focus along that chain itself, in its own key handling, before the key
//   reaches its parents, so no handler on the list sees it. This is how Qt
//   Quick is made rather than a reported fault; this filter can go only if
//   every row is always built (no longer lazy), or a Qt lets a view answer
//   for its unbuilt rows in the focus chain.
// - The keys are caught here, as the window system delivers them, rather
//   than through Shortcut: X11 reports Shift+Tab as Backtab with Shift held,
//   and the shortcut map tries that one press as every key combination the
//   keyboard map gives for it (Shift+Backtab, Backtab, Shift+Tab), so the
//   shortcuts for Tab and for Shift+Tab can both match one press, and an
//   ambiguous match activates neither. The same X11 reporting is behind Qt's
//   long-open QTBUG-15746 (Ctrl+Shift+Tab arrives as Ctrl+Shift+Backtab, so
//   QKeySequence::PreviousChild never matches). A filter needs no change
//   when that is fixed; direction() reads both forms.
class TabKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit TabKeys(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Whether a key press is Tab (forward) or Shift+Tab (backward); absent
    // for any other key.
    [[nodiscard]] static std::optional<bool> direction(const QKeyEvent &event);

Q_SIGNALS:
    void itemChanged();
    void enabledChanged();
    // Tab (forward) or Shift+Tab was pressed; the key goes no further.
    void pressed(bool forward);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    bool m_enabled = true;
    QMetaObject::Connection m_windowChanges;
};
