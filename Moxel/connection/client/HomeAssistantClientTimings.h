// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

// Every time limit of the client. The defaults are the product's; tests pass
// short ones so that time-outs happen in milliseconds.
struct HomeAssistantClientTimings {
    // Longest wait for more data on a REST request before it gives up.
    std::chrono::milliseconds requestIdleTimeout{10'000};
    // Longest time for a whole REST request, from the moment it is sent.
    std::chrono::milliseconds requestTotalTimeout{20'000};
    // From opening the socket to a confirmed subscription.
    std::chrono::milliseconds handshakeTimeout{15'000};
    // Quiet interval before each keep-alive ping.
    std::chrono::milliseconds pingInterval{25'000};
    // Time the server has to answer a ping.
    std::chrono::milliseconds pongTimeout{10'000};
};
