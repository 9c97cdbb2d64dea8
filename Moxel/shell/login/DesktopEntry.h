// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The parts of the Desktop Entry format that an autostart file needs: the
// escapes of string values, the quoting of the Exec key, and reading the
// keys of the "[Desktop Entry]" group back.
namespace DesktopEntry {

// A string value as written in the file: backslash, newline, tab and
// carriage return escaped (\\, \n, \t, \r), and a leading space as \s.
[[nodiscard]] QString escapeValue(const QString &value);
// The reverse; an unknown escape keeps its backslash.
[[nodiscard]] QString unescapeValue(const QString &value);

// One argument of an Exec line, ready for escapeValue: in double quotes, with
// ", `, $ and \ escaped by a backslash and % doubled, so that any path (spaces,
// quotes, dollars, percent signs, backslashes, new lines) comes back intact.
[[nodiscard]] QString quoteExecArgument(const QString &argument);

// An Exec value (already unescaped) split into its arguments: white space
// separates arguments outside quotes, %% is a percent sign, other field
// codes are dropped. Absent for an unterminated quote or a field code inside
// quotes.
[[nodiscard]] std::optional<QStringList> splitExec(const QString &exec);

// The keys of the "[Desktop Entry]" group with their unescaped values;
// comments, blank lines, other groups and localised keys are skipped.
[[nodiscard]] QHash<QString, QString> readMainGroup(const QString &text);

} // namespace DesktopEntry
