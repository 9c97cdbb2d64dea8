#!/bin/sh
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` of the build into a bundle folder whose path holds
# characters the desktop entry format reserves: the bundle's layout, and the
# entry's command quoted so that it names exactly the installed program.
# Usage: install-layout.sh BUILD_DIR
set -eu
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/my \$(apps) %f/Moxel.app"
XDG_DATA_HOME="$work/data" cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for file in bin/moxel bundle.json share/applications/moxel.desktop share/icons/hicolor/scalable/apps/moxel.svg \
    share/polkit-1/actions/app.moxel.policy etc/pam.d/moxel; do
    [ -f "$prefix/$file" ] || fail "missing $file"
done
[ -x "$prefix/bin/moxel" ] || fail "bin/moxel is not executable"
grep -q '"identifier": "app.moxel.Moxel"' "$prefix/bundle.json" || fail "bundle.json has no identifier"
grep -q '"executable": "bin/moxel"' "$prefix/bundle.json" || fail "bundle.json has no executable"
[ -f "$work/data/applications/moxel.desktop" ] || fail "no desktop entry in the data folder"
[ -f "$work/data/icons/hicolor/scalable/apps/moxel.svg" ] || fail "no icon in the data folder"
expected="Exec=\"$work/my \\\\\$(apps) %%f/Moxel.app/bin/moxel\""
exec_line=$(grep '^Exec=' "$work/data/applications/moxel.desktop")
[ "$exec_line" = "$expected" ] || fail "desktop entry: $exec_line, expected $expected"
cmp -s "$work/data/applications/moxel.desktop" "$prefix/share/applications/moxel.desktop" || fail "entries differ"
echo "PASS: install layout"
