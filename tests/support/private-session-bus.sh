# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test wrappers that run a test on a D-Bus session bus of its
# own, in a temporary folder of its own.

# Prints the configuration of a private session bus whose socket lives in
# ROOT/bus: full access for the one user and no service folders, so nothing
# is ever started on demand; the test (or its wrapper) puts what it needs on
# the bus itself.
#
#   private_session_bus_config ROOT >ROOT/bus.conf
private_session_bus_config() {
    cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}

# Points the home, the XDG folders and TMPDIR into ROOT, creates them (0700)
# and names ROOT in MOXEL_TEST_ROOT for the test.
private_home() {
    export HOME="$1/home"
    export XDG_CONFIG_HOME="$1/config"
    export XDG_DATA_HOME="$1/data"
    export XDG_CACHE_HOME="$1/cache"
    export XDG_RUNTIME_DIR="$1/runtime"
    export TMPDIR="$1/tmp"
    export MOXEL_TEST_ROOT="$1"
    mkdir -p -m 700 "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
}

# Ends the process PID if it still runs: SIGTERM, five seconds to go, then
# SIGKILL.
stop_process() {
    if kill -0 "$1" 2>/dev/null; then
        kill "$1" 2>/dev/null || true
        timeout 5 tail --pid="$1" -f /dev/null || kill -KILL "$1" 2>/dev/null || true
    fi
}

# Ends the wrapper with its name and MESSAGE on standard error.
fail() {
    echo "$(basename "$0" .sh): $*" >&2
    exit 1
}

# Fails unless every TOOL is installed: a missing tool fails the test rather
# than skipping it.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
    done
}

# The outer half of every wrapper: makes a fresh temporary folder (removed at
# the end, named to the command in MOXEL_TEST_ROOT) holding the private bus
# configuration, then runs COMMAND inside dbus-run-session on that bus under
# DEADLINE seconds and exits with its status.
#
#   run_on_private_bus DEADLINE COMMAND [ARGS...]
run_on_private_bus() {
    local deadline=$1
    shift
    require_tools dbus-daemon dbus-run-session timeout
    private_bus_root=$(mktemp -d "${TMPDIR:-/tmp}/moxel-test.XXXXXX")
    trap 'rm -rf "$private_bus_root"' EXIT
    mkdir -m 700 "$private_bus_root/bus"
    private_session_bus_config "$private_bus_root" >"$private_bus_root/bus.conf"
    export MOXEL_TEST_ROOT="$private_bus_root"
    local status=0
    timeout --kill-after=10 "$deadline" \
        dbus-run-session --config-file="$private_bus_root/bus.conf" -- "$@" || status=$?
    exit "$status"
}
