#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the layout of the C++ files, then builds and
# runs every test twice: once in a normal build and once under AddressSanitizer
# and UndefinedBehaviorSanitizer.
#
# The tests run inside a network namespace of their own with only loopback up,
# so nothing a test starts (an update check, a DNS lookup, a discovered
# address) can reach another machine. Tests that need system services (D-Bus,
# keyring, Avahi, polkit) start private instances through their own wrapper
# scripts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

cd "$root"
"$root/scripts/check-format.sh"

jobs=$(nproc)
export LC_ALL=C.UTF-8

for preset in dev asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
done

userns=()
[[ $(id -u) -eq 0 ]] || userns=(--user --map-root-user)
if ! unshare "${userns[@]}" --net true 2>/dev/null; then
    echo "test.sh: cannot make a loopback-only network namespace (unshare --net)" >&2
    exit 1
fi

# Inside the namespace: loopback up, then both suites.
run_suites() {
    ip link set lo up
    for preset in dev asan; do
        ctest --preset "$preset" --parallel "$jobs"
    done
}
export -f run_suites
export jobs
unshare "${userns[@]}" --net -- bash -euo pipefail -c run_suites
