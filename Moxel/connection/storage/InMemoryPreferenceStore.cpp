// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/InMemoryPreferenceStore.h"

// Edits the held JSON object directly and reports no failure. An undefined value removes its key,
// as in the file-backed store, while a JSON null is stored.
std::optional<FileError> InMemoryPreferenceStore::setValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    return std::nullopt;
}

std::optional<FileError> InMemoryPreferenceStore::remove(const QString &key)
{
    if (!m_values.contains(key))
        return std::nullopt;
    m_values.remove(key);
    return std::nullopt;
}
