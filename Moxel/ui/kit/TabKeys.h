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
// itself. The keys reach it as the window system delivers them, whichever
// key combinations the keyboard map reports for them, and never through
// shortcuts (two shortcuts matching one key press take neither). Ctrl+Tab
// and Alt+Tab are left alone.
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
