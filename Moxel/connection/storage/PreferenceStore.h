// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/FileError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// Moxel's typed key-value preferences: values keep their JSON type, so a
// Boolean reads back as a Boolean, a number as a number, a text as a text and
// a dictionary as an object. Reads never fail; a key that is missing or holds
// another type reads as absent through the typed getters.
//
// The application uses the one file-backed store of standard(); the
// screenshot mode uses an InMemoryPreferenceStore.
class PreferenceStore
{
public:
    virtual ~PreferenceStore();

    // QJsonValue::Undefined when the key is absent.
    [[nodiscard]] virtual QJsonValue value(const QString &key) const = 0;
    // Stores the value (an Undefined value removes the key). The new value
    // is visible at once; the error, if any, says it could not be persisted.
    virtual std::optional<FileError> setValue(const QString &key, const QJsonValue &value) = 0;
    // Removing a key that is absent changes and writes nothing.
    virtual std::optional<FileError> remove(const QString &key) = 0;

    [[nodiscard]] bool contains(const QString &key) const { return !value(key).isUndefined(); }
    [[nodiscard]] std::optional<bool> boolValue(const QString &key) const;
    [[nodiscard]] std::optional<double> numberValue(const QString &key) const;
    [[nodiscard]] std::optional<QString> stringValue(const QString &key) const;
    [[nodiscard]] std::optional<QJsonObject> objectValue(const QString &key) const;

    // The process-wide store on ~/.config/moxel/settings.json, created on
    // first use. Everything that reads or writes settings in the running
    // application shares it, so no two copies of the file's content exist.
    [[nodiscard]] static PreferenceStore &standard();

protected:
    PreferenceStore() = default;
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;
};
