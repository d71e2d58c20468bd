#!/usr/bin/env bash
# Runs a command with a temporary folder of its own ($TMPDIR) and fails when the command leaves
# anything there: what a program puts in the user's temporary folder, it removes again.
#   run-leaving-no-temp.sh COMMAND [ARGS...]
set -uo pipefail
temp=$(mktemp -d "${LX62_TEST_WORK:-${TMPDIR:-/tmp}}/temp.XXXXXX") || exit 1
TMPDIR=$temp "$@"
status=$?
left=$(find "$temp" -mindepth 1 -maxdepth 1 -printf ' %f')
if [ -n "$left" ]; then
    echo "run-leaving-no-temp: left in the temporary folder:$left" >&2
    [ "$status" -ne 0 ] || status=1
fi
rm -rf "$temp"
exit "$status"
