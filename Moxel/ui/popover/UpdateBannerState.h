// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/popover/UpdateBanner.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class InAppUpdate;

// The popover's update banner on the store's in-app update: the banner its
// status, release, dismissal and the build's keys choose, chosen afresh on
// every change and language switch, and the banner's buttons as the store's
// operations. It keeps no state of its own; without a source it shows
// nothing.
class UpdateBannerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/update/InAppUpdate.h")
    // QML names the cases with their enumeration: UpdateBannerState.Kind.Failed.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

    Q_PROPERTY(InAppUpdate *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(UpdateBanner banner READ banner NOTIFY bannerChanged)
    Q_PROPERTY(Kind kind READ kind NOTIFY bannerChanged)

public:
    // The banner shown (UpdateBanner::Kind).
    enum class Kind { None, Available, Downloading, ReadyToInstall, Failed };
    Q_ENUM(Kind)

    explicit UpdateBannerState(QObject *parent = nullptr);

    [[nodiscard]] InAppUpdate *source() const { return m_source; }
    void setSource(InAppUpdate *source);

    [[nodiscard]] UpdateBanner banner() const { return m_banner; }
    [[nodiscard]] Kind kind() const { return Kind(m_banner.kind); }

    // The rule's input as the store holds it now.
    [[nodiscard]] static UpdateBannerInput inputFrom(const InAppUpdate &update);

    // The banner's buttons, each acting only while the banner shown offers
    // it. Dismissing hides every banner until an in-app update starts.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void requestUpdate();
    Q_INVOKABLE void requestRestart();

Q_SIGNALS:
    void sourceChanged();
    void bannerChanged();

private:
    void choose();

    QPointer<InAppUpdate> m_source;
    UpdateBanner m_banner;
};
