// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TestWait.h"
#include "connection/client/HomeAssistantClientTimings.h"

// The client's time limits for a test against a server that answers: each as
// long as a test waits (TestWait::limit()), so that a slow machine never turns
// an answer into a time-out. A test of a server that stays silent shortens
// the one limit it is about. The ping interval stays the product's.
[[nodiscard]] inline HomeAssistantClientTimings patientClientTimings()
{
    HomeAssistantClientTimings timings;
    timings.requestIdleTimeout = TestWait::limit();
    timings.requestTotalTimeout = TestWait::limit();
    timings.handshakeTimeout = TestWait::limit();
    timings.pongTimeout = TestWait::limit();
    return timings;
}
