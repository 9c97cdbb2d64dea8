// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickWindow;

// Whether a window may be see-through here: on Wayland always, on X11 only
// while a compositing manager runs (it owns the _NET_WM_CM_Sn selection),
// elsewhere (offscreen rendering included) never. Without a compositor a
// translucent window shows black where it should show the desktop, so the
// popover then draws the solid background instead. The answer follows a
// compositor that starts or stops during the session. QML reads the
// singleton `WindowTranslucency`.
class WindowTranslucency : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool available READ available NOTIFY availableChanged)

public:
    explicit WindowTranslucency(QObject *parent = nullptr);

    [[nodiscard]] bool available() const { return m_available; }

    // Asks the display server again (before showing a window, say).
    Q_INVOKABLE void refresh();

    // Readies a window whose content draws a translucent backdrop, before it
    // is first shown. Where translucency is available, or may become so (on
    // X11), it gets an alpha buffer; its colour is windowColor(solid).
    // Returns whether the window is translucent now.
    static bool prepare(QQuickWindow &window, const QColor &solid);
    // The colour of such a window: transparent where translucency is
    // available, so the backdrop shows the desktop through it instead of
    // Qt's default opaque white; elsewhere `solid`, the colour the backdrop
    // then draws itself.
    [[nodiscard]] static QColor windowColor(const QColor &solid);

    // Calls `changed` (in `context`'s thread) whenever a compositor starts
    // or stops, so that windows prepared before can be prepared anew.
    static QMetaObject::Connection onChange(QObject *context, std::function<void()> changed);

    // Tests decide what the display server would say; nullopt asks it again.
    static void setAvailableOverride(std::optional<bool> available);

Q_SIGNALS:
    void availableChanged();

private:
    [[nodiscard]] static bool displayComposites();

    bool m_available = false;
};
