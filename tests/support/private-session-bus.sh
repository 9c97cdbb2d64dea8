# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test wrappers that run a test on a D-Bus session bus of its
# own.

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
