// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/InstallScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

UpdateResult<void> writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return AppUpdaterError::systemErrno(errno);
        done += written;
    }
    return {};
}

} // namespace

namespace InstallScript {

QByteArray text()
{
    QFile file(u":/moxel/update/moxel-install.sh"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

UpdateResult<QString> write(const QString &parent)
{
    const QByteArray script = text();
    if (script.isEmpty())
        return AppUpdaterError::systemErrno(ENOENT);
    const QString folder = QDir(parent).filePath(QString::fromLatin1(folderPrefix) +
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if (mkdir(nativeFolder.constData(), 0700) != 0)
        return AppUpdaterError::systemErrno(errno);
    const int dir = open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {
    };
    if (dir < 0 || fstat(dir, &info) != 0 || info.st_uid != geteuid() || fchmod(dir, 0700) != 0) {
        const int error = errno ? errno : EPERM;
        if (dir >= 0)
            close(dir);
        return AppUpdaterError::systemErrno(error);
    }
    const int fd = openat(dir, fileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) {
        const int error = errno;
        close(dir);
        return AppUpdaterError::systemErrno(error);
    }
    UpdateResult<void> written = writeAll(fd, script);
    if (written && (fchmod(fd, 0700) != 0 || fsync(fd) != 0))
        written = AppUpdaterError::systemErrno(errno);
    close(fd);
    if (!written) {
        unlinkat(dir, fileName, 0);
        close(dir);
        rmdir(nativeFolder.constData());
        return written.error();
    }
    close(dir);
    return QDir(folder).filePath(QString::fromLatin1(fileName));
}

void remove(const QString &script)
{
    const QFileInfo file(script);
    if (file.fileName() != QLatin1String(fileName) || !file.dir().dirName().startsWith(QLatin1String(folderPrefix)))
        return;
    QFile::remove(script);
    (void)QDir().rmdir(file.path());
}

QProcessEnvironment cleanEnvironment(const QProcessEnvironment &environment)
{
    static const QStringList shaping{u"ENV"_s,   u"SHELLOPTS"_s,      u"BASHOPTS"_s,   u"PS4"_s,
                                     u"IFS"_s,   u"CDPATH"_s,         u"GLOBIGNORE"_s, u"POSIXLY_CORRECT"_s,
                                     u"TMOUT"_s, u"PROMPT_COMMAND"_s, u"EXECIGNORE"_s, u"HISTFILE"_s};
    QProcessEnvironment clean;
    for (const QString &name : environment.keys()) {
        if (name.startsWith(u"BASH"_s) || shaping.contains(name))
            continue;
        clean.insert(name, environment.value(name));
    }
    return clean;
}

QStringList bashArguments(const QString &script, const Arguments &arguments)
{
    return {u"--noprofile"_s,
            u"--norc"_s,
            script,
            QString::number(arguments.pid),
            arguments.staged,
            arguments.target,
            arguments.backup,
            arguments.stagingRoot,
            QString::number(arguments.checks)};
}

UpdateResult<void> start(const QString &script, const Arguments &arguments)
{
    QProcess process;
    process.setProgram(QString::fromLatin1(bash));
    process.setArguments(bashArguments(script, arguments));
    process.setProcessEnvironment(cleanEnvironment(QProcessEnvironment::systemEnvironment()));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(u"/"_s);
    if (!process.startDetached())
        return AppUpdaterError{AppUpdaterError::Kind::RelaunchScriptFailed, process.errorString()};
    return {};
}

} // namespace InstallScript
