// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HAClientError.h"

#include <optional>
#include <utility>
#include <variant>

// The outcome of one asynchronous client operation: a value or an error.
// HAResult<void> is a success without a value, or an error.
template <typename T> class HAResult
{
public:
    HAResult(T value) : m_value(std::in_place_index<0>, std::move(value)) { }
    HAResult(HAClientError error) : m_value(std::in_place_index<1>, std::move(error)) { }
    HAResult(HAAPIError error) : HAResult(HAClientError(error)) { }

    [[nodiscard]] bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success.
    [[nodiscard]] const T &value() const & { return std::get<0>(m_value); }
    [[nodiscard]] T &&value() && { return std::get<0>(std::move(m_value)); }
    // Only on failure.
    [[nodiscard]] const HAClientError &error() const { return std::get<1>(m_value); }

private:
    std::variant<T, HAClientError> m_value;
};

template <> class HAResult<void>
{
public:
    HAResult() = default; // success
    HAResult(HAClientError error) : m_error(std::move(error)) { }
    HAResult(HAAPIError error) : m_error(HAClientError(error)) { }

    [[nodiscard]] bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const HAClientError &error() const { return *m_error; }

private:
    std::optional<HAClientError> m_error;
};
