#!/usr/bin/env bash
# Installs what is missing, builds Moxel and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cd "$root"
cmake --preset release
cmake --build --preset release --target moxel
exec "$root/build/release/Moxel/shell/moxel" "$@"
