// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The error of every request to the Home Assistant server. Its description is
// produced in the current language each time it is read.
class HAAPIError
{
public:
    enum class Kind {
        Http, // a status outside 200-299 that is neither 401 nor 403 (redirects included)
        InvalidURL,
        Unauthorized, // 401
        Forbidden, // 403
        InvalidResponse,
        Connection, // transport failure of anything but a service call
        Uncertain, // transport failure of a service call, or a command never confirmed
        Cancelled,
    };

    constexpr HAAPIError(Kind kind) : m_kind(kind) { }
    [[nodiscard]] static constexpr HAAPIError http(int status) { return HAAPIError(Kind::Http, status); }

    [[nodiscard]] constexpr Kind kind() const { return m_kind; }
    // The HTTP status of an `http` error; 0 for every other kind.
    [[nodiscard]] constexpr int statusCode() const { return m_status; }

    [[nodiscard]] QString errorDescription() const;

    friend constexpr bool operator==(const HAAPIError &, const HAAPIError &) = default;

private:
    constexpr HAAPIError(Kind kind, int status) : m_kind(kind), m_status(status) { }

    Kind m_kind;
    int m_status = 0;
};
