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

readonly test_deadline=240 # seconds for the whole test

[[ $# -gt 0 ]] || { echo "usage: run-with-session-bus.sh COMMAND [ARGS...]" >&2; exit 1; }
command -v dbus-run-session >/dev/null || { echo "run-with-session-bus: dbus-run-session is missing" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/moxel-bus.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/bus" "$root/runtime"

private_session_bus_config "$root" >"$root/bus.conf"

export XDG_RUNTIME_DIR="$root/runtime"
# Qt's accessibility bridge would look for an AT-SPI bus on the session bus.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=0
exec timeout --kill-after=10 "$test_deadline" dbus-run-session --config-file="$root/bus.conf" -- "$@"
