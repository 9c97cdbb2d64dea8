#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test binary against a real Avahi daemon that is private to it:
# inside new network, mount and PID namespaces, with a fresh /run, loopback
# with multicast, a private system bus, avahi-daemon bound to lo and four
# Home Assistant services published with avahi-publish.
#
#   run-with-avahi.sh [--no-daemon | --no-bus] TEST-BINARY [ARGS...]
#
# --no-daemon starts the private system bus only, so the test meets a system
# with no Avahi daemon; --no-bus starts nothing, like a machine (or CI) with
# no system bus at all. The test learns what was set up from the environment:
#   MOXEL_AVAHI_NAMESPACE=1      it runs inside the private namespaces
#   MOXEL_AVAHI_SETUP            "daemon", "no-daemon" or "no-bus"
#   MOXEL_AVAHI_HOST             the daemon's host name (moxel-test.local)
#   MOXEL_AVAHI_DAEMON_PID       avahi-daemon's PID
#   MOXEL_AVAHI_LEAVING_PID      the PID of the publisher of "Moxel Leaving":
#                                the test ends it to withdraw that service
#
# Needs root, as in CI (--no-daemon and --no-bus also run in an unprivileged
# user namespace). Any failure to set up fails the test: it is never skipped.
set -euo pipefail

fail() {
    echo "run-with-avahi: $*" >&2
    exit 1
}

if [[ "${MOXEL_AVAHI_NAMESPACE:-}" != 1 ]]; then
    for tool in unshare ip mount dbus-daemon avahi-daemon avahi-publish timeout; do
        command -v "$tool" >/dev/null || fail "$tool is missing (see scripts/packages.txt)"
    done
    userns=()
    [[ $(id -u) -eq 0 ]] || userns=(--user --map-root-user)
    # With its own PID namespace every daemon started below dies with the
    # script, however the script ends.
    MOXEL_AVAHI_OUTER_UID=$(id -u) MOXEL_AVAHI_NAMESPACE=1 \
        unshare "${userns[@]}" --net --mount --propagation private --pid --fork --kill-child --mount-proc \
        -- "$0" "$@"
    exit $?
fi

setup=daemon
case "${1:-}" in
--no-daemon) setup=no-daemon; shift ;;
--no-bus) setup=no-bus; shift ;;
esac
[[ $# -ge 1 ]] || fail "usage: run-with-avahi.sh [--no-daemon | --no-bus] TEST-BINARY [ARGS...]"

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Waits up to $2 seconds for file $1 to contain text $3, failing early when
# process $4 ends.
wait_for_text() {
    local file=$1 seconds=$2 text=$3 pid=$4 i
    for ((i = 0; i < seconds * 20; i++)); do
        grep -qF -- "$text" "$file" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || { cat "$file" >&2; fail "process $pid ended before: $text"; }
        sleep 0.05
    done
    cat "$file" >&2
    fail "timed out waiting for: $text"
}

mount -t tmpfs -o mode=0755 tmpfs /run || fail "cannot mount a private /run"
mkdir -p /run/dbus
ip link set lo up
ip link set lo multicast on

# A system bus of our own: no bus activation (so "no daemon" stays no daemon),
# no user switch, open to the processes of this namespace.
start_system_bus() {
    local i
    cat >"$work/system-bus.conf" <<'XML'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
XML
    timeout 10 dbus-daemon --config-file="$work/system-bus.conf" --fork --print-pid=3 3>"$work/dbus.pid" \
        || fail "the private system bus did not start"
    pids+=("$(cat "$work/dbus.pid")")
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/run/dbus/system_bus_socket
    for ((i = 0; i < 1800; i++)); do
        [[ -S /run/dbus/system_bus_socket ]] && break
        sleep 0.05
    done
    [[ -S /run/dbus/system_bus_socket ]] || fail "the private system bus has no socket"
}

unset DBUS_SYSTEM_BUS_ADDRESS
[[ $setup == no-bus ]] || start_system_bus

if [[ $setup == daemon ]]; then
    # avahi-daemon hands its runtime folder to the "avahi" user, which a user
    # namespace cannot map.
    [[ "${MOXEL_AVAHI_OUTER_UID:-0}" == 0 ]] || fail "avahi-daemon needs real root: run this test as root (as CI does)"
    cat >"$work/avahi-daemon.conf" <<'INI'
[server]
host-name=moxel-test
domain-name=local
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-workstation=no
publish-hinfo=no
INI
    avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "$work/avahi-daemon.conf" >"$work/avahi.log" 2>&1 &
    daemon_pid=$!
    pids+=("$daemon_pid")
    wait_for_text "$work/avahi.log" 90 "Server startup complete" "$daemon_pid"

    # publish KEY NAME PORT TXT...: starts avahi-publish in the background;
    # its PID goes into publisher[KEY]. Probing takes about a second, so all
    # four run at once and are waited for together.
    declare -A publisher
    publish() {
        local key=$1
        shift
        avahi-publish -s "$1" _home-assistant._tcp "$2" "${@:3}" >"$work/publish-$key.log" 2>&1 &
        publisher[$key]=$!
        pids+=("$!")
    }
    publish plain "Moxel Plain" 8123 "version=2024.6.0" "uuid=0f1e2d3c"
    publish secure "Moxel Secure" 8124 "version=2024.6.0" "base_url=https://ha.example.invalid:8443"
    publish unicode "Casa São João" 8125 "base_url=HTTPS://casa.example.invalid"
    publish leaving "Moxel Leaving" 8126 "version=2024.6.0"
    for key in "${!publisher[@]}"; do
        wait_for_text "$work/publish-$key.log" 90 "Established under name" "${publisher[$key]}"
    done

    export MOXEL_AVAHI_HOST=moxel-test.local
    export MOXEL_AVAHI_DAEMON_PID=$daemon_pid
    export MOXEL_AVAHI_LEAVING_PID=${publisher[leaving]}
fi

export MOXEL_AVAHI_NAMESPACE=1 MOXEL_AVAHI_SETUP=$setup
status=0
timeout "${MOXEL_TEST_DEADLINE:-180}" "$@" || status=$?
if [[ $status -ne 0 && $setup == daemon ]]; then
    echo "--- avahi-daemon log" >&2
    cat "$work/avahi.log" >&2 || true
fi
exit "$status"
