// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestWait.h"

#include <QtGlobal>

namespace TestWait {
namespace {
// A minute: several times the longest wait seen with the sanitizer build at a
// load average of 35 on eight cores.
constexpr std::chrono::milliseconds base{60'000};
} // namespace

int scale()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("MOXEL_TEST_WAIT_SCALE", &ok);
    return ok && value > 1 ? value : 1;
}

std::chrono::milliseconds limit()
{
    return base * scale();
}

int ms()
{
    return int(limit().count());
}

} // namespace TestWait
