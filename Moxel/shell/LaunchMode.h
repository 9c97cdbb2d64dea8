// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// What one run of the program does, read once from its command line.
struct LaunchMode {
    enum class Kind {
        VerifyUpdate, // headless update self-test
        InstallUpdateForTest, // test builds only: the in-app update, headless
        ExportScreenshots, // render the screens to PNG files in `screenshotDirectory`
        TrayApplication, // the normal tray application
    };

    Kind kind = Kind::TrayApplication;
    QString screenshotDirectory;

    // `arguments` is the whole command line, the program path included.
    // "--verify-update" anywhere wins; else the first "--export-screenshots"
    // takes the very next argument, whatever it is, as the folder (as the
    // last argument it is ignored); everything else starts the tray
    // application. Options match exactly, letter case included. A test
    // build also takes "--install-update-for-test" anywhere, after
    // "--verify-update"; other builds treat it as any unknown argument.
    [[nodiscard]] static LaunchMode fromArguments(const QStringList &arguments);
    // Whether this build knows "--install-update-for-test".
    [[nodiscard]] static bool hasInstallUpdateForTest();

    friend bool operator==(const LaunchMode &, const LaunchMode &) = default;
};
