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
