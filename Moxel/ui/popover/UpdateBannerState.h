// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/popover/UpdateBanner.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The update values the popover's banner mirrors, and the banner they
// choose. It holds the self-updater's published state (phase, release,
// progress, whether the built-in key is usable, the banner's dismissal) as
// plain values, so the banner can be shown and tested before the updater
// exists; whoever owns the update state writes them here and answers the
// banner's requests. Everything starts idle: no banner.
class UpdateBannerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // QML names the cases with their enumeration: UpdateBannerState.Kind.Failed.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

    Q_PROPERTY(Phase phase READ phase WRITE setPhase NOTIFY inputChanged)
    Q_PROPERTY(bool dismissed READ dismissed WRITE setDismissed NOTIFY inputChanged)
    Q_PROPERTY(QString releaseVersion READ releaseVersion WRITE setReleaseVersion NOTIFY inputChanged)
    Q_PROPERTY(QString releasePageURL READ releasePageURL WRITE setReleasePageURL NOTIFY inputChanged)
    Q_PROPERTY(bool releaseHasDownloadURL READ releaseHasDownloadURL WRITE setReleaseHasDownloadURL NOTIFY inputChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY inputChanged)
    Q_PROPERTY(bool updateKeyUsable READ updateKeyUsable WRITE setUpdateKeyUsable NOTIFY inputChanged)
    // Empty when no newer release is known.
    Q_PROPERTY(
        QString availableUpdatePageURL READ availableUpdatePageURL WRITE setAvailableUpdatePageURL NOTIFY inputChanged)
    Q_PROPERTY(UpdateBanner banner READ banner NOTIFY bannerChanged)
    Q_PROPERTY(Kind kind READ kind NOTIFY bannerChanged)

public:
    // The update status's cases, in the updater's order.
    enum class Phase { Idle, Checking, UpToDate, Available, Downloading, ReadyToInstall, Installing, Failed };
    Q_ENUM(Phase)
    // The banner shown (UpdateBanner::Kind).
    enum class Kind { None, Available, Downloading, ReadyToInstall, Failed };
    Q_ENUM(Kind)

    explicit UpdateBannerState(QObject *parent = nullptr);

    [[nodiscard]] Phase phase() const { return Phase(m_input.phase); }
    void setPhase(Phase phase);
    [[nodiscard]] bool dismissed() const { return m_input.dismissed; }
    void setDismissed(bool dismissed);
    [[nodiscard]] QString releaseVersion() const { return m_input.releaseVersion; }
    void setReleaseVersion(const QString &version);
    [[nodiscard]] QString releasePageURL() const { return m_input.releasePageURL; }
    void setReleasePageURL(const QString &url);
    [[nodiscard]] bool releaseHasDownloadURL() const { return m_input.releaseHasDownloadURL; }
    void setReleaseHasDownloadURL(bool has);
    [[nodiscard]] double progress() const { return m_input.progress; }
    void setProgress(double progress);
    [[nodiscard]] bool updateKeyUsable() const { return m_input.updateKeyUsable; }
    void setUpdateKeyUsable(bool usable);
    [[nodiscard]] QString availableUpdatePageURL() const { return m_input.availableUpdatePageURL.value_or(QString()); }
    void setAvailableUpdatePageURL(const QString &url);

    // Chosen afresh from the values and the current language.
    [[nodiscard]] UpdateBanner banner() const { return m_banner; }
    [[nodiscard]] Kind kind() const { return Kind(m_banner.kind); }

    // The banner's buttons. Dismissing hides every banner until an in-app
    // update starts; the other two are requests for the updater.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void requestUpdate();
    Q_INVOKABLE void requestRestart();

Q_SIGNALS:
    void inputChanged();
    void bannerChanged();
    void updateRequested();
    void restartRequested();

private:
    template <typename T> void assign(T &field, const T &value);
    void choose();

    UpdateBannerInput m_input;
    UpdateBanner m_banner;
};
