#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test on a private desktop of its own: a D-Bus bus that serves as
# both the session and the system bus, and optionally an X server (Xvfb on a
# free display number, no TCP) with a system tray (trayer). Everything lives
# in one temporary folder, removed at the end; nothing of the machine's own
# session, display or system bus is reachable from the test.
#
#   run-with-desktop.sh [--x11] [--tray] COMMAND [ARGS...]
#
# --x11   start Xvfb and run the test on the xcb platform
# --tray  also start trayer as the system tray (implies --x11)
#
# The test finds the folder in $MOXEL_TEST_ROOT. A missing tool fails the
# test rather than skipping it.
set -euo pipefail
# shellcheck source=../support/private-session-bus.sh
source "$(dirname "$(readlink -f "$0")")/../support/private-session-bus.sh"

readonly startup_deadline=90 # seconds for Xvfb and the tray to come up
readonly test_deadline=${MOXEL_TEST_DEADLINE:-240} # seconds for the whole test (set by CTest)

if [[ "${1:-}" == --inside ]]; then
    # Second stage: inside dbus-run-session, on the private bus.
    x11=$2
    tray=$3
    root=$MOXEL_TEST_ROOT
    shift 3

    private_home "$root"
    # The one private bus also plays the system bus (logind's signals).
    export DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
    unset WAYLAND_DISPLAY DISPLAY

    pids=()
    stop_all() {
        for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
            stop_process "${pids[i]}"
        done
    }
    trap stop_all EXIT

    if [[ "$x11" == yes ]]; then
        # -displayfd: Xvfb picks a free display number and writes it once it
        # accepts connections.
        exec {fd}>"$root/display"
        Xvfb -displayfd "$fd" -nolisten tcp -screen 0 1280x800x24 >"$root/xvfb.log" 2>&1 &
        pids+=($!)
        exec {fd}>&-
        deadline=$((SECONDS + startup_deadline))
        until [[ -s "$root/display" ]]; do
            kill -0 "${pids[0]}" 2>/dev/null || { cat "$root/xvfb.log" >&2; fail "Xvfb exited"; }
            ((SECONDS < deadline)) || fail "no display after ${startup_deadline}s"
            sleep 0.05
        done
        export DISPLAY=":$(head -n1 "$root/display")"
        export QT_QPA_PLATFORM=xcb

        if [[ "$tray" == yes ]]; then
            trayer --edge top --align left --widthtype request --height 32 >"$root/trayer.log" 2>&1 &
            pids+=($!)
            # The tray owns the selection _NET_SYSTEM_TRAY_S0 once it is up.
            deadline=$((SECONDS + startup_deadline))
            until timeout 5 xdotool search --class trayer >/dev/null 2>&1; do
                kill -0 "${pids[-1]}" 2>/dev/null || { cat "$root/trayer.log" >&2; fail "trayer exited"; }
                ((SECONDS < deadline)) || fail "no tray after ${startup_deadline}s"
                sleep 0.05
            done
        fi
    fi

    status=0
    "$@" || status=$?
    exit "$status"
fi

x11=no
tray=no
while [[ "${1:-}" == --* ]]; do
    case "$1" in
    --x11) x11=yes ;;
    --tray) x11=yes tray=yes ;;
    *) fail "unknown option $1" ;;
    esac
    shift
done
[[ $# -gt 0 ]] || fail "usage: run-with-desktop.sh [--x11] [--tray] COMMAND [ARGS...]"
[[ "$x11" == yes ]] && require_tools Xvfb xdotool
[[ "$tray" == yes ]] && require_tools trayer
run_on_private_bus "$test_deadline" "$(readlink -f "$0")" --inside "$x11" "$tray" "$@"
