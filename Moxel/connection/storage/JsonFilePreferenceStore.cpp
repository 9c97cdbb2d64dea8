// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/JsonFilePreferenceStore.h"

#include "connection/ConnectionLogging.h"

#include "connection/storage/JsonObjectFile.h"

#include <QLoggingCategory>

// Answers reads from a copy in memory and writes that whole copy out on a change, holding one lock
// over both the edit and the save so that files are written in the order of the edits. The copy is
// edited first and keeps the edit when the save fails, so the next successful save includes it.
JsonFilePreferenceStore::JsonFilePreferenceStore(QString path) : m_path(std::move(path))
{
    JsonObjectFile::Contents contents = JsonObjectFile::load(m_path);
    if (contents.state == JsonObjectFile::State::Invalid)
        qCWarning(lcConnection)
            << "the settings file" << m_path
            << "is unreadable (not a JSON object); defaults are used and it is kept aside at the next save";
    m_values = std::move(contents.object);
}

QJsonValue JsonFilePreferenceStore::value(const QString &key) const
{
    const QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

std::optional<FileError> JsonFilePreferenceStore::setValue(const QString &key, const QJsonValue &value)
{
    const QMutexLocker lock(&m_mutex);
    if (value.isUndefined())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    return persist();
}

std::optional<FileError> JsonFilePreferenceStore::remove(const QString &key)
{
    const QMutexLocker lock(&m_mutex);
    // An absent key returns before persist(), so the file is not rewritten and an unreadable one
    // is not moved aside.
    if (!m_values.contains(key))
        return std::nullopt;
    m_values.remove(key);
    return persist();
}

// Call with m_mutex held: it is not recursive, so locking it again here would deadlock.
std::optional<FileError> JsonFilePreferenceStore::persist()
{
    std::optional<FileError> error = JsonObjectFile::save(m_path, m_values, QJsonDocument::Indented);
    if (error)
        qCWarning(lcConnection) << "settings not saved:" << error->errorDescription();
    return error;
}
