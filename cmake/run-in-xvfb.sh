#!/usr/bin/env bash
# Runs a command on a private Xvfb server, the only X server a test ever sees. The server picks its
# own free display number and reports it (-displayfd) once it takes connections, so tests started
# side by side never race for one. Without Xvfb the command is skipped (exit 77, which ctest shows as
# skipped).
# With LX62_WINDOW_MANAGER=openbox the server gets that window manager too, as a person's desktop
# has one: the command starts once it manages the screen, with the system's own settings (never the
# user's). Without the window manager installed the command is skipped.
#   run-in-xvfb.sh WIDTHxHEIGHT COMMAND [ARGS...]
set -euo pipefail
geometry=$1
shift
if ! command -v Xvfb >/dev/null; then
    echo "run-in-xvfb: no Xvfb, skipped" >&2
    exit 77
fi
manager=${LX62_WINDOW_MANAGER:-}
if [ -n "$manager" ] && [ "$manager" != openbox ]; then
    echo "run-in-xvfb: LX62_WINDOW_MANAGER names $manager; openbox is the one supported" >&2
    exit 2
fi
if [ -n "$manager" ] && ! command -v openbox >/dev/null; then
    echo "run-in-xvfb: no openbox, skipped" >&2
    exit 77
fi
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "${geometry}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
wm=
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; kill "$server" 2>/dev/null; wait 2>/dev/null || true' EXIT
read -r -t 30 -u "$fd" number || { echo "run-in-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
if [ -n "$manager" ]; then
    home=$(mktemp -d "${TMPDIR:-/tmp}/openbox.XXXXXX")
    trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; kill "$server" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$home"' EXIT
    # Its --startup command runs once it manages the screen, and says so through a pipe.
    mkfifo "$home/managing"
    exec {managing}<>"$home/managing"
    XDG_CONFIG_HOME=$home XDG_CACHE_HOME=$home \
        openbox --sm-disable --startup "sh -c 'echo managing >\"$home/managing\"'" >"$home/openbox.log" 2>&1 &
    wm=$!
    read -r -t 30 -u "$managing" _ || { echo "run-in-xvfb: openbox did not start:" >&2; cat "$home/openbox.log" >&2; exit 1; }
fi
"$@"
