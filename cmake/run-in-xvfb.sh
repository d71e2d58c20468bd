#!/usr/bin/env bash
# Runs a command on a private Xvfb server, the only X server a test ever sees. The server picks its
# own free display number and reports it (-displayfd) once it takes connections, so tests started
# side by side never race for one. Without Xvfb the command is skipped (exit 77, which ctest shows as
# skipped).
#   run-in-xvfb.sh WIDTHxHEIGHT COMMAND [ARGS...]
set -euo pipefail
geometry=$1
shift
if ! command -v Xvfb >/dev/null; then
    echo "run-in-xvfb: no Xvfb, skipped" >&2
    exit 77
fi
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "${geometry}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
read -r -t 30 -u "$fd" number || { echo "run-in-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
"$@"
