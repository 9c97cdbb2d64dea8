#pragma once

#include <QString>

// The outcome of an explicit connection test from the settings window.
struct ConnectionTestResult {
    enum class Kind { success, unauthorized, forbidden, unreachable, invalidURL };

    Kind kind = Kind::unreachable;
    QString version; // the server's version, for `success` only

    [[nodiscard]] static ConnectionTestResult success(QString version) { return {Kind::success, std::move(version)}; }
    [[nodiscard]] static ConnectionTestResult of(Kind kind) { return {kind, {}}; }

    friend bool operator==(const ConnectionTestResult &, const ConnectionTestResult &) = default;
};
