// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/login/XdgAutostartService.h"

#include "connection/storage/AtomicFile.h"
#include "model/L10n.h"
#include "shell/login/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// An autostart entry is a few hundred bytes; anything far larger is not ours.
constexpr qint64 entryReadLimit = 64 * 1024;

// An absent key reads as an empty string, which is neither true nor false. An entry without the
// Hidden or GNOME key therefore does not count as switched off.
bool isFalse(const QString &value)
{
    return value.compare(u"false"_s, Qt::CaseInsensitive) == 0;
}

bool isTrue(const QString &value)
{
    return value.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

XdgAutostartService::XdgAutostartService(QString entryPath, QString executablePath)
    : m_entryPath(std::move(entryPath)), m_executablePath(std::move(executablePath))
{ }

QString XdgAutostartService::defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart/moxel.desktop"_s;
}

QString XdgAutostartService::entryText(const QString &executablePath)
{
    // The path is quoted first and escaped second; status undoes this in reverse. /opt/a$b becomes
    // "/opt/a\$b" by quoting, and the file then holds "/opt/a\\$b".
    return u"[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Moxel\n"
           "Comment=Home Assistant in the system tray\n"
           "Exec="_s +
           DesktopEntry::escapeValue(DesktopEntry::quoteExecArgument(executablePath)) +
           u"\n"
           "Icon=moxel\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n"_s;
}

LoginItemService::Status XdgAutostartService::status() const
{
    // An entry that gives no bytes, whatever the reason, counts as not registered, so status
    // itself has no error to report.
    const std::optional<QByteArray> bytes = AtomicFile::read(m_entryPath, entryReadLimit);
    if (!bytes)
        return Status::NotRegistered;
    const QHash<QString, QString> keys = DesktopEntry::readMainGroup(QString::fromUtf8(*bytes));
    if (isTrue(keys.value(u"Hidden"_s)) || isFalse(keys.value(u"X-GNOME-Autostart-enabled"_s)))
        return Status::NotRegistered;
    const std::optional<QStringList> exec = DesktopEntry::splitExec(keys.value(u"Exec"_s));
    // Only the program is compared, as an exact string; arguments after it do not matter. The
    // emptiness test has to come before first(), which needs an element, and covers a missing Exec
    // key.
    if (!exec || exec->isEmpty() || exec->first() != m_executablePath)
        return Status::NotRegistered;
    return Status::Enabled;
}

std::optional<QString> XdgAutostartService::registerItem()
{
    // Writes the full text instead of editing the entry, so an old Hidden line or another program
    // path does not survive.
    if (const std::optional<FileError> error = AtomicFile::write(m_entryPath, entryText(m_executablePath).toUtf8()))
        return error->errorDescription();
    return std::nullopt;
}

std::optional<QString> XdgAutostartService::unregisterItem()
{
    QFile entry(m_entryPath);
    // An entry that is already gone is the wanted result, so it counts as success.
    if (!entry.exists() || entry.remove())
        return std::nullopt;
    return L10n::t(u"Não foi possível remover "_s, u"Couldn't remove "_s) + m_entryPath + u": "_s + entry.errorString();
}
