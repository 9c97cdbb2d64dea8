// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/PreferenceStore.h"

#include <QJsonObject>
#include <QMutex>
#include <QString>

// Preferences kept in one JSON object file (settings.json). The file is read
// once, at construction; every change rewrites it whole and atomically, with
// mode 0600, keeping keys this version does not know. A file that cannot be
// read as a JSON object gives no values and is left alone until the first
// change, which keeps it under a new name beside the new file.
//
// Safe to share between threads: the store's credential storage reads and
// writes the server-address setting on its keyring worker while the store
// writes its own settings on the main thread.
class JsonFilePreferenceStore final : public PreferenceStore
{
public:
    explicit JsonFilePreferenceStore(QString path);

    [[nodiscard]] QJsonValue value(const QString &key) const override;
    std::optional<FileError> setValue(const QString &key, const QJsonValue &value) override;
    std::optional<FileError> remove(const QString &key) override;

    [[nodiscard]] const QString &path() const { return m_path; }

private:
    std::optional<FileError> persist();

    QString m_path;
    mutable QMutex m_mutex; // guards m_values and the file
    QJsonObject m_values;
};
