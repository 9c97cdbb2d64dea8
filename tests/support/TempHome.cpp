// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

TempHome::TempHome() : m_previous(qgetenv("HOME"))
{
    qputenv("HOME", QFile::encodeName(m_dir.path()));
}

TempHome::~TempHome()
{
    qputenv("HOME", m_previous);
}

QString TempHome::moxelFolder() const
{
    return m_dir.path() + u"/.config/moxel"_s;
}

QString TempHome::configFile() const
{
    return moxelFolder() + u"/config.json"_s;
}

QString TempHome::settingsFile() const
{
    return moxelFolder() + u"/settings.json"_s;
}

QString TempHome::auditFile() const
{
    return moxelFolder() + u"/audit.json"_s;
}

bool TempHome::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

std::optional<QByteArray> TempHome::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

int TempHome::mode(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

QStringList TempHome::filesContaining(const QString &root, const QByteArray &needle)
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

QStringList TempHome::keptCopies(const QString &path)
{
    const QFileInfo info(path);
    QStringList copies;
    const QStringList names = QDir(info.absolutePath())
                                  .entryList({info.fileName() + u".invalid-*"_s},
                                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        copies.append(info.absolutePath() + u'/' + name);
    return copies;
}
