// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTest>

#include <chrono>

// How long a test waits for something that must happen before it calls it a
// failure. The suite runs under the sanitizers, in parallel, and on CI maybe
// on two busy cores, where a loopback request or a QML view that takes
// milliseconds on a quiet machine can take many seconds: every limit a test
// sets on such a wait derives from this one, far above any real wait. A wait
// that is met returns at once, so only a failing test pays for the margin.
//
// MOXEL_TEST_WAIT_SCALE (a whole number, 1 when unset) multiplies it, for a
// machine slower still.
namespace TestWait {

// The limit, in the milliseconds QtTest's waits take.
[[nodiscard]] int ms();
[[nodiscard]] std::chrono::milliseconds limit();
// MOXEL_TEST_WAIT_SCALE, at least 1.
[[nodiscard]] int scale();

} // namespace TestWait

// QtTest's QTRY_* macros wait 5 s when they are given no limit, short enough
// to fail on a busy machine. A test that includes this header (the support
// headers that tests wait through include it) waits TestWait::ms() instead.
// A QTRY_* that fails waits up to three times its limit, as QtTest does, to
// report whether a longer wait would have passed.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestWait::ms())
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestWait::ms())
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestWait::ms())
#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, TestWait::ms())
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, TestWait::ms())
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, TestWait::ms())
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, TestWait::ms())
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, TestWait::ms())
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, TestWait::ms())
