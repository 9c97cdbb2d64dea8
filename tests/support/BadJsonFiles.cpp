// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BadJsonFiles.h"

#include "JsonText.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace BadJsonFiles {

// Fills a QTest data table with malformed files, puts the file of one row on disk and later tells
// whether it is still there untouched. A row's kind and content go to create() and afterwards,
// with the same path, to isUnchanged(); nothing is remembered between the two calls, so both need
// the same arguments. The content counts only for Kind::Bytes.
void addColumnsAndRows()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("content");
    const auto bytes = [](const char *name, const QByteArray &content) {
        QTest::newRow(name) << int(Kind::Bytes) << content;
    };
    bytes("a truncated object", jsonText("{'server_url': 'http://ha.local:8123', 'script_comm"));
    bytes("an object with a trailing comma", jsonText("{'server_url': 'http://ha.local:8123',}"));
    bytes("an object with an unquoted key", jsonText("{server_url: 'http://ha.local:8123'}"));
    bytes("bytes that are not UTF-8 inside a text", "{\"server_url\": \"http://ha\xff\xfe.local\"}");
    bytes("a lone UTF-8 continuation byte", "{\"a\": \"\x80\"}");
    bytes("an encoded surrogate half", "{\"a\": \"\xed\xa0\x80\"}");
    const QString utf16Text = u"{\"a\": 1}"_s;
    // size() counts 16-bit units, so it is doubled to get bytes: the 8 characters of the text give
    // 16 bytes after the 2 of the mark.
    bytes("UTF-16 text with a byte-order mark",
          QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2));
    // Qt's parser lets these stand inside a text; JSON does not.
    static const char withNul[] = "{\"server_url\": \"http://ha.local:8123\0/x\"}";
    // The length is passed because a plain char pointer would end at the NUL; the 1 taken off is
    // the literal's own terminator.
    bytes("a raw NUL inside a text", QByteArray(withNul, sizeof withNul - 1));
    bytes("a raw line feed inside a text", "{\"server_url\": \"http://ha.local\n:8123\"}");
    bytes("a raw escape character inside a text", "{\"server_url\": \"http://ha.local:8123\x1b[2J\"}");
    bytes("a raw tab inside a key", "{\"server\turl\": \"http://ha.local:8123\"}");
    bytes("a JSON array at the top", jsonText("[{'server_url': 'http://ha.local:8123'}]"));
    bytes("a JSON text at the top", jsonText("'http://ha.local:8123'"));
    bytes("a JSON number at the top", "8123");
    bytes("JSON null", "null");
    bytes("an empty file", "");
    bytes("only white space", " \n\t\n");
    bytes("two objects one after the other", jsonText("{'a': 1} {'b': 2}"));
    bytes("runaway nesting", QByteArray(100000, '['));
    QByteArray binary;
    // 37 is odd, so the low byte runs through all 256 values before it repeats (11, 48, 85, ...),
    // and 512 bytes hold each value twice, the same on every run.
    for (int i = 0; i < 512; ++i)
        binary.append(char((i * 37 + 11) & 0xff));
    bytes("binary garbage", binary);
    // Well-formed JSON, so nothing but its size can get it refused.
    bytes("a file larger than Moxel ever writes", "{\"a\": \"" + QByteArray(9 * 1024 * 1024, 'x') + "\"}");
    QTest::newRow("a folder in its place") << int(Kind::Folder) << QByteArray();
    QTest::newRow("a named pipe in its place") << int(Kind::Fifo) << QByteArray();
}

bool create(Kind kind, const QString &path, const QByteArray &content)
{
    // mkfifo() creates no parent folders, so they must exist before the switch. A failure here
    // shows in the result of the step below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (kind) {
    case Kind::Bytes:
        return TempHome::writeFile(path, content);
    case Kind::Folder:
        // The file inside keeps the folder from being removed or renamed over as an empty one, and
        // lets isUnchanged() notice a folder that was made anew.
        return QDir().mkpath(path) && TempHome::writeFile(path + u"/inside"_s, "inside");
    case Kind::Fifo:
        // Fails when something already stands at the path, so the pipe needs an unused name.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    return false;
}

bool isUnchanged(Kind kind, const QString &path, const QByteArray &content)
{
    // lstat() does not follow links, so a symbolic link put at the path counts as a change even
    // when it leads to an identical file.
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    switch (kind) {
    case Kind::Bytes:
        // The type is tested first because opening a pipe to read it could block until a writer
        // comes; the pipe case below checks the type alone for the same reason.
        return S_ISREG(info.st_mode) && TempHome::readFile(path) == content;
    case Kind::Folder:
        return S_ISDIR(info.st_mode) && TempHome::readFile(path + u"/inside"_s) == QByteArray("inside");
    case Kind::Fifo:
        return S_ISFIFO(info.st_mode);
    }
    return false;
}

} // namespace BadJsonFiles
