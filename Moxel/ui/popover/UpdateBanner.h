// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>

// The store's update values that the popover's update banner mirrors. The
// release fields describe the release the status carries (the available one,
// or the staged one when ready to install).
struct UpdateBannerInput {
    enum class Phase { Idle, Checking, UpToDate, Available, Downloading, ReadyToInstall, Installing, Failed };

    Phase phase = Phase::Idle;
    bool dismissed = false; // the store's banner dismissal flag
    QString releaseVersion{};
    QString releasePageURL{}; // the release's page, opened by "View ↗"
    bool releaseHasDownloadURL = false;
    double progress = 0.0; // while downloading, 0...1
    // Whether the built-in update key is usable; without it nothing can be
    // verified, so the in-app install is not offered.
    bool updateKeyUsable = false;
    // The page of the newer release the last check found, if the store
    // knows one; the failure banner links to it for a manual download.
    std::optional<QString> availableUpdatePageURL{};
};

// The one update banner the dashboard shows, or none: its message, symbol and
// which buttons it carries.
struct UpdateBanner {
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind CONSTANT)
    Q_PROPERTY(bool isShown READ isShown CONSTANT)
    Q_PROPERTY(QString symbolName MEMBER symbolName CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(int percent MEMBER percent CONSTANT)
    Q_PROPERTY(bool offersUpdate MEMBER offersUpdate CONSTANT)
    Q_PROPERTY(QString updateTitle MEMBER updateTitle CONSTANT)
    Q_PROPERTY(bool offersRestart MEMBER offersRestart CONSTANT)
    Q_PROPERTY(QString restartTitle MEMBER restartTitle CONSTANT)
    Q_PROPERTY(bool offersPageLink MEMBER offersPageLink CONSTANT)
    Q_PROPERTY(QString pageLinkTitle MEMBER pageLinkTitle CONSTANT)
    Q_PROPERTY(QUrl pageURL MEMBER pageURL CONSTANT)
    Q_PROPERTY(bool offersDismiss MEMBER offersDismiss CONSTANT)

public:
    enum class Kind { None, Available, Downloading, ReadyToInstall, Failed };
    Q_ENUM(Kind)

    Kind kind = Kind::None;
    QString symbolName{};
    QString message{};
    double progress = 0.0; // downloading: the bar's value, within 0...1
    int percent = 0; // downloading: the whole percentage in the message
    bool offersUpdate = false; // the in-app download and install
    QString updateTitle{};
    bool offersRestart = false;
    QString restartTitle{};
    bool offersPageLink = false; // "View ↗" or "Manual Download ↗"
    QString pageLinkTitle{};
    QUrl pageURL{}; // empty when the release page is not an openable web address
    bool offersDismiss = false;

    [[nodiscard]] bool isShown() const { return kind != Kind::None; }

    // Evaluated afresh at every render, so the texts follow the language.
    [[nodiscard]] static UpdateBanner choose(const UpdateBannerInput &input);

    // The whole percentage a progress fraction shows: truncated, so the
    // banner reaches 100 only when the download has finished.
    [[nodiscard]] static int percentFor(double progress);

    friend bool operator==(const UpdateBanner &, const UpdateBanner &) = default;
};

Q_DECLARE_METATYPE(UpdateBanner)
