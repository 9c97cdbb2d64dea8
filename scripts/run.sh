#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Moxel and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cd "$root"
cmake --preset release
cmake --build --preset release --target moxel
exec "$root/build/release/Moxel/shell/moxel" "$@"
