#!/usr/bin/env bash
# What an open editor costs at rest: opens each of the nine plug-in editors in the stand-in VST3
# host (`lx62-vst3host edit --show`, no link) and in the stand-in brand host (`lx62-dawhost
# --show`, the effect-editor window of an input's insert or of the reverb, linked to the emulated
# device), and the mixer application on the emulated device, all under a private Xvfb; lets each
# settle, idles IDLE_SECONDS and prints each process's share of a core (utime + stime of
# /proc/PID/stat over the idle time, robust to other load on the machine).
#   bench/idle_cpu.sh [BUILD_DIR]        (default build/ci)
#   IDLE_SECONDS   the idle time measured (default 10)
#   SETTLE_SECONDS the time after the editor showed before measuring (default 2)
#   ONLY           a regular expression: only the rows whose name matches
#   THREADS=1      also one line per kind of thread (by thread name): its share and wake-ups a second
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/ci}")
idle=${IDLE_SECONDS:-10}
settle=${SETTLE_SECONDS:-2}
only=${ONLY:-.}

vst3host=$build/standins/vst3host/lx62-vst3host
dawhost=$build/standins/dawhost/lx62-dawhost
device=$build/standins/device/lx62-device
mixer=$build/mixer/app/panorel-lx62
extension=$build/extension/lx62_extension.so
usbbulk=$build/standins/usbbulk/lx62_usbbulk.so
parmlink=$build/server/parmlink/Parmlink_LX62.so
for program in "$vst3host" "$dawhost" "$device" "$extension"; do
    [ -e "$program" ] || { echo "idle_cpu: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A private display, registry, settings folder, device socket and hand-over names.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
read -r -t 30 -u "$displayfd" number || { echo "idle_cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
export LX62_REGISTRY_DIR=$work/registry XDG_CONFIG_HOME=$work/config
export LX62_DEVICE_SOCKET=$work/device.sock LX62_HANDOVER_PREFIX=idlecpu$$
"$build/platform/com/lx62-regsvr" "$parmlink" "$usbbulk" >/dev/null

ticks=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

# One line per thread of the process $1: id, name, utime + stime, voluntary context switches.
thread_stats() {
    local task
    for task in /proc/"$1"/task/*; do
        printf "%s %s %s %s\n" "${task##*/}" "$(tr ' ' _ <"$task/comm")" \
            "$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$task/stat")" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
    done 2>/dev/null | sort
}

# Waits up to 60 s for a line matching $2 in the file $1 (a program's output).
wait_for_line() {
    for _ in $(seq 600); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "idle_cpu: no \"$2\" in $1:" >&2
    tail -5 "$1" >&2
    return 1
}

# Measures the process $2 once the line $3 showed in its output $4, prints the row $1, stops it.
measure() {
    local name=$1 pid=$2 line=$3 log=$4
    if wait_for_line "$log" "$line"; then
        sleep "$settle"
        local before after
        [ "${THREADS:-0}" = 1 ] && thread_stats "$pid" >"$work/threads-before"
        before=$(cpu_ticks "$pid")
        sleep "$idle"
        after=$(cpu_ticks "$pid")
        awk -v n="$name" -v t=$((after - before)) -v hz="$ticks" -v s="$idle" \
            'BEGIN { printf "| %-40s | %6.2f %% |\n", n, 100 * t / hz / s }'
        if [ "${THREADS:-0}" = 1 ]; then
            thread_stats "$pid" >"$work/threads-after"
            join "$work/threads-before" "$work/threads-after" |
                awk -v hz="$ticks" -v s="$idle" '
                    { count[$2]++; cpu[$2] += $6 - $3; wakes[$2] += $7 - $4 }
                    END { for (k in count)
                        printf "|   %-16s x%-3d %6.1f wake-ups/s    | %6.2f %% |\n",
                            k, count[k], wakes[k] / s, 100 * cpu[k] / hz / s }' | sort -t'|' -k3 -r
        fi
    else
        printf "| %-40s | %8s |\n" "$name" "failed"
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

start_device() {
    rm -f "$LX62_DEVICE_SOCKET"
    "$device" --socket "$LX62_DEVICE_SOCKET" >"$work/device.log" 2>&1 &
    device_pid=$!
    pids+=("$device_pid")
    wait_for_line "$work/device.log" "listening on" >/dev/null
}
stop_device() {
    kill -TERM "$device_pid" 2>/dev/null || true
    wait "$device_pid" 2>/dev/null || true
}
control() { "$device" --control "$LX62_DEVICE_SOCKET" "$@" >/dev/null; }

editors=(ChStrip_m ChStrip_s Sonaris_HALL Sonaris_ROOM Sonaris_PLATE Vintora_CLEAN Vintora_CRUNCH
    Vintora_LEAD Vintora_DRIVE)

printf "| %-40s | %8s |\n" "process at rest, editor shown" "CPU"
printf "|%s|%s|\n" "------------------------------------------" "----------"

# The stand-in VST3 host: the editor with its processor at the pace of the clock, no link.
for editor in "${editors[@]}"; do
    name="lx62-vst3host edit --show $editor"
    [[ $name =~ $only ]] || continue
    log=$work/vst3host-$editor.log
    "$vst3host" edit "$build/VST3/LX62-$editor.vst3" --show --seconds 3600 >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    measure "$name" "$pid" "showing the editor" "$log"
done

# The stand-in brand host on the emulated device: the effect-editor window of input 1's insert
# (the pair 5/6 for the stereo channel strip; the amp models as the device picks them) or of the
# reverb (its type as the device holds it).
modules=()
for editor in "${editors[@]}"; do
    modules+=(--effect-module "$build/VST3/LX62-$editor.vst3")
done
declare -A amp_model=([Vintora_CLEAN]=0 [Vintora_CRUNCH]=1 [Vintora_LEAD]=2 [Vintora_DRIVE]=3)
declare -A reverb_type=([Sonaris_HALL]=0 [Sonaris_ROOM]=1 [Sonaris_PLATE]=2)
for editor in "${editors[@]}"; do
    name="lx62-dawhost --show $editor"
    [[ $name =~ $only ]] || continue
    start_device
    channel="LX62 Input 1"
    steps=(--set-at 2500 "Audio 1" insertMode 1 --set-at 3000 "Audio 1" editInsert 1)
    case $editor in
    ChStrip_s) channel="LX62 Input 5,LX62 Input 6" ;;
    Vintora_*) steps=(--set-at 4000 "Audio 1" editInsert 1) ;;
    Sonaris_*)
        control set 65 0 "${reverb_type[$editor]}"
        steps=(--set-at 3000 "Audio 1" editReverb 1)
        ;;
    esac
    log=$work/dawhost-$editor.log
    "$dawhost" --follow "${modules[@]}" --channel "$channel" --run-for 0 "${steps[@]}" --show \
        "$extension" >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    if [[ $editor == Vintora_* ]]; then
        # Once the input's pane is up, the device puts the amp model on input 1.
        wait_for_line "$log" "view ZelvaneInputHardwareAndTavorin7StyleMixer made" &&
            control set 175 0 1 && control set 102 0 "${amp_model[$editor]}"
    fi
    measure "$name" "$pid" "view editor of ZelvaneVstEditor55 attached" "$log"
    stop_device
done

# The mixer application at rest on the emulated device (meters running).
name="panorel-lx62 at rest, meters running"
if [[ $name =~ $only ]] && [ -e "$mixer" ]; then
    start_device
    log=$work/mixer.log
    LX62_TRACE_SHELL=1 "$mixer" >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    measure "$name" "$pid" "connected" "$log"
    stop_device
fi
