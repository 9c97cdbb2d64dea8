// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TestWait.h"

#include <QByteArray>
#include <QImage>
#include <QQuickView>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQuickItem;

// What the UI tests share: the Moxel.UI module linked in, the application
// prepared as the program prepares it, QML loaded into an offscreen window,
// and the warnings QML printed meanwhile.
namespace UiTestSupport {

// Once, from initTestCase: the kit's application setup.
void prepareApplication();

// Every message of type warning or worse from now until the returned object
// is destroyed.
class WarningRecorder
{
public:
    WarningRecorder();
    ~WarningRecorder();
    WarningRecorder(const WarningRecorder &) = delete;
    WarningRecorder &operator=(const WarningRecorder &) = delete;

    [[nodiscard]] QStringList warnings() const;
};

// A window showing `qml` (a whole QML document; "import Moxel.UI" is
// available) at `size`, shown and rendered once. Null, with the reason in
// `error`, when it did not load.
[[nodiscard]] std::unique_ptr<QQuickView> show(const QByteArray &qml, QSize size, QString *error = nullptr);

// A window showing the module's root at `url` (a view as the application
// hosts it) built with `initialProperties`, at `size`, shown, active and
// rendered once. Null, with the reason in `error`, when it did not load.
[[nodiscard]] std::unique_ptr<QQuickView> showRoot(const QUrl &url, const QVariantMap &initialProperties, QSize size,
                                                   QString *error = nullptr);

// A left click at the middle of `item`, which must be in view.
void click(QQuickView &view, QQuickItem *item);

// The first item under `root` (itself included) with that objectName.
[[nodiscard]] QQuickItem *findItem(QQuickItem *root, const QString &objectName);

// Every control of the tree under `root` that is on screen and enabled:
// whatever the keyboard can reach or a pointer can press.
[[nodiscard]] QList<QQuickItem *> controls(QQuickItem *root);

// The window's current picture, in device pixels.
[[nodiscard]] QImage grab(QQuickView &view);

// Waits until the window has rendered a frame after the latest change.
void settle(QQuickView &view);

} // namespace UiTestSupport
