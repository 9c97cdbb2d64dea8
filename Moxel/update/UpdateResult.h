// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/AppUpdaterError.h"

#include <optional>
#include <utility>
#include <variant>

// The outcome of one self-update step: a value or the error that ended it.
// UpdateResult<void> is a success without a value, or an error.
template <typename T> class UpdateResult
{
public:
    UpdateResult(T value) : m_value(std::in_place_index<0>, std::move(value)) { }
    UpdateResult(AppUpdaterError error) : m_value(std::in_place_index<1>, std::move(error)) { }

    [[nodiscard]] bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success.
    [[nodiscard]] const T &value() const & { return std::get<0>(m_value); }
    [[nodiscard]] T &&value() && { return std::get<0>(std::move(m_value)); }
    // Only on failure.
    [[nodiscard]] const AppUpdaterError &error() const { return std::get<1>(m_value); }

private:
    std::variant<T, AppUpdaterError> m_value;
};

template <> class UpdateResult<void>
{
public:
    UpdateResult() = default; // success
    UpdateResult(AppUpdaterError error) : m_error(std::move(error)) { }

    [[nodiscard]] bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const AppUpdaterError &error() const { return *m_error; }

private:
    std::optional<AppUpdaterError> m_error;
};
