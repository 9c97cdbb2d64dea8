#include "JsonObjectFile.h"

#include "ConnectionLogging.h"

#include "AtomicFile.h"

#include <QFile>
#include <QLoggingCategory>
#include <sys/stat.h>

namespace {

bool somethingAt(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

namespace JsonObjectFile {

Contents load(const QString &path)
{
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return {somethingAt(path) ? State::invalid : State::missing, {}};

    // Qt's parser refuses bytes that are not UTF-8, trailing garbage and
    // runaway nesting.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {State::invalid, {}};
    return {State::valid, document.object()};
}

std::optional<FileError> save(const QString &path, const QJsonObject &object, QJsonDocument::JsonFormat format)
{
    if (load(path).state == State::invalid) {
        const AtomicFile::MovedAside moved = AtomicFile::moveAside(path);
        if (moved.error)
            return moved.error;
        qCWarning(lcConnection) << "kept the unreadable file" << path << "as" << *moved.newPath;
    }
    return AtomicFile::write(path, QJsonDocument(object).toJson(format));
}

} // namespace JsonObjectFile
