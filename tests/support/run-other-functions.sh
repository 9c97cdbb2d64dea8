#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a QtTest program with every test function except the NAMED ones (the
# other entries of a program split into parts run those). COMMAND ends with
# the program, after the wrapper and its options if there is one; the list of
# functions comes from the program itself (-functions), so a function added
# later runs here without anyone listing it.
#
#   run-other-functions.sh "NAMED..." COMMAND [ARGS...] PROGRAM
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: run-other-functions.sh \"NAMED...\" COMMAND [ARGS...] PROGRAM" >&2; exit 2; }
named=" $1 "
shift
program=${!#}

# The listing runs outside the wrapper: what the program says about the
# missing services on standard error only matters when the listing fails.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
listing=$("$program" -functions 2>"$errors") || {
    cat "$errors" >&2
    echo "run-other-functions.sh: $program -functions failed" >&2
    exit 1
}
others=()
while read -r function; do
    function=${function%"()"}
    [[ -z $function || $named == *" $function "* ]] || others+=("$function")
done <<<"$listing"

# A program given no function runs all of them: say so and run none.
if [[ ${#others[@]} -eq 0 ]]; then
    echo "run-other-functions.sh: every test function of $program runs in another part"
    exit 0
fi
rm -f "$errors"
exec "$@" "${others[@]}"
