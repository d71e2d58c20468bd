#!/usr/bin/env bash
# Runs a test command in a fresh work folder of its own, so two runs of the suite at once, or two
# tests of one program side by side, never share a file: LX62_TEST_WORK names the folder,
# LX62_REGISTRY_DIR the registry stand-in inside it, and LX62_SCREENSHOT_DIR where pictures go
# (inside it too, unless the caller names a folder), and XDG_RUNTIME_DIR the user's runtime folder
# inside it (a program's single-instance lock and its sockets), so that a program a test starts
# never meets another test's running instance. The folder goes when the command passes and
# stays, named on stderr, when it fails. No test reaches the X display of the shell that runs the
# suite (a person's screen and pointer): those that need one get a private server
# (cmake/run-in-xvfb.sh, after this).
#   run-test.sh NAME COMMAND [ARGS...]
set -uo pipefail
unset DISPLAY
name=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX") || exit 1
export LX62_TEST_WORK=$work
export LX62_REGISTRY_DIR=$work/registry
export LX62_SCREENSHOT_DIR=${LX62_SCREENSHOT_DIR:-$work/screenshots}
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR" || exit 1
"$@"
status=$?
if [ "$status" -eq 0 ]; then
    rm -rf "$work"
else
    echo "run-test: $name's work folder is kept in $work" >&2
fi
exit "$status"
