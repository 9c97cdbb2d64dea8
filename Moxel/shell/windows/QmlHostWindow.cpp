// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/windows/QmlHostWindow.h"

#include "shell/ShellLogging.h"

#include <QQmlError>
#include <QQuickItem>

QmlHostWindow::QmlHostWindow(QQmlEngine *engine, QWindow *parent) : QQuickView(engine, parent)
{
    setResizeMode(QQuickView::SizeRootObjectToView);
}

bool QmlHostWindow::setRoot(const QUrl &url, const QVariantMap &initialProperties)
{
    setInitialProperties(initialProperties);
    setSource(url);
    if (status() != QQuickView::Ready || !rootObject()) {
        for (const QQmlError &error : errors())
            qCWarning(lcShell).noquote() << error.toString();
        return false;
    }
    return true;
}

void QmlHostWindow::setRootProperty(const char *name, const QVariant &value)
{
    QQuickItem *root = rootObject();
    if (root && root->metaObject()->indexOfProperty(name) >= 0)
        root->setProperty(name, value);
}
