// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A throw-away home directory for one test: $HOME points at it while the
// object lives, so ~/.config/moxel is the test's own. Helpers read and write
// the files there and look for a text anywhere beneath a folder.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString moxelFolder() const;
    [[nodiscard]] QString configFile() const;
    [[nodiscard]] QString settingsFile() const;
    [[nodiscard]] QString auditFile() const;

    // Writes `bytes` to a file, creating its folders.
    [[nodiscard]] static bool writeFile(const QString &path, const QByteArray &bytes);
    // The whole file, or absent when it cannot be read.
    [[nodiscard]] static std::optional<QByteArray> readFile(const QString &path);
    // The permission bits of whatever is at `path` (not following a link);
    // -1 when nothing is there.
    [[nodiscard]] static int mode(const QString &path);
    // Every regular file under `root` whose bytes contain `needle`.
    [[nodiscard]] static QStringList filesContaining(const QString &root, const QByteArray &needle);
    // The files "<name>.invalid-*" that a save left beside `path`.
    [[nodiscard]] static QStringList keptCopies(const QString &path);

private:
    QByteArray m_previous;
    QTemporaryDir m_dir;
};
