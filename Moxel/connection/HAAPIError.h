#pragma once

#include <QString>

// The error of every request to the Home Assistant server. Its description is
// produced in the current language each time it is read.
class HAAPIError
{
public:
    enum class Kind {
        http, // a status outside 200-299 that is neither 401 nor 403 (redirects included)
        invalidURL,
        unauthorized, // 401
        forbidden, // 403
        invalidResponse,
        connection, // transport failure of anything but a service call
        uncertain, // transport failure of a service call, or a command never confirmed
        cancelled,
    };

    constexpr HAAPIError(Kind kind) : m_kind(kind) { }
    [[nodiscard]] static constexpr HAAPIError http(int status) { return HAAPIError(Kind::http, status); }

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
