#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test on a private D-Bus session bus with nothing on it: no desktop
# portal, no accessibility bus, and no service folders, so nothing starts on
# demand. A test that wants a portal puts its own fake on the bus.
#
#   run-with-session-bus.sh COMMAND [ARGS...]
set -euo pipefail
# shellcheck source=../support/private-session-bus.sh
source "$(dirname "$(readlink -f "$0")")/../support/private-session-bus.sh"

readonly test_deadline=${MOXEL_TEST_DEADLINE:-240} # seconds for the whole test (set by CTest)

if [[ "${1:-}" == --inside ]]; then
    shift
    export XDG_RUNTIME_DIR="$MOXEL_TEST_ROOT/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    exec "$@"
fi

[[ $# -gt 0 ]] || fail "usage: run-with-session-bus.sh COMMAND [ARGS...]"
# Qt's accessibility bridge would look for an AT-SPI bus on the session bus.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=0
run_on_private_bus "$test_deadline" "$(readlink -f "$0")" --inside "$@"
