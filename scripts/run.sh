#!/usr/bin/env bash
# Installs what is missing, builds Moxel and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMOXEL_BUILD_TESTS=OFF -DMOXEL_BUILD_BENCH=OFF
cmake --build "$root/build/release" --target moxel
exec "$root/build/release/Moxel/shell/moxel" "$@"
