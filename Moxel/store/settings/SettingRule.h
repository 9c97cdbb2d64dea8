// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/PreferenceStore.h"
#include "model/RawValueEnum.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// How a setting's value is read from the preference store and written back:
// one rule per stored type. A value of another type reads as absent.
namespace SettingRule {

// A JSON Boolean; a text such as "false" or a number is not one.
struct Boolean {
    [[nodiscard]] static std::optional<bool> read(const PreferenceStore &defaults, const QString &key)
    {
        return defaults.boolValue(key);
    }
    [[nodiscard]] static QJsonValue write(bool value) { return value; }
};

// Any text, taken unchanged.
struct Text {
    [[nodiscard]] static std::optional<QString> read(const PreferenceStore &defaults, const QString &key)
    {
        return defaults.stringValue(key);
    }
    [[nodiscard]] static QJsonValue write(const QString &value) { return value; }
};

// An enumeration stored as the raw value of its case in `Table`; only an
// exact, case-sensitive raw value reads.
template <const auto &Table> struct RawValue {
    using Enum = decltype(Table[0].value);

    [[nodiscard]] static std::optional<Enum> read(const PreferenceStore &defaults, const QString &key)
    {
        const std::optional<QString> raw = defaults.stringValue(key);
        return raw ? caseForRawValue(Table, *raw) : std::nullopt;
    }
    [[nodiscard]] static QJsonValue write(Enum value) { return rawValueOf(Table, value); }
};

} // namespace SettingRule
