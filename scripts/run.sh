#!/usr/bin/env bash
# Runs the mixer application Panorel LX62 on the LX62, or on the emulated device when no device is
# there. Installs missing packages and builds first; registers the device-memory component and the
# USB bulk stand-in in the user's registry stand-in. Arguments go to the program (a scene file).
#   LX62_DEVICE_SOCKET   where the device is reached (default $XDG_RUNTIME_DIR/lx62/device.sock,
#                        /tmp/lx62-<uid>/device.sock without a runtime folder of the user's; the
#                        programs find it and check its folder themselves)
#   LX62_REGISTRY_DIR    the registry stand-in (default ${XDG_CONFIG_HOME:-~/.config}/lx62/registry)
#   LX62_DEVICE_MEMORY   where the emulated device keeps its memory between runs (default
#                        ${XDG_STATE_HOME:-~/.local/state}/lx62/device-memory); delete it for the
#                        factory settings
#   LX62_BUILD_DIR       the build folder (default build/default)
#   LX62_BUILD_JOBS      parallel build jobs (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=${LX62_BUILD_DIR:-build/default}
echo "run: configuring $build"
cmake --preset default -B "$build" >/dev/null
# Only what a run needs: the program, the two in-process servers, their registration and the emulator.
echo "run: building the mixer, the device-memory server and the device emulator in $build" \
    "(the first time takes several minutes; later runs only what changed)"
cmake --build "$build" -j "${LX62_BUILD_JOBS:-4}" --target panorel-lx62 Parmlink_LX62 lx62_usbbulk lx62-device lx62-regsvr
echo "run: registering the device-memory component and the USB bulk stand-in"

app=$build/mixer/app/panorel-lx62
device=$build/standins/device/lx62-device

# Self-registration of both in-process servers (DllRegisterServer writes their absolute paths).
"$build/platform/com/lx62-regsvr" "$build/server/parmlink/Parmlink_LX62.so" \
    "$build/standins/usbbulk/lx62_usbbulk.so"

# The project's own morph data goes where the channel strip's library looks, as an installer would:
# only into a library that holds no morph data yet, and never over a file that is there.
library=${XDG_DOCUMENTS_DIR:-$HOME/Documents}/Zelvane/VLRD
if [ -z "$(find "$library" -maxdepth 2 -iname '*.vld' -print -quit 2>/dev/null)" ]; then
    if mkdir -p "$library/Factory" && cp -n plugins/channelstrip/chunks/fixtures/*.vld "$library/Factory/"; then
        echo "run: morph data installed in $library/Factory"
    else
        echo "run: could not install the morph data into $library/Factory" >&2
    fi
fi

emulator=""
manual_build=""
stop_helpers() {
    # An unfinished manual is finished by the next run (the build picks up where it stopped).
    if [ -n "$manual_build" ]; then
        kill -TERM -- "-$manual_build" 2>/dev/null || true
        wait "$manual_build" 2>/dev/null || true
    fi
    if [ -n "$emulator" ]; then
        kill -TERM "$emulator" 2>/dev/null || true
        wait "$emulator" 2>/dev/null || true
    fi
}
trap stop_helpers EXIT

# The emulated device keeps its memory between runs, as an LX62 does while it stays powered.
memory=${LX62_DEVICE_MEMORY:-${XDG_STATE_HOME:-$HOME/.local/state}/lx62/device-memory}
# The emulator and the program find the device's socket alike ($LX62_DEVICE_SOCKET or the default).
if ! "$device" --tell status >/dev/null 2>&1; then
    echo "run: no LX62 answers; starting the emulated device, its memory kept in $memory"
    mkdir -p "$(dirname "$memory")"
    log=$(mktemp)
    # Its errors (a memory it cannot read or keep, a socket folder of another user) reach the terminal.
    "$device" --memory "$memory" >"$log" &
    emulator=$!
    for _ in $(seq 100); do
        grep -q "listening on" "$log" && break
        kill -0 "$emulator" 2>/dev/null || { cat "$log"; exit 1; }
        sleep 0.1
    done
    sed -n 's/^lx62-device: listening on /run: the emulated device listens on /p' "$log"
    rm -f "$log"
fi

# The "?" button hands the manual to the desktop's opener; without one it can only say where the file is.
manual=$build/mixer/app/LX62_OperationManual.pdf
if ! command -v xdg-open >/dev/null 2>&1; then
    echo "run: no xdg-open here: the \"?\" button cannot open the manual ($manual);" \
        "install an opener and a PDF viewer for it, e.g. sudo apt-get install xdg-utils evince"
fi

# The program closes cleanly on SIGINT and SIGTERM (its settings are written); pass them on and
# stop the emulator only after it has ended.
echo "run: starting Panorel LX62"
"$app" "$@" &
program=$!

# The operation manual's figures are drawn by the plug-ins themselves, which takes a while the first
# time: built once the mixer runs, at low priority, in a process group of its own to stop with the run.
manual_log=$build/operation-manual-build.log
pending=$(cmake --build "$build" --target operation_manual -- -n 2>/dev/null || true)
if ! grep -q "no work to do" <<<"$pending"; then
    echo "run: building the operation manual beside the mixer ($manual, log in $manual_log);" \
        "the \"?\" button opens it once it is there"
    setsid nice -n 10 cmake --build "$build" -j "${LX62_BUILD_JOBS:-4}" --target operation_manual \
        >"$manual_log" 2>&1 &
    manual_build=$!
fi
trap 'kill -TERM "$program" 2>/dev/null || true' INT TERM
status=0
wait "$program" || status=$?
# A signal ended the first wait; the program is still closing.
if kill -0 "$program" 2>/dev/null; then
    status=0
    wait "$program" || status=$?
fi
exit "$status"
