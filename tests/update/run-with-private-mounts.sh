#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test binary in a mount namespace of its own, where it may mount
# file systems (a small tmpfs, a read-only one) that nothing else sees and
# that go when it ends. As root (CI) only the mount namespace is new;
# otherwise a user namespace maps this user to root inside it, as
# scripts/test.sh does for the network. The test learns that it runs inside
# from MOXEL_PRIVATE_MOUNTS=1. Any failure to set up fails the test: it is
# never skipped.
#
#   run-with-private-mounts.sh TEST-BINARY [ARGS...]
set -euo pipefail

[[ $# -ge 1 ]] || { echo "usage: run-with-private-mounts.sh TEST-BINARY [ARGS...]" >&2; exit 1; }
userns=()
[[ $(id -u) -eq 0 ]] || userns=(--user --map-root-user)
MOXEL_PRIVATE_MOUNTS=1 exec unshare "${userns[@]}" --mount --propagation private -- "$@"
