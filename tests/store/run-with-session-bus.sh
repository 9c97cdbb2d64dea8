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

readonly test_deadline=240 # seconds for the whole test

fail() {
    echo "run-with-session-bus: $*" >&2
    exit 1
}

[[ $# -gt 0 ]] || fail "usage: run-with-session-bus.sh COMMAND [ARGS...]"
for tool in dbus-daemon dbus-run-session timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done

root=$(mktemp -d "${TMPDIR:-/tmp}/moxel-bus.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/bus" "$root/home" "$root/runtime" "$root/tmp"

private_session_bus_config "$root" >"$root/bus.conf"

export HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp" MOXEL_TEST_ROOT="$root"
status=0
timeout --kill-after=10 "$test_deadline" \
    dbus-run-session --config-file="$root/bus.conf" -- "$@" || status=$?
exit "$status"
