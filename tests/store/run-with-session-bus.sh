#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test on a private D-Bus session bus with nothing on it: no service
# folders, so no service is ever started on demand, and the test puts its own
# fakes on it (polkit's authority, for one). The bus and everything the test
# writes live in one temporary folder, removed at the end.
#
#   run-with-session-bus.sh COMMAND [ARGS...]
#
# Needs dbus-daemon and dbus-run-session; a missing one fails the test rather
# than skipping it.
set -euo pipefail
# shellcheck source=../support/private-session-bus.sh
source "$(dirname "$(readlink -f "$0")")/../support/private-session-bus.sh"

readonly test_deadline=${MOXEL_TEST_DEADLINE:-240} # seconds for the whole test (set by CTest)

if [[ "${1:-}" == --inside ]]; then
    shift
    root=$MOXEL_TEST_ROOT
    mkdir -m 700 "$root/home" "$root/runtime" "$root/tmp"
    export HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp"
    exec "$@"
fi

[[ $# -gt 0 ]] || fail "usage: run-with-session-bus.sh COMMAND [ARGS...]"
run_on_private_bus "$test_deadline" "$(readlink -f "$0")" --inside "$@"
