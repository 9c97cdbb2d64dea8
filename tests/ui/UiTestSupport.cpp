// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UiTestSupport.h"

#include "ui/kit/KitSetup.h"

#include <QMutex>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Moxel_UIPlugin)

using namespace Qt::StringLiterals;

namespace {

QMutex s_mutex;
QStringList s_warnings;
int s_recorders = 0;
QtMessageHandler s_previous = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        QMutexLocker lock(&s_mutex);
        s_warnings.append(message);
    }
    if (s_previous)
        s_previous(type, context, message);
}

} // namespace

namespace UiTestSupport {

void prepareApplication()
{
    KitSetup::prepareApplication();
}

WarningRecorder::WarningRecorder()
{
    QMutexLocker lock(&s_mutex);
    if (s_recorders++ == 0) {
        s_warnings.clear();
        s_previous = qInstallMessageHandler(recordMessage);
    }
}

WarningRecorder::~WarningRecorder()
{
    QMutexLocker lock(&s_mutex);
    if (--s_recorders == 0)
        qInstallMessageHandler(s_previous);
}

QStringList WarningRecorder::warnings() const
{
    QMutexLocker lock(&s_mutex);
    return s_warnings;
}

std::unique_ptr<QQuickView> show(const QByteArray &qml, QSize size, QString *error)
{
    // A file, so QML reports errors with line numbers.
    static int serial = 0;
    const QString path =
        QDir::temp().filePath(u"moxel-ui-test-%1-%2.qml"_s.arg(QCoreApplication::applicationPid()).arg(++serial));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(qml) != qml.size()) {
            if (error)
                *error = u"cannot write "_s + path;
            return nullptr;
        }
    }
    auto view = std::make_unique<QQuickView>();
    KitSetup::prepareEngine(*view->engine());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    view->setSource(QUrl::fromLocalFile(path));
    QFile::remove(path);
    if (view->status() != QQuickView::Ready) {
        if (error) {
            QStringList lines;
            for (const QQmlError &e : view->errors())
                lines.append(e.toString());
            *error = lines.join(u'\n');
        }
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get(), TestWait::ms())) {
        if (error)
            *error = u"window not exposed"_s;
        return nullptr;
    }
    settle(*view);
    return view;
}

std::unique_ptr<QQuickView> showRoot(const QUrl &url, const QVariantMap &initialProperties, QSize size, QString *error)
{
    auto view = std::make_unique<QQuickView>();
    KitSetup::prepareEngine(*view->engine());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties(initialProperties);
    view->setSource(url);
    if (view->status() != QQuickView::Ready) {
        if (error) {
            QStringList lines;
            for (const QQmlError &e : view->errors())
                lines.append(e.toString());
            *error = lines.join(u'\n');
        }
        return nullptr;
    }
    view->resize(size);
    view->show();
    view->requestActivate();
    if (!QTest::qWaitForWindowActive(view.get(), TestWait::ms())) {
        if (error)
            *error = u"the window did not become active"_s;
        return nullptr;
    }
    return view;
}

void click(QQuickView &view, QQuickItem *item)
{
    QVERIFY2(item, "no such item to click");
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QList<QQuickItem *> controls(QQuickItem *root)
{
    QList<QQuickItem *> found;
    if (!root || !root->isVisible() || !root->isEnabled())
        return found;
    const bool button =
        root->metaObject()->indexOfSignal("clicked()") >= 0 && root->metaObject()->indexOfProperty("focusPolicy") >= 0;
    if (button || root->activeFocusOnTab())
        found.append(root);
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        found.append(controls(child));
    return found;
}

QImage grab(QQuickView &view)
{
    settle(view);
    QImage image = view.grabWindow();
    if (view.width() > 0)
        image.setDevicePixelRatio(qreal(image.width()) / view.width());
    return image;
}

void settle(QQuickView &view)
{
    bool swapped = false;
    const auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&swapped] { swapped = true; });
    // Let go also when no frame came: a later one must not reach `swapped`.
    const auto disconnect = qScopeGuard([&connection] { QObject::disconnect(connection); });
    view.update();
    QTRY_VERIFY(swapped);
}

} // namespace UiTestSupport
