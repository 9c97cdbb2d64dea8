// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/windows/PopoverWindow.h"

#include "shell/windows/PopoverPlacement.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/WindowTranslucency.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

namespace {

std::function<qint64()> steadyClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

QScreen *screenFor(const ScreenAnchor &anchor)
{
    std::optional<QPoint> point;
    if (anchor.iconGeometry && anchor.iconGeometry->isValid())
        point = anchor.iconGeometry->center();
    else if (anchor.pointer)
        point = anchor.pointer;
    if (point) {
        if (QScreen *screen = QGuiApplication::screenAt(*point))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

PopoverWindow::PopoverWindow(QQmlEngine *engine, std::function<qint64()> monotonicMs)
    : QmlHostWindow(engine), m_monotonicMs(monotonicMs ? std::move(monotonicMs) : steadyClock())
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setTitle(QStringLiteral("Moxel"));
    // The backdrop is the content's to draw, translucent while the desktop
    // composites windows (a compositor may start or stop at any time); the
    // window's own colour must not show under it.
    WindowTranslucency::prepare(*this, AppTheme::instance()->solidBackground());
    const auto followBackdrop = [this] {
        setColor(WindowTranslucency::windowColor(AppTheme::instance()->solidBackground()));
    };
    connect(AppTheme::instance(), &AppTheme::appearanceChanged, this, followBackdrop);
    WindowTranslucency::onChange(this, followBackdrop);
    connect(this, &QWindow::activeChanged, this, &PopoverWindow::onActiveChanged);
    connect(this, &QWindow::visibleChanged, this, &PopoverWindow::presentedChanged);
    connect(this, &QQuickView::statusChanged, this, &PopoverWindow::onStatusChanged);
}

PopoverWindow::~PopoverWindow()
{
    // QWindow hides itself on destruction; by then this part of the object
    // is gone, so nothing may react to it any more.
    disconnect(this, nullptr, nullptr, nullptr);
}

bool PopoverWindow::closedByFocusLossJustNow() const
{
    return m_closedByFocusLossAt && m_monotonicMs() - *m_closedByFocusLossAt < reopenGuardMs;
}

void PopoverWindow::open(const ScreenAnchor &anchor)
{
    m_closedByFocusLossAt.reset();
    QScreen *screen = screenFor(anchor);
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize size = PopoverPlacement::size(available);
    if (screen)
        setScreen(screen);
    resize(size);
    setPosition(PopoverPlacement::topLeft(size, anchor.iconGeometry, anchor.pointer, available));
    show();
    raise();
    requestActivate();
    if (QQuickItem *root = rootObject()) {
        root->forceActiveFocus(Qt::PopupFocusReason);
        // A root that knows its first control and its rooms takes it from here.
        if (root->metaObject()->indexOfMethod("prepareForOpening()") >= 0)
            QMetaObject::invokeMethod(root, "prepareForOpening");
    }
}

void PopoverWindow::dismiss()
{
    hide();
}

void PopoverWindow::onStatusChanged(QQuickView::Status status)
{
    if (status == QQuickView::Ready)
        connectRootSignal("closeRequested()", this, "dismiss()");
}

void PopoverWindow::onActiveChanged()
{
    if (isActive() || !isVisible())
        return;
    m_closedByFocusLossAt = m_monotonicMs();
    hide();
}
