// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/JsonObjectFile.h"

#include "connection/ConnectionLogging.h"

#include "connection/storage/AtomicFile.h"

#include <QFile>
#include <QLoggingCategory>
#include <sys/stat.h>

namespace {

bool somethingAt(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Qt's parser lets a raw control character (U+0000 to U+001F) stand inside
// a text, which JSON forbids: a NUL there would cut an address short further
// on. Called on bytes the parser accepted, so quotes and escapes are paired.
bool hasRawControlCharacterInText(QByteArrayView bytes)
{
    bool inText = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (!inText) {
            inText = c == '"';
        } else if (static_cast<unsigned char>(c) < 0x20) {
            return true;
        } else if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            inText = false;
        }
    }
    return false;
}

} // namespace

namespace JsonObjectFile {

Contents load(const QString &path)
{
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return {somethingAt(path) ? State::Invalid : State::Missing, {}};

    // Qt's parser refuses bytes that are not UTF-8, trailing garbage and
    // runaway nesting.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() || hasRawControlCharacterInText(*bytes))
        return {State::Invalid, {}};
    return {State::Valid, document.object()};
}

std::optional<FileError> save(const QString &path, const QJsonObject &object, QJsonDocument::JsonFormat format)
{
    // Through a symbolic link, the unreadable content is kept beside the
    // file the link points to, and the link stays.
    const AtomicFile::Destination destination = AtomicFile::destination(path);
    if (destination.error)
        return destination.error;
    if (load(destination.path).state == State::Invalid) {
        const AtomicFile::MovedAside moved = AtomicFile::moveAside(destination.path);
        if (moved.error)
            return moved.error;
        qCWarning(lcConnection) << "kept the unreadable file" << destination.path << "as" << *moved.newPath;
    }
    return AtomicFile::write(destination.path, QJsonDocument(object).toJson(format));
}

} // namespace JsonObjectFile
