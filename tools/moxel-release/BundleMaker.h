// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FileOutput.h"
#include "SigningKey.h"

#include <QJsonValue>
#include <QString>

// Makes a release bundle: the "Moxel.app" folder with its manifest, program
// and files, its code signature by the publisher's key, and the zip archive
// that carries it. Each step says what failed, naming the file and the
// system's reason.
namespace BundleMaker {

struct Manifest {
    QString identifier;
    QString version;
    QString executable = QStringLiteral("bin/moxel");
    QJsonValue minimumGlibc = QStringLiteral("2.36");
};

// The manifest with this application's identifier.
[[nodiscard]] Manifest manifest(const QString &version);

// Makes `bundle` (a folder that must not exist yet) holding bundle.json and
// the program at the manifest's executable path (mode 0755).
[[nodiscard]] FileOutput::Outcome create(const QString &bundle, const Manifest &manifest, const QByteArray &program);

// Copies a folder's files (e.g. lib/, share/) into the bundle at `relative`.
[[nodiscard]] FileOutput::Outcome addFolder(const QString &bundle, const QString &relative, const QString &source);

// Writes the bundle's "CodeSignature" over its current content.
[[nodiscard]] FileOutput::Outcome sign(const QString &bundle, const SigningKey &publisher);

// Zips the bundle with "Moxel.app/" at the top, every folder and file with
// its mode, in path order. The archive appears only when it is whole.
[[nodiscard]] FileOutput::Outcome zip(const QString &bundle, const QString &archivePath);

// The first bytes of an x86-64 Linux program (enough for the header checks).
[[nodiscard]] QByteArray elfProgram(quint16 machine = 62);

} // namespace BundleMaker
