// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

// One run of a program to its end, as a user would start it: its exit and
// both of its outputs. The test's event loop turns while it waits, so
// servers the test runs for the program (a fake bus, a fake server) answer.
struct ProgramRun {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit; // also when it never ended in time
    QByteArray out;
    QByteArray err;

    // `workingDirectory` empty: the test's own. A program still running
    // after `timeoutMs` is killed; negative: after twice TestWait::limit(),
    // time for a whole program (under the sanitizers) to start, work and end.
    // `childSetup`, when given, runs in the new process before the program
    // starts (as QProcess::setChildProcessModifier() takes it).
    [[nodiscard]] static ProgramRun of(const QString &program, const QStringList &arguments,
                                       const QProcessEnvironment &environment, const QString &workingDirectory = {},
                                       int timeoutMs = -1, const std::function<void()> &childSetup = {});
};
