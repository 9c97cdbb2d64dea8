// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/PreferenceStore.h"

#include <QJsonObject>

// Preferences that live only as long as the object, for the screenshot mode.
// Writes always succeed.
class InMemoryPreferenceStore final : public PreferenceStore
{
public:
    InMemoryPreferenceStore() = default;
    explicit InMemoryPreferenceStore(QJsonObject values) : m_values(std::move(values)) { }

    [[nodiscard]] QJsonValue value(const QString &key) const override { return m_values.value(key); }
    std::optional<FileError> setValue(const QString &key, const QJsonValue &value) override;
    std::optional<FileError> remove(const QString &key) override;

    [[nodiscard]] const QJsonObject &values() const { return m_values; }

private:
    QJsonObject m_values;
};
