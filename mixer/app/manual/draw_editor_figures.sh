#!/usr/bin/env bash
# Draws the operation manual's pictures of the plug-ins' editors: for each figure of FIGURES, the
# device emulator takes the values listed there, the stand-in VST3 host opens the plug-in linked to
# it and writes what the editor draws as OUTDIR/NAME.png; the plug-in must then read every value the
# figure names, or the script fails and writes nothing for that figure.
#   draw_editor_figures.sh FIGURES OUTDIR VST3DIR HOST DEVICE REGSVR PARMLINK USBBULK
# Everything runs in a private folder: its own registry, socket and hand-over names, so a mixer or
# emulator the person runs is not touched.
set -euo pipefail

if [ $# -ne 8 ]; then
    echo "usage: $0 FIGURES OUTDIR VST3DIR HOST DEVICE REGSVR PARMLINK USBBULK" >&2
    exit 2
fi
figures=$1 outdir=$2 vst3=$3 host=$4 device=$5 regsvr=$6 parmlink=$7 usbbulk=$8

work=$(mktemp -d "${TMPDIR:-/tmp}/lx62-manual-figures.XXXXXX")
emulator=""
finish() {
    if [ -n "$emulator" ]; then
        kill -TERM "$emulator" 2>/dev/null || true
        wait "$emulator" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT

export LX62_REGISTRY_DIR=$work/registry
export LX62_DEVICE_SOCKET=$work/device.sock
export LX62_HANDOVER_PREFIX=lx62manualfigures$$
"$regsvr" "$parmlink" "$usbbulk" >"$work/regsvr.log" 2>&1 || {
    cat "$work/regsvr.log" >&2
    exit 1
}

# A fresh emulator for each figure: factory memory, then the figure's values.
start_device() {
    if [ -n "$emulator" ]; then
        kill -TERM "$emulator" 2>/dev/null || true
        wait "$emulator" 2>/dev/null || true
    fi
    rm -f "$work/device.log"
    "$device" --socket "$LX62_DEVICE_SOCKET" >"$work/device.log" 2>&1 &
    emulator=$!
    for _ in $(seq 1 200); do
        grep -q "listening on" "$work/device.log" 2>/dev/null && return 0
        kill -0 "$emulator" 2>/dev/null || break
        sleep 0.05
    done
    echo "$0: the device emulator did not start:" >&2
    cat "$work/device.log" >&2
    exit 1
}

name="" bundle="" element=""
# The figure gathered so far: drawn, then checked: the plug-in reads each named value as stated, and
# the editor that drew the picture held that same value.
draw_figure() {
    [ -n "$name" ] || return 0
    local out=$work/$name.png
    if ! "$host" edit "$vst3/$bundle.vst3" --link "$element" --values --seconds 1 --png "$out" \
        >"$work/edit.log" 2>&1; then
        echo "$0: $name: the editor of $bundle was not drawn:" >&2
        tail -n 20 "$work/edit.log" >&2
        exit 1
    fi
    "$host" params "$vst3/$bundle.vst3" --link "$element" >"$work/params.log" 2>&1
    local wanted parameter text row shown id plain drawn
    while IFS= read -r wanted; do
        parameter=${wanted#\"}
        parameter=${parameter%%\"*}
        text=${wanted#\"*\" }
        # param N: id I (0xI) "NAME" units "U" ... value V "TEXT" plain P
        row=$(grep "^param [0-9]*: id [0-9]* ([^)]*) \"$parameter\" " "$work/params.log" || true)
        shown=$(sed -n 's/.* value [0-9.]* "\(.*\)" plain .*/\1/p' <<<"$row" | sed 's/^ *//')
        if [ -z "$row" ] || [ "$shown" != "$text" ]; then
            echo "$0: $name: $bundle reads \"$parameter\" as \"$shown\" where the figure states \"$text\"" >&2
            exit 1
        fi
        id=$(sed -n 's/^param [0-9]*: id \([0-9]*\) .*/\1/p' <<<"$row")
        plain=${row##* plain }
        # value: ID PLAIN, printed at the start and on each change: the last is what was drawn.
        drawn=$(grep "^value: $id " "$work/edit.log" | tail -n 1 | cut -d' ' -f3)
        if [ "$drawn" != "$plain" ]; then
            echo "$0: $name: the editor of $bundle drew \"$parameter\" at ${drawn:-nothing}, the device holds $plain" >&2
            exit 1
        fi
    done <"$work/$name.shows"
    mkdir -p "$outdir"
    mv "$out" "$outdir/$name.png"
}

line_number=0
while IFS= read -r line || [ -n "$line" ]; do
    line_number=$((line_number + 1))
    case $line in
    "" | //*) ;;
    "figure "*)
        draw_figure
        read -r _ name bundle element <<<"$line"
        : >"$work/$name.shows"
        start_device
        ;;
    "set "*)
        read -r _ parameter value <<<"$line"
        "$device" --control "$LX62_DEVICE_SOCKET" set "$parameter" "$element" "$value" >/dev/null
        ;;
    "shows "*)
        echo "${line#shows }" >>"$work/$name.shows"
        ;;
    *)
        echo "$figures:$line_number: not understood: $line" >&2
        exit 1
        ;;
    esac
done <"$figures"
draw_figure
