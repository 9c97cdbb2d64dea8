// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>
#include <sys/stat.h>

// A throw-away home directory for one test: $HOME points at it while the
// object lives, so ~/.config/moxel is the test's own. Helpers read and write
// the files there and look for a text anywhere beneath a folder.
class TempHome
{
public:
    TempHome() : m_previous(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(m_dir.path())); }
    ~TempHome() { qputenv("HOME", m_previous); }
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString moxelFolder() const { return m_dir.path() + QStringLiteral("/.config/moxel"); }
    [[nodiscard]] QString configFile() const { return moxelFolder() + QStringLiteral("/config.json"); }
    [[nodiscard]] QString settingsFile() const { return moxelFolder() + QStringLiteral("/settings.json"); }
    [[nodiscard]] QString auditFile() const { return moxelFolder() + QStringLiteral("/audit.json"); }

    // Writes `bytes` to a file under the home folder, creating its folders.
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // The whole file, or absent when it cannot be read.
    static std::optional<QByteArray> readFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    static int mode(const QString &path)
    {
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return -1;
        return static_cast<int>(info.st_mode & 07777);
    }

    // Every regular file under `root` whose bytes contain `needle`.
    static QStringList filesContaining(const QString &root, const QByteArray &needle)
    {
        QStringList found;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            struct stat info = {};
            if (::lstat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            if (const auto bytes = readFile(file); bytes && bytes->contains(needle))
                found.append(file);
        }
        return found;
    }

    // The files "<name>.invalid-*" that a save left beside `path`.
    static QStringList keptCopies(const QString &path)
    {
        const QFileInfo info(path);
        QStringList copies;
        const QStringList names = QDir(info.absolutePath())
                                      .entryList({info.fileName() + QStringLiteral(".invalid-*")},
                                                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names)
            copies.append(info.absolutePath() + QLatin1Char('/') + name);
        return copies;
    }

private:
    QByteArray m_previous;
    QTemporaryDir m_dir;
};
