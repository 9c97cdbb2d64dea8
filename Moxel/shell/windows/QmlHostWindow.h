// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QQuickView>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQmlIncubator;

// A Qt Quick window whose content is any QML root given by address, built
// with initial properties (the store, the texts a placeholder shows), so the
// popover and the settings window can take their real screens later without
// a change here.
class QmlHostWindow : public QQuickView
{
    Q_OBJECT

public:
    // Content is built by `engine`, which is made ready for the views'
    // module here.
    QmlHostWindow(QQmlEngine *engine, QWindow *parent = nullptr);
    ~QmlHostWindow() override;

    // Builds the root from `url` (compiled at once, so a broken file shows
    // here and not at first opening). False, with the errors logged, when the
    // component cannot be built.
    bool setRoot(const QUrl &url, const QVariantMap &initialProperties = {});

    // The same, built in steps: the component is compiled off this thread
    // and its objects are made a slice at a time by the engine's incubation
    // controller, so no single turn of the loop carries the whole build.
    // `done` is called once the root is in place (true) or could not be
    // built (false, errors logged), from a later turn or from completeRoot().
    void beginRoot(const QUrl &url, const QVariantMap &initialProperties, std::function<void(bool)> done);
    // Finishes a build begun by beginRoot() at once, on this turn (e.g. the
    // user asked for the window meanwhile). Nothing when none is under way.
    void completeRoot();
    [[nodiscard]] bool isBuildingRoot() const { return bool(m_build); }

    // Sets a property of the root object when the root declares it; a root
    // without it is left alone.
    void setRootProperty(const char *name, const QVariant &value);

    // Connects a parameterless signal of the root object, e.g.
    // "closeRequested()", to a slot of `receiver`, e.g. "dismiss()". False
    // when there is no root or either side does not exist.
    bool connectRootSignal(const char *signal, QObject *receiver, const char *slot);

private:
    struct RootBuild;

    void incubate();
    void finishRoot();

    std::unique_ptr<RootBuild> m_build;
};
