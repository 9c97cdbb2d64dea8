#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test as a user made for it, with a random password the test is
# told, so that PAM checks a real password of a real account (pam_unix lets a
# user check only their own password). The user, its group and its folders
# are removed at the end, however the test ends.
#
#   run-as-throwaway-user.sh COMMAND [ARGS...]
#
# The test finds the account in $MOXEL_TEST_USER and its password in
# $MOXEL_TEST_PASSWORD. Only root can make users (CI runs as root in a
# throwaway container); run by anyone else, the command runs unchanged as
# that user without those two variables, and the tests that need them skip.
set -euo pipefail

readonly step_deadline=30  # seconds for each user-management step
readonly test_deadline=${MOXEL_TEST_DEADLINE:-240} # seconds for the whole test (set by CTest)

fail() {
    echo "run-as-throwaway-user: $*" >&2
    exit 1
}

[[ $# -gt 0 ]] || fail "usage: run-as-throwaway-user.sh COMMAND [ARGS...]"
if [[ $(id -u) -ne 0 ]]; then
    echo "run-as-throwaway-user: not root, running the test as $(id -un) without a throwaway user" >&2
    exec "$@"
fi
for tool in useradd userdel groupdel chpasswd setpriv timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

user="moxel-t$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')"
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
root=$(mktemp -d "${TMPDIR:-/tmp}/moxel-user.XXXXXX")

cleanup() {
    if id -u "$user" >/dev/null 2>&1; then
        timeout "$step_deadline" userdel "$user" || echo "run-as-throwaway-user: could not remove $user" >&2
    fi
    if getent group "$user" >/dev/null; then
        timeout "$step_deadline" groupdel "$user" || true
    fi
    rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

timeout "$step_deadline" useradd --no-create-home --home-dir "$root/home" --shell /usr/sbin/nologin \
    --user-group "$user"
printf '%s:%s\n' "$user" "$password" | timeout "$step_deadline" chpasswd
# The user may pass through the folder into its own subfolders, nothing more.
chmod 711 "$root"
mkdir -m 700 "$root/home" "$root/runtime" "$root/tmp"
chown "$user:$user" "$root/home" "$root/runtime" "$root/tmp"

status=0
HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp" \
    MOXEL_TEST_USER="$user" MOXEL_TEST_PASSWORD="$password" \
    timeout --kill-after=10 "$test_deadline" \
    setpriv --reuid="$user" --regid="$user" --clear-groups -- "$@" || status=$?
exit "$status"
