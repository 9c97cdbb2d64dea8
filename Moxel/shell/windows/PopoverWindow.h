// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/ScreenAnchor.h"
#include "shell/windows/QmlHostWindow.h"

#include <functional>
#include <optional>

// The popover: a frameless tool window (no taskbar entry, no decoration)
// that opens at the tray icon and closes as soon as it loses the focus, the
// way a menu does. Closing by focus loss is remembered for a moment, so that
// the click on the tray icon that took the focus away does not open it again.
class PopoverWindow : public QmlHostWindow
{
    Q_OBJECT

public:
    // How long after a close by focus loss a toggle still counts as the
    // click that caused it.
    static constexpr qint64 reopenGuardMs = 400;

    // `monotonicMs` reads the clock the guard uses; tests pass their own.
    explicit PopoverWindow(QQmlEngine *engine, std::function<qint64()> monotonicMs = {});
    ~PopoverWindow() override;

    [[nodiscard]] bool isOpen() const { return isVisible(); }
    // True from a close by focus loss until reopenGuardMs later.
    [[nodiscard]] bool closedByFocusLossJustNow() const;

    // Sizes and places the window for the anchor's screen, shows it, raises
    // it and asks for the keyboard focus, which goes to the root item.
    void open(const ScreenAnchor &anchor);

public Q_SLOTS:
    // Hides it; a closed popover stays closed. A root that declares the
    // signal closeRequested() (Escape with nothing else left to close) ends
    // here too.
    void dismiss();

public:
Q_SIGNALS:
    // The popover opened (true) or closed (false), whatever the reason.
    void presentedChanged(bool presented);

private:
    void onActiveChanged();
    void onStatusChanged(QQuickView::Status status);

    std::function<qint64()> m_monotonicMs;
    std::optional<qint64> m_closedByFocusLossAt;
};
