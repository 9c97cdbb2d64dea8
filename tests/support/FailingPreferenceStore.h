// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/InMemoryPreferenceStore.h"

// Preferences for tests: held in an InMemoryPreferenceStore, with every write
// made to report a failure on demand.
class FailingPreferenceStore final : public PreferenceStore
{
public:
    FailingPreferenceStore() = default;
    explicit FailingPreferenceStore(QJsonObject values) : m_values(std::move(values)) { }

    [[nodiscard]] QJsonValue value(const QString &key) const override { return m_values.value(key); }
    std::optional<FileError> setValue(const QString &key, const QJsonValue &value) override;
    std::optional<FileError> remove(const QString &key) override;

    [[nodiscard]] const QJsonObject &values() const { return m_values.values(); }
    // Writes still change the values but report this error.
    void setWriteFailure(std::optional<FileError> failure) { m_writeFailure = std::move(failure); }

private:
    InMemoryPreferenceStore m_values;
    std::optional<FileError> m_writeFailure;
};
