// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/AppUpdateStatus.h"
#include "update/ReleaseInfo.h"

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the settings window's updates section reads of the store's in-app
// update and of the build.
struct UpdatesSectionInput {
    AppUpdateStatus status;
    std::optional<ReleaseInfo> availableUpdate;
    std::optional<QString> checkMessage;
    // the build carries the keys that let it verify and install a release
    bool canInstallInApp = false;
    // the running version
    QString version;
};

// The rows of the updates section: the version with the check button, the
// launch-check switch, the last check's result, the warning of a build that
// cannot install updates itself, and for a known newer release its notes and
// the actions the update's status allows. Texts follow the language of the
// moment.
struct UpdatesSectionRows {
    Q_GADGET
    QML_ANONYMOUS
    QML_UNCREATABLE("The rules work it out.")
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString versionText MEMBER versionText CONSTANT)
    Q_PROPERTY(QString checkTitle MEMBER checkTitle CONSTANT)
    Q_PROPERTY(bool checkEnabled MEMBER checkEnabled CONSTANT)
    Q_PROPERTY(QString autoCheckTitle MEMBER autoCheckTitle CONSTANT)
    Q_PROPERTY(QString checkMessage MEMBER checkMessage CONSTANT)
    Q_PROPERTY(QString keyWarning MEMBER keyWarning CONSTANT)
    Q_PROPERTY(bool showsRelease MEMBER showsRelease CONSTANT)
    Q_PROPERTY(QString releaseNotes MEMBER releaseNotes CONSTANT)
    Q_PROPERTY(bool showsDownloadRow READ showsDownloadRow CONSTANT)
    Q_PROPERTY(bool showsProgress READ showsProgress CONSTANT)
    Q_PROPERTY(bool showsRestart READ showsRestart CONSTANT)
    Q_PROPERTY(bool showsInstalling READ showsInstalling CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(QString progressName MEMBER progressName CONSTANT)
    Q_PROPERTY(QString failureMessage MEMBER failureMessage CONSTANT)
    Q_PROPERTY(bool offersDownload MEMBER offersDownload CONSTANT)
    Q_PROPERTY(QString downloadTitle MEMBER downloadTitle CONSTANT)
    Q_PROPERTY(QString pageLinkTitle MEMBER pageLinkTitle CONSTANT)
    Q_PROPERTY(QUrl pageURL MEMBER pageURL CONSTANT)
    Q_PROPERTY(QString restartTitle MEMBER restartTitle CONSTANT)
    Q_PROPERTY(QString installingName MEMBER installingName CONSTANT)

public:
    // What stands below the release notes.
    enum class Actions {
        Download, // the failure (if any), then "Download update" and the page link
        Progress, // the download's bar
        Restart, // "Restart and update"
        Installing, // a busy indicator
    };

    QString title{};
    QString versionText{};
    QString checkTitle{};
    bool checkEnabled = true;
    QString autoCheckTitle{};
    QString checkMessage{}; // empty: no row
    QString keyWarning{}; // empty: no row
    bool showsRelease = false;
    QString releaseNotes{};
    Actions actions = Actions::Download;
    double progress = 0.0; // within 0...1
    QString progressName{}; // the bar's name for assistive technology
    QString failureMessage{}; // empty: no row
    bool offersDownload = false;
    QString downloadTitle{};
    QString pageLinkTitle{};
    QUrl pageURL{}; // empty when the release page is not an openable web address
    QString restartTitle{};
    QString installingName{};

    // Which action rows stand below the notes; none without a release.
    [[nodiscard]] bool showsDownloadRow() const { return showsRelease && actions == Actions::Download; }
    [[nodiscard]] bool showsProgress() const { return showsRelease && actions == Actions::Progress; }
    [[nodiscard]] bool showsRestart() const { return showsRelease && actions == Actions::Restart; }
    [[nodiscard]] bool showsInstalling() const { return showsRelease && actions == Actions::Installing; }

    [[nodiscard]] static UpdatesSectionRows forState(const UpdatesSectionInput &input);

    friend bool operator==(const UpdatesSectionRows &, const UpdatesSectionRows &) = default;
};

Q_DECLARE_METATYPE(UpdatesSectionRows)
