#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the layout of the C++ files, builds the
# program and the benchmarks optimised (which also shows the warnings only
# optimisation finds), then builds and runs every test under AddressSanitizer
# and UndefinedBehaviorSanitizer. A plain debug run of the same tests would
# catch nothing the sanitizer run misses, so there is none.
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
# Every file names its licence and copyright (REUSE).
reuse lint --quiet

jobs=$(nproc)
export LC_ALL=C.UTF-8

# clazy (level 1) reads Moxel and its tools as clang compiles them; any
# finding fails the build. Left out: non-POD statics at namespace scope,
# which Qt's own generated type registrations need and which here hold only
# file-local state set up once when the program starts.
for preset in release asan clazy; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
done

userns=()
[[ $(id -u) -eq 0 ]] || userns=(--user --map-root-user)
if ! unshare "${userns[@]}" --net true 2>/dev/null; then
    echo "test.sh: cannot make a loopback-only network namespace (unshare --net)" >&2
    exit 1
fi

# Inside the namespace: loopback up, then the suite.
run_suites() {
    ip link set lo up
    ctest --preset asan --parallel "$jobs"
    ctest --preset release --parallel "$jobs"
}
export -f run_suites
export jobs
unshare "${userns[@]}" --net -- bash -euo pipefail -c run_suites
