// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/windows/QmlHostWindow.h"

#include "shell/ShellLogging.h"
#include "ui/kit/KitSetup.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlError>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

// The views' QML module is linked in statically; every window of the shell
// builds its content through here.
Q_IMPORT_QML_PLUGIN(Moxel_UIPlugin)

// A root under construction: its component (compiled on the engine's loader
// thread), then its objects, made by an asynchronous incubator.
struct QmlHostWindow::RootBuild final : QQmlIncubator {
    RootBuild(QmlHostWindow *window, const QUrl &url, std::function<void(bool)> done)
        : QQmlIncubator(QQmlIncubator::Asynchronous), window(window), url(url), done(std::move(done))
    { }

    void statusChanged(Status status) override
    {
        if (status == Ready || status == Error)
            QMetaObject::invokeMethod(window, &QmlHostWindow::finishRoot, Qt::QueuedConnection);
    }

    QmlHostWindow *window;
    QUrl url;
    std::function<void(bool)> done;
    QPointer<QQmlComponent> component;
};

QmlHostWindow::QmlHostWindow(QQmlEngine *engine, QWindow *parent) : QQuickView(engine, parent)
{
    // The views' fonts, palette and controls style, when the first window
    // is built rather than before the tray item.
    KitSetup::prepareApplication();
    // The engine finds the views' module (once per engine; windows may share one).
    KitSetup::prepareEngine(*this->engine());
    setResizeMode(QQuickView::SizeRootObjectToView);
}

QmlHostWindow::~QmlHostWindow()
{
    // Objects half made go before the component that makes them.
    if (m_build) {
        m_build->clear();
        delete m_build->component;
    }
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

void QmlHostWindow::beginRoot(const QUrl &url, const QVariantMap &initialProperties, std::function<void(bool)> done)
{
    if (m_build)
        return;
    m_build = std::make_unique<RootBuild>(this, url, std::move(done));
    m_build->setInitialProperties(initialProperties);
    auto *component = new QQmlComponent(engine(), url, QQmlComponent::Asynchronous, this);
    m_build->component = component;
    if (component->isLoading())
        connect(component, &QQmlComponent::statusChanged, this, &QmlHostWindow::incubate);
    else
        incubate();
}

void QmlHostWindow::incubate()
{
    QQmlComponent *component = m_build ? m_build->component.data() : nullptr;
    if (!component || component->isLoading() || !m_build->isNull())
        return;
    disconnect(component, &QQmlComponent::statusChanged, this, &QmlHostWindow::incubate);
    if (component->isError()) {
        QMetaObject::invokeMethod(this, &QmlHostWindow::finishRoot, Qt::QueuedConnection);
        return;
    }
    component->create(*m_build);
}

void QmlHostWindow::completeRoot()
{
    if (!m_build)
        return;
    if (QQmlComponent *loading = m_build->component; loading->isLoading()) {
        // Loading the same address synchronously waits for the loader thread.
        m_build->component = new QQmlComponent(engine(), m_build->url, QQmlComponent::PreferSynchronous, this);
        delete loading;
        incubate();
    }
    if (m_build->isLoading())
        m_build->forceCompletion();
    finishRoot();
}

void QmlHostWindow::finishRoot()
{
    if (!m_build || m_build->isLoading() || (m_build->isNull() && m_build->component->isReady()))
        return;
    const std::unique_ptr<RootBuild> build = std::move(m_build);
    QQmlComponent *component = build->component;
    bool built = false;
    if (build->isReady()) {
        // The view takes the component and the root; it sizes the root to
        // itself (or itself to the root) as setSource() would.
        setContent(build->url, component, build->object());
        built = rootObject() != nullptr;
    } else {
        for (const QQmlError &error : component->isError() ? component->errors() : build->errors())
            qCWarning(lcShell).noquote() << error.toString();
        delete component;
    }
    if (build->done)
        build->done(built);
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
