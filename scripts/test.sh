#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds and runs every test twice: once in a
# normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests that need system services (D-Bus, keyring, Avahi) start private
# instances of them through their own wrapper scripts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

cd "$root"
jobs=$(nproc)
export LC_ALL=C.UTF-8

for preset in dev asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
    ctest --preset "$preset" --parallel "$jobs"
done
