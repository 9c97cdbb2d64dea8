// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/windows/QmlHostWindow.h"

#include "shell/ShellLogging.h"
#include "ui/kit/KitSetup.h"

#include <QQmlError>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

// The views' QML module is linked in statically; every window of the shell
// builds its content through here.
Q_IMPORT_QML_PLUGIN(Moxel_UIPlugin)

QmlHostWindow::QmlHostWindow(QQmlEngine *engine, QWindow *parent) : QQuickView(engine, parent)
{
    // The views' fonts, palette and controls style, when the first window
    // is built rather than before the tray item.
    KitSetup::prepareApplication();
    // The engine finds the views' module (once per engine; windows may share one).
    KitSetup::prepareEngine(*this->engine());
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

bool QmlHostWindow::connectRootSignal(const char *signal, QObject *receiver, const char *slot)
{
    QQuickItem *root = rootObject();
    if (!root)
        return false;
    const QMetaObject *from = root->metaObject();
    const QMetaObject *to = receiver->metaObject();
    const int signalIndex = from->indexOfSignal(signal);
    const int slotIndex = to->indexOfSlot(slot);
    if (signalIndex < 0 || slotIndex < 0)
        return false;
    return bool(QObject::connect(root, from->method(signalIndex), receiver, to->method(slotIndex)));
}
