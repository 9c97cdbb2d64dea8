#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a tracked C++ file is not laid out as .clang-format says.
# `scripts/check-format.sh --fix` rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (see scripts/packages.txt)" >&2; exit 1; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
[[ ${#files[@]} -gt 0 ]] || exit 0
if [[ "${1:-}" == --fix ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/moxel-format.$$; then
    grep -E '^[^ ].*: (error|warning):' /tmp/moxel-format.$$ | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /' >&2
    rm -f /tmp/moxel-format.$$
    echo "check-format: run scripts/check-format.sh --fix" >&2
    exit 1
fi
rm -f /tmp/moxel-format.$$
