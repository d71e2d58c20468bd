#!/usr/bin/env bash
# What an open editor costs at rest: opens each of the nine plug-in editors in the stand-in VST3
# host (`lx62-vst3host edit --show`), unlinked and linked to the emulated device (`--link 0`, its
# meters running), and in the stand-in brand host (`lx62-dawhost --show`, the effect-editor window
# of an input's insert or of the reverb, linked to the emulated device), and the mixer application
# on the emulated device, all under a private Xvfb; lets each settle, idles IDLE_SECONDS and prints
# each process's share of a core (utime + stime of /proc/PID/stat, robust to other load on the
# machine) and its wake-ups a second (voluntary and involuntary context switches of its threads),
# both over the interval measured between the two snapshots.
#   bench/idle_cpu.sh [BUILD_DIR]        (default build/ci)
#   IDLE_SECONDS   the idle time measured (default 10)
#   SETTLE_SECONDS the time after the editor showed before measuring (default 2)
#   ONLY           a regular expression: only the rows whose name matches
#   THREADS=1      also one line per kind of thread (by thread name): its share and wake-ups a second
set -euo pipefail
export LC_ALL=C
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

# A private display, registry, settings folder, runtime folder (the mixer's single-instance lock
# and scene-path socket, the hand-over's objects: a mixer the person runs meanwhile is not met),
# device socket and hand-over names.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
read -r -t 30 -u "$displayfd" number || { echo "idle_cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
export LX62_REGISTRY_DIR=$work/registry XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The socket in a folder of its own: files the script makes beside it are no news for the hosts.
mkdir "$work/run"
export LX62_DEVICE_SOCKET=$work/run/device.sock LX62_HANDOVER_PREFIX=idlecpu$$
"$build/platform/com/lx62-regsvr" "$parmlink" "$usbbulk" >/dev/null

ticks=$(getconf CLK_TCK)

# A snapshot of the process $1 into the file $2: a first line "TIME CPU" (seconds, as the middle
# of the time the snapshot took; the process's utime + stime in clock ticks, ended threads
# included), then a line per thread "ID NAME CPU SWITCHES" (utime + stime; voluntary and
# involuntary context switches together). One grep reads every file, so the snapshot is short; a
# thread that ends meanwhile is left out.
snapshot() {
    local pid=$1 file=$2 started=$EPOCHREALTIME
    grep -H -e '' "/proc/$pid/stat" "/proc/$pid"/task/*/stat 2>/dev/null >"$file.stat" || true
    grep -H -e '^Name:' -e 'ctxt_switches:' "/proc/$pid"/task/*/status 2>/dev/null >"$file.status" || true
    local ended=$EPOCHREALTIME
    awk -v pid="$pid" -v started="$started" -v ended="$ended" '
        function task(path) { n = split(path, part, "/"); return part[n - 1] }
        FILENAME ~ /stat$/ {
            path = $0; sub(/:.*$/, "", path)
            rest = $0; sub(/^.*\) /, "", rest); split(rest, field, " ")
            if (path == "/proc/" pid "/stat") total = field[12] + field[13]
            else cpu[task(path)] = field[12] + field[13]
            next
        }
        {
            path = $0; sub(/:.*$/, "", path); id = task(path)
            line = $0; sub(/^[^:]*:/, "", line)
            key = line; sub(/:.*$/, "", key)
            value = line; sub(/^[^:]*:[ \t]*/, "", value)
            if (key == "Name") { gsub(/[ \t]/, "_", value); name[id] = value }
            else switches[id] += value
        }
        END {
            printf "%.6f %d\n", (started + ended) / 2, total
            for (id in cpu) if (id in name) printf "%s %s %d %d\n", id, name[id], cpu[id], switches[id]
        }' "$file.stat" "$file.status" >"$file"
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
        snapshot "$pid" "$work/before"
        sleep "$idle"
        snapshot "$pid" "$work/after"
        # Threads by id in both snapshots: wake-ups of the threads that lived through the interval.
        join <(tail -n +2 "$work/before" | sort) <(tail -n +2 "$work/after" | sort) >"$work/threads"
        awk -v n="$name" -v hz="$ticks" -v threads="${THREADS:-0}" '
            NR == FNR { if (FNR == 1) { t0 = $1; c0 = $2 } else { t1 = $1; c1 = $2 }; next }
            { count[$2]++; cpu[$2] += $6 - $3; wakes[$2] += $7 - $4; all += $7 - $4 }
            END {
                s = t1 - t0
                printf "| %-50s | %6.2f %% | %8.1f | %5.2f s |\n", n, 100 * (c1 - c0) / hz / s, all / s, s
                fflush()
                if (threads == 1)
                    for (k in count)
                        printf "|   %-20s x%-3d                       | %6.2f %% | %8.1f |         |\n",
                            k, count[k], 100 * cpu[k] / hz / s, wakes[k] / s | "sort -t\"|\" -k4 -n -r"
            }' <(head -1 "$work/before"; head -1 "$work/after") "$work/threads"
    else
        printf "| %-50s | %8s | %8s | %7s |\n" "$name" "failed" "" ""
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

printf "| %-50s | %8s | %8s | %7s |\n" "process at rest, editor shown" "CPU" "wakes/s" "over"
printf "|%s|%s|%s|%s|\n" "----------------------------------------------------" "----------" "----------" "---------"

# The stand-in VST3 host: the editor with its processor at the pace of the clock, not linked,
# then linked to the emulated device's first element (its values and meters from the device).
for linked in 0 1; do
    for editor in "${editors[@]}"; do
        name="lx62-vst3host edit --show $editor"
        link=()
        if [ "$linked" = 1 ]; then
            name+=" --link 0"
            link=(--link 0)
        fi
        [[ $name =~ $only ]] || continue
        if [ "$linked" = 1 ]; then
            start_device
        fi
        log=$work/vst3host-$editor-$linked.log
        "$vst3host" edit "$build/VST3/LX62-$editor.vst3" --show --seconds 3600 "${link[@]}" >"$log" 2>&1 &
        pid=$!
        pids+=("$pid")
        measure "$name" "$pid" "showing the editor" "$log"
        if [ "$linked" = 1 ]; then
            stop_device
        fi
    done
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
