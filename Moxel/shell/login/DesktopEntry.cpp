// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/login/DesktopEntry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes and reads the two layers of escaping in a desktop entry: string escapes for any value,
// and quoting on top for Exec arguments. Writing goes through quoteExecArgument and then
// escapeValue; reading goes the other way, with readMainGroup undoing the string escapes and
// splitExec the quoting. Swapping the order on either side would change the backslashes. The
// functions keep no state, and only splitExec can report malformed input.
bool isExecSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Inside double quotes these four take a backslash before them.
bool needsBackslashInQuotes(QChar c)
{
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

} // namespace

namespace DesktopEntry {

QString escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Only a space at index 0 becomes \s, because readMainGroup trims the start of a value
        // before unescaping it.
        const QChar c = value.at(i);
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u' ' && i == 0)
            out += u"\\s"_s;
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Consumes both characters at once, so two backslashes followed by n give a backslash and
        // an n, not a new line.
        const QChar next = value.at(++i);
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else if (next == u'\\')
            out += u'\\';
        else
            out += QString(c) + next;
    }
    return out;
}

QString quoteExecArgument(const QString &argument)
{
    // For example /opt/a b/50% becomes "/opt/a b/50%%", quotes included.
    QString out = u"\""_s;
    for (QChar c : argument) {
        if (needsBackslashInQuotes(c))
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    out += u'"';
    return out;
}

std::optional<QStringList> splitExec(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    bool wasQuoted = false; // "" is an empty argument; a lone field code is none
    // Ends the current argument, if there is one, and empties current for the next. An unquoted %f
    // leaves current empty and adds nothing, while "" adds an empty argument through wasQuoted.
    auto finishArgument = [&] {
        if (inArgument && (!current.isEmpty() || wasQuoted))
            arguments.append(std::exchange(current, QString()));
        inArgument = false;
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == u'"') {
                // A closing quote does not end the argument: a"b c"d is the single argument ab cd.
                inQuotes = false;
            } else if (c == u'\\' && i + 1 < exec.size() && needsBackslashInQuotes(exec.at(i + 1))) {
                current += exec.at(++i);
            } else if (c == u'%') {
                // Inside quotes only %% is accepted; a field code or a lone % at the end makes the
                // whole line invalid.
                if (i + 1 < exec.size() && exec.at(i + 1) == u'%')
                    current += exec.at(++i);
                else
                    return std::nullopt;
            } else {
                current += c;
            }
            continue;
        }
        if (isExecSpace(c)) {
            finishArgument();
            continue;
        }
        inArgument = true;
        if (c == u'"') {
            inQuotes = true;
            wasQuoted = true;
        } else if (c == u'%' && i + 1 < exec.size()) {
            // The increment swallows the letter of the field code, so --file=%f leaves --file=
            // behind.
            if (exec.at(++i) == u'%')
                current += u'%';
            // Any other field code stands for what the launcher fills in.
        } else if (c == u'\\' && i + 1 < exec.size()) {
            current += exec.at(++i);
        } else {
            current += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    // No white space follows the last argument, so it is finished here. An empty line gives an
    // empty list, not an absent one.
    finishArgument();
    return arguments;
}

QHash<QString, QString> readMainGroup(const QString &text)
{
    QHash<QString, QString> keys;
    bool inMainGroup = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also removes the carriage return of files with CRLF line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Every group header sets this anew, so keys after another group's header are skipped.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Drops lines without an equals sign (-1) as well as those with an empty key (0).
        if (!inMainGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        // A bracket marks a localised key such as Name[pt]; of duplicate keys the first one
        // counts.
        if (key.contains(u'[') || keys.contains(key))
            continue;
        keys.insert(key, unescapeValue(line.mid(equals + 1).trimmed().toString()));
    }
    return keys;
}

} // namespace DesktopEntry
