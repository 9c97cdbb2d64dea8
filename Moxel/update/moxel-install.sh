#!/bin/bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Swaps a verified update into place once Moxel has ended, and starts it.
# Moxel writes this fixed text into a private folder and runs it with
# /bin/bash --noprofile --norc and a cleaned environment; every path comes in
# as an argument and is only ever used quoted. Usage:
#   moxel-install.sh PID STAGED TARGET BACKUP TEMP_ROOT WAIT_CHECKS
# PID: the old process; STAGED: the verified copy beside TARGET; TARGET: the
# installed bundle; BACKUP: where the old bundle is kept (must not exist);
# TEMP_ROOT: the staging folder, removed only when named exactly as one;
# WAIT_CHECKS: how many times to look for the old process, 0.15 s apart.
# However it ends, it leaves only the installed bundle and the backup: the
# update copy that was not installed, the staging folder and the script
# itself go.
set -eu
PID="$1"; STAGED="$2"; TARGET="$3"; BACKUP="$4"; TEMP_ROOT="$5"; WAIT_CHECKS="$6"
UUID='[0123456789ABCDEF]{8}-[0123456789ABCDEF]{4}-[0123456789ABCDEF]{4}-[0123456789ABCDEF]{4}-[0123456789ABCDEF]{12}'
STAGING_NAME="^/(.*/)?moxel-update-$UUID\$"
COPY_NAME="^/(.*/)?\\.Moxel-update-$UUID\\.app\$"

# The script and its private folder go whatever happens; the rest only once
# the arguments have been checked.
CHECKED=no
clean_up() {
    local status=$?
    set +e
    if [ "$CHECKED" = yes ]; then
        # The update copy, when it is still there, was not installed (after
        # a rollback it holds the new bundle that failed).
        if [[ $STAGED =~ $COPY_NAME ]]; then /bin/rm -rf -- "$STAGED"; fi
        if [[ $TEMP_ROOT =~ $STAGING_NAME ]]; then /bin/rm -rf -- "$TEMP_ROOT"; fi
    fi
    /bin/rm -f -- "$0"
    /bin/rmdir -- "${0%/*}" 2>/dev/null
    exit "$status"
}
trap clean_up EXIT

case "$PID" in '' | *[!0123456789]*) exit 2 ;; esac
case "$WAIT_CHECKS" in '' | *[!0123456789]*) exit 2 ;; esac
case "$STAGED$TARGET$BACKUP" in /*) ;; *) exit 2 ;; esac
CHECKED=yes

# Puts the old bundle back, by the moves that were made, and starts it
# again. Nothing is started while the old bundle is not in its place.
OLD_MOVED=no
NEW_MOVED=no
rollback() {
    trap - ERR
    set +e
    local restored=yes
    if [ "$NEW_MOVED" = yes ]; then /bin/mv -T -- "$TARGET" "$STAGED" || restored=no; fi
    if [ "$restored" = yes ] && [ "$OLD_MOVED" = yes ]; then /bin/mv -T -- "$BACKUP" "$TARGET" || restored=no; fi
    if [ "$restored" = yes ]; then /usr/bin/setsid -f -- "$TARGET/bin/moxel" </dev/null; fi
    exit 1
}

for ((i = 0; i < WAIT_CHECKS; i++)); do
    if ! kill -0 "$PID" 2>/dev/null; then break; fi
    /bin/sleep 0.15
done
# The old program still runs: nothing is installed.
if kill -0 "$PID" 2>/dev/null; then exit 1; fi

trap rollback ERR
/bin/mv -T -- "$TARGET" "$BACKUP"
OLD_MOVED=yes
/bin/mv -T -- "$STAGED" "$TARGET"
NEW_MOVED=yes

# The new program must start: one that ends with a failure within about two
# seconds is rolled back.
/usr/bin/setsid -- "$TARGET/bin/moxel" </dev/null &
NEW_PID=$!
for ((i = 0; i < 20; i++)); do
    if ! kill -0 "$NEW_PID" 2>/dev/null; then
        wait "$NEW_PID"
        break
    fi
    /bin/sleep 0.1
done
trap - ERR
# The previous bundle stays as the backup.
