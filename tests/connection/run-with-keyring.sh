#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test inside a private D-Bus session bus that carries a freshly made,
# unlocked gnome-keyring as its Secret Service. Everything the keyring, the bus
# and the test write lives in one temporary folder, removed at the end; the
# test finds it in $MOXEL_TEST_ROOT and its home in $HOME.
#
#   run-with-keyring.sh [--no-keyring] COMMAND [ARGS...]
#
# --no-keyring: the same private bus with no Secret Service on it. The bus has
# no service folders, so D-Bus cannot start a keyring on demand either.
#
# Needs dbus-daemon, dbus-run-session, dbus-send and gnome-keyring-daemon; a
# missing one fails the test rather than skipping it.
set -euo pipefail
# shellcheck source=../support/private-session-bus.sh
source "$(dirname "$(readlink -f "$0")")/../support/private-session-bus.sh"

readonly startup_deadline=90 # seconds for the keyring to appear on the bus
readonly test_deadline=${MOXEL_TEST_DEADLINE:-240} # seconds for the whole test (set by CTest)

if [[ "${1:-}" == --inside ]]; then
    # Second stage: now inside dbus-run-session, on the private bus.
    mode=$2
    root=$MOXEL_TEST_ROOT
    shift 2

    private_home "$root"

    name_has_owner() {
        timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
    }

    keyring_pid=
    stop_keyring() {
        [[ -z "$keyring_pid" ]] || stop_process "$keyring_pid"
    }
    trap stop_keyring EXIT

    if [[ "$mode" == keyring ]]; then
        # A random password for a keyring that lives only as long as this test.
        password=$(head -c 24 /dev/urandom | base64)
        # --unlock reads the password on standard input and creates the
        # "login" collection with it, which becomes the default collection.
        printf %s "$password" | gnome-keyring-daemon --foreground --unlock --components=secrets \
            >"$root/keyring.log" 2>&1 &
        keyring_pid=$!
        unset password

        deadline=$((SECONDS + startup_deadline))
        until name_has_owner org.freedesktop.secrets &&
            timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
                org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null |
            grep -q 'object path "/org/freedesktop/secrets/collection/'; do
            kill -0 "$keyring_pid" 2>/dev/null || { cat "$root/keyring.log" >&2; fail "gnome-keyring-daemon exited"; }
            ((SECONDS < deadline)) || { cat "$root/keyring.log" >&2; fail "no Secret Service after ${startup_deadline}s"; }
            sleep 0.1
        done
    else
        if name_has_owner org.freedesktop.secrets; then
            fail "a Secret Service is on the bus although none was started"
        fi
        if timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.ListActivatableNames | grep -q org.freedesktop.secrets; then
            fail "the private bus could start a Secret Service on demand"
        fi
    fi

    status=0
    "$@" || status=$?
    exit "$status"
fi

mode=keyring
if [[ "${1:-}" == --no-keyring ]]; then
    mode=none
    shift
fi
[[ $# -gt 0 ]] || fail "usage: run-with-keyring.sh [--no-keyring] COMMAND [ARGS...]"
require_tools dbus-send gnome-keyring-daemon
run_on_private_bus "$test_deadline" "$(readlink -f "$0")" --inside "$mode" "$@"
