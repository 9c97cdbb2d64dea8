// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FailingPreferenceStore.h"

// Carries out each write in the in-memory store first and only then chooses the error to return,
// with the injected failure ahead of the store's own.
std::optional<FileError> FailingPreferenceStore::setValue(const QString &key, const QJsonValue &value)
{
    const std::optional<FileError> error = m_values.setValue(key, value);
    return m_writeFailure ? m_writeFailure : error;
}

std::optional<FileError> FailingPreferenceStore::remove(const QString &key)
{
    // Must be asked before the removal. Removing an absent key does not report the injected
    // failure.
    const bool present = m_values.contains(key);
    const std::optional<FileError> error = m_values.remove(key);
    return present && m_writeFailure ? m_writeFailure : error;
}
