// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

struct xcb_connection_t;

// Whether the tray application can reach a display, asked before Qt is: Qt
// aborts the process with a platform-plugin error when it cannot, and a
// tray application started from a service or over SSH should rather say what
// is wrong in one line.
namespace DisplayCheck {

class HeldConnection;

// Absent when a display answers (or a platform that needs none, such as
// "offscreen", is chosen); otherwise the one line to print. An X display
// that answers leaves its connection in `held`.
[[nodiscard]] std::optional<QString> problem(HeldConnection &held);

// The X connection the check opened, kept open until the application's own
// connection is up: an X server with no other client resets when its last
// client leaves, and a connection made during the reset waits for it (60-90
// ms under Xvfb).
class HeldConnection
{
public:
    HeldConnection() = default;
    ~HeldConnection();
    HeldConnection(const HeldConnection &) = delete;
    HeldConnection &operator=(const HeldConnection &) = delete;

    [[nodiscard]] bool isHeld() const { return m_connection != nullptr; }
    // Closes the connection; call it once the application has its own.
    void release();

private:
    friend std::optional<QString> problem(HeldConnection &);
    xcb_connection_t *m_connection = nullptr;
};

} // namespace DisplayCheck
