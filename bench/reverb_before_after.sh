#!/usr/bin/env bash
# The reverb's cost of a block with 1, 8 and 32 instances run in turn on one core, with and without
# a parameter changed every block, and of one parameter change: this tree beside the code before its
# speed work (commit c630aa8), in one run. Builds that commit's DSP library with this tree's
# benchmark source in a worktree under build/, runs both benchmarks pinned to one core in
# alternating passes and prints each case's median as a Markdown table, with the delay memory one
# hall block touches and the core's measured memory bandwidth.
#   bench/reverb_before_after.sh [BUILD_DIR]   (default build/default, configured with LX62_BENCH on)
#   CORE     the core to pin to (default the last one)
#   PASSES   passes of each program (default 5)
#   JOBS     build jobs (default 4)
# Needs the repository's history back to c630aa8 (not a shallow clone). The worktree stays for the
# next run; `git worktree remove --force build/reverb-before` removes it.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
core=${CORE:-$(($(nproc) - 1))}
passes=${PASSES:-5}
jobs=${JOBS:-4}
commit=c630aa8
before=build/reverb-before

cmake --build "$build" -j "$jobs" --target lx62_reverb_bench >/dev/null
if [ ! -d "$before" ]; then
    git worktree add --detach "$before" "$commit" >/dev/null
fi
cp bench/ReverbBench.cpp "$before/bench/ReverbBench.cpp"
# That commit's benchmark did not yet run the reference core.
sed -i 's/PRIVATE lx62_reverb_dsp lx62_allocation_counter/PRIVATE lx62_reverb_dsp lx62_reverb_dsp_reference lx62_allocation_counter/' \
    "$before/bench/CMakeLists.txt"
(cd "$before" && cmake --preset default >/dev/null && cmake --build --preset default -j "$jobs" --target lx62_reverb_bench >/dev/null)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() { # side program filter min_time
    taskset -c "$core" "$2" --benchmark_filter="$3" --benchmark_min_time="$4" --benchmark_format=json \
        >"$(mktemp -p "$out" "$1.XXXXXX")" 2>/dev/null
}
for pass in $(seq "$passes"); do
    for side in before now; do
        program=$build/bench/lx62_reverb_bench
        [ "$side" = before ] && program=$before/build/default/bench/lx62_reverb_bench
        run "$side" "$program" 'reverbInstances<CSReverb>' 0.2
        run "$side" "$program" 'reverbParameterChange<CSReverb>' 0.05
    done
    run now "$build/bench/lx62_reverb_bench" 'oneCoreBandwidth' 0.5
done

python3 - "$out" <<'EOF'
import collections, glob, json, os, statistics, sys
values = collections.defaultdict(list)
for path in glob.glob(os.path.join(sys.argv[1], '*')):
    side = os.path.basename(path).split('.')[0]
    for b in json.load(open(path))['benchmarks']:
        for key in ('real_time', 'block', 'KB', 'streams', 'GBps'):
            if key in b:
                values[(side, b['name'], key)].append(b[key])
def median(side, name, key):
    return statistics.median(values[(side, name, key)])
print('| type, code | a change (11 parameters) | block: 1 instance | 8 | 32 '
      '| 1, a change every block | 8, a change every block | 32, a change every block |')
print('|---|---|---|---|---|---|---|---|')
for t, label in enumerate(['Hall', 'Room', 'Plate']):
    for side, code in (('before', 'c630aa8'), ('now', 'now')):
        changes = [median(side, f'reverbParameterChange<CSReverb>/type:{t}/parameter:{p}', 'real_time')
                   for p in range(11)]
        cells = [f'{min(changes):.2f} to {max(changes):.2f}']
        for change in (0, 1):
            for count in (1, 8, 32):
                name = f'reverbInstances<CSReverb>/type:{t}/instances:{count}/change:{change}'
                cells.append(f'{median(side, name, "block") * 1e6:.2f}')
        print(f'| {label}, {code} | ' + ' | '.join(cells) + ' |')
print()
for t, label in enumerate(['Hall', 'Room', 'Plate']):
    name = f'reverbInstances<CSReverb>/type:{t}/instances:1/change:0'
    print(f'{label}: a block touches {median("now", name, "KB"):.0f} KB of delay memory in '
          f'{median("now", name, "streams"):.0f} streams')
for mb in (4, 256):
    print(f'one core, two arrays of {mb} MB: {median("now", f"oneCoreBandwidth/MB:{mb}", "GBps"):.1f} GB/s')
EOF
