// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HAAPIError.h"

#include <QString>

#include <optional>

// The failure of one client operation: an HAAPIError for everything the
// server or the transport decided, or the JSON reader's or writer's own
// failure (a body that is not JSON at all, a payload that JSON cannot hold).
// The store treats the two JSON kinds like any other error; their texts exist
// so a toast never shows an empty message.
class HAClientError
{
public:
    enum class Kind {
        Api, // see apiError()
        JsonReader, // a body that should have been JSON is not
        JsonWriter, // a request body could not be written as JSON; nothing was sent
    };

    HAClientError(HAAPIError error) : m_kind(Kind::Api), m_api(error) { }
    HAClientError(HAAPIError::Kind kind) : HAClientError(HAAPIError(kind)) { }

    // `detail` is the reader's or writer's own message, kept for logs.
    [[nodiscard]] static HAClientError jsonReader(QString detail) { return {Kind::JsonReader, std::move(detail)}; }
    [[nodiscard]] static HAClientError jsonWriter(QString detail) { return {Kind::JsonWriter, std::move(detail)}; }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The server or transport error; absent for the two JSON kinds.
    [[nodiscard]] std::optional<HAAPIError> apiError() const { return m_api; }
    // True when this is the HAAPIError of that kind.
    [[nodiscard]] bool is(HAAPIError::Kind kind) const { return m_api && m_api->kind() == kind; }
    [[nodiscard]] const QString &detail() const { return m_detail; }

    // The message for the user, in the language chosen at the moment of the call.
    [[nodiscard]] QString errorDescription() const;

    friend bool operator==(const HAClientError &, const HAClientError &) = default;

private:
    HAClientError(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) { }

    Kind m_kind;
    std::optional<HAAPIError> m_api;
    QString m_detail;
};
