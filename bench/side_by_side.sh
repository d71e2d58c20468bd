#!/usr/bin/env bash
# side_by_side.sh - the project's effects and the open-source peers of their kinds in one run on one
# CPU, interleaved, and the table of their costs with the ratios.
#
#   bash bench/side_by_side.sh [--peers DIR] [-n PASSES] [-d SECONDS] [-a CPU] [--no-build]
#
#   --peers DIR   the folder of peers.sh (default: ../shared/peers beside the clone; it may be
#                 read-only: everything built or written goes to $WORK)
#   -n PASSES     passes (default 3); each runs every program once, every other pass in reverse
#   -d SECONDS    timed audio per program and case (default 5; the amp benchmark times 10 s
#                 chunks as often as Google Benchmark asks)
#   -a CPU        the CPU every program is pinned to (default: the last one)
#   --no-build    use the default preset's programs as they are
#   WORK=/dir     raw outputs (default /tmp/lx62-side-by-side)
#   JOBS=N        parallel compile jobs of the build (default 4)
#
# Project: lx62_channelstrip_host_bench, lx62_reverb_host_bench and lx62_guitaramp_bench of the
# default preset (-O2), built here. Peers: the commands of peers.sh (which installs its Debian
# packages and builds its LV2 host first), the mono amps (GxAmplifier-X, GxMetal, GxRedeye Chump) at
# 48 and 96 kHz, each amp row against the one that was fastest at its rate. Every figure holds one
# pair of clock reads around each block, as the peers' host counts them: the host benchmarks take
# theirs off, so it is added back. Only the ratios within one run mean anything on a shared machine.
set -euo pipefail
export LC_ALL=C

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PEERS=""
PASSES=3
DUR=5
CPU=$(($(nproc) - 1))
BUILD=1
while [ $# -gt 0 ]; do
  case "$1" in
    --peers) PEERS="$2"; shift 2 ;;
    -n) PASSES="$2"; shift 2 ;;
    -d) DUR="$2"; shift 2 ;;
    -a) CPU="$2"; shift 2 ;;
    --no-build) BUILD=0; shift ;;
    -h|--help) awk 'NR > 1 && /^#/ { print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
if [ -z "$PEERS" ]; then
  PEERS="$ROOT/../shared/peers"
fi
if [ ! -f "$PEERS/peers.sh" ]; then
  echo "no peers.sh in $PEERS: give its folder with --peers DIR" >&2
  exit 2
fi
PEERS="$(cd "$PEERS" && pwd)"
WORK="${WORK:-/tmp/lx62-side-by-side}"
mkdir -p "$WORK"
BIN="$ROOT/build/default/bench"

if [ "$BUILD" = 1 ]; then
  (cd "$ROOT" && cmake --preset default >"$WORK/configure.log" &&
    cmake --build --preset default -j "${JOBS:-4}" --target lx62_channelstrip_host_bench lx62_reverb_host_bench \
      lx62_guitaramp_bench >"$WORK/build.log") || { echo "build failed: see $WORK/build.log" >&2; exit 1; }
fi
# A short run of every peer installs what peers.sh needs and builds its host into $WORK/peers.
WORK="$WORK/peers" bash "$PEERS/peers.sh" -n 1 -d 0.05 -a "$CPU" >"$WORK/peers-setup.log" 2>&1 ||
  { echo "peers.sh failed: see $WORK/peers-setup.log" >&2; exit 1; }

# name<TAB>command, the programs of one pass in order.
declare -a NAMES=() COMMANDS=()
AMP_PEERS="gx-amplifier-x gx-metal-amp gx-redeye-chump"
add() { NAMES+=("$1"); COMMANDS+=("$2"); }
peer_command() { WORK="$WORK/peers" bash "$PEERS/peers.sh" --commands -d "$DUR" -a "$CPU" | awk -F'\t' -v n="$1" '$1 == n { print $2 }'; }
pin="taskset -c $CPU"
add strip "$pin $(printf '%q' "$BIN/lx62_channelstrip_host_bench") --seconds $DUR --frames 256"
add lsp-compressor-stereo "$(peer_command lsp-compressor-stereo)"
add lsp-para-eq-x16-stereo "$(peer_command lsp-para-eq-x16-stereo)"
add reverb "$pin $(printf '%q' "$BIN/lx62_reverb_host_bench") --seconds $DUR --frames 256"
for p in dragonfly-room dragonfly-plate dragonfly-hall gx-zita-rev1-stereo; do add "$p" "$(peer_command "$p")"; done
add amp "$pin $(printf '%q' "$BIN/lx62_guitaramp_bench")"
# The mono amps of peers.sh, each at both rates.
for p in $AMP_PEERS; do
  c="$(peer_command "$p")"
  add "$p" "$c"
  add "$p-96k" "${c/ -a / -r 96000 -a }"
done
for i in "${!NAMES[@]}"; do
  if [ -z "${COMMANDS[$i]}" ]; then echo "peers.sh has no ${NAMES[$i]}" >&2; exit 1; fi
done

RESULTS="$WORK/results.txt"
: >"$RESULTS"
echo "# side_by_side.sh $(date -u +%Y-%m-%dT%H:%MZ) | $(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo '?') |" \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //') | CPU $CPU | $PASSES passes of $DUR s"
for ((pass = 1; pass <= PASSES; pass++)); do
  order=("${!NAMES[@]}")
  if ((pass % 2 == 0)); then
    mapfile -t order < <(printf '%s\n' "${order[@]}" | tac)
  fi
  for i in "${order[@]}"; do
    name="${NAMES[$i]}"
    out="$WORK/$name.pass$pass.txt"
    echo "# pass $pass: $name" >&2
    eval "${COMMANDS[$i]}" >"$out" 2>&1 || { echo "$name failed: see $out" >&2; exit 1; }
    case "$name" in
      strip|reverb)
        # "NAME  256 frames  X us/block ...": the clock pair the program took off goes back on.
        awk -v kind="$name" -v pass="$pass" '
          /ns per read pair taken off/ { for (f = 2; f <= NF; ++f) if ($f == "ns" && $(f + 1) == "per") clock = substr($(f - 1), 2) / 1000 }
          / frames / && /us\/block/ && !/memory/ {
            label = substr($0, 1, 22); sub(/ +$/, "", label); gsub(/ /, "-", label)
            for (f = 1; f <= NF; ++f) if ($(f + 1) == "us/block") { print kind "-" label, pass, $f + clock; break }
          }' "$out" >>"$RESULTS" ;;
      amp)
        # "leadEngine/rate:48000/moving:0/manual_time ... rtf=236.1": RTF to us per 256-frame block.
        awk -v pass="$pass" '
          /Engine\/rate:/ && / rtf=/ {
            split($1, p, "/"); model = p[1]; sub(/Engine$/, "", model); rate = p[2]; sub(/rate:/, "", rate)
            moving = p[3]; sub(/moving:/, "", moving)
            for (f = 1; f <= NF; ++f) if ($f ~ /^rtf=/) { v = substr($f, 5); if (v ~ /k$/) v = v * 1000; rtf = v + 0 }
            print "amp-" model "-" rate "-" (moving + 0 ? "moving" : "rest"), pass, 256 / rate / rtf * 1e6
          }' "$out" >>"$RESULTS" ;;
      *)
        awk -v name="$name" -v pass="$pass" '/^RESULT / {
            for (f = 2; f <= NF; ++f) { split($f, kv, "="); r[kv[1]] = kv[2] }
            print name, pass, r["block"] / r["rate"] / r["rtf"] * 1e6 }' "$out" >>"$RESULTS" ;;
    esac
  done
done

# The table: medians over the passes, in us per 256-frame block (the amps also as real-time factors).
awk '
  function median(key,   n, i, j, t, v) {
    n = count[key]; for (i = 1; i <= n; ++i) v[i] = value[key, i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  function verdict(ratio, goal) { return ratio >= goal ? "yes" : "NO" }
  { value[$1, ++count[$1]] = $3 }
  END {
    printf "| effect | this project, us/block | fastest peer of its kind, us/block | ratio | goal | met |\n"
    printf "|---|---|---|---|---|---|\n"
    lsp = median("lsp-compressor-stereo") + median("lsp-para-eq-x16-stereo")
    split("stereo-default stereo-typical mono-default mono-typical", strips, " ")
    for (s = 1; s <= 4; ++s) {
      ours = median("strip-" strips[s]); r = lsp / ours
      printf "| channel strip, %s | %.2f | LSP Compressor + Parametric EQ x16, stereo: %.2f | %.2f | 2.5 | %s |\n",
             strips[s], ours, lsp, r, verdict(r, 2.5)
    }
    split("dragonfly-room dragonfly-plate dragonfly-hall gx-zita-rev1-stereo", peers, " ")
    best = ""
    for (p = 1; p <= 4; ++p) if (best == "" || median(peers[p]) < median(best)) best = peers[p]
    split("room hall plate", reverbs, " ")
    for (v = 1; v <= 3; ++v) {
      ours = median("reverb-" reverbs[v]); r = median(best) / ours
      printf "| reverb %s | %.2f | %s: %.2f | %.2f | 2 | %s |\n", reverbs[v], ours, best, median(best), r, verdict(r, 2)
    }
    # The fastest amp peer at each rate.
    n = split(ampPeers, gx, " ")
    gxName["gx-amplifier-x"] = "GxAmplifier-X"; gxName["gx-metal-amp"] = "GxMetal"
    gxName["gx-redeye-chump"] = "GxRedeye Chump"
    split("lead crunch clean drive", amps, " ")
    for (a = 1; a <= 4; ++a) for (rate = 48000; rate <= 96000; rate += 48000) {
      fastest = 0
      for (p = 1; p <= n; ++p) {
        t = median(gx[p] (rate == 48000 ? "" : "-96k"))
        if (fastest == 0 || t < peer) { fastest = p; peer = t }
      }
      for (m = 0; m < 2; ++m) {
        state = m ? "moving" : "rest"
        ours = median("amp-" amps[a] "-" rate "-" state); r = peer / ours
        printf "| amp %s, %d kHz, %s | %.2f (RTF %.0f) | %s: %.2f (RTF %.0f) | %.2f | 2 | %s |\n",
               amps[a], rate / 1000, state, ours, 256 / rate / ours * 1e6, gxName[gx[fastest]], peer,
               256 / rate / peer * 1e6, r, verdict(r, 2)
      }
    }
  }' ampPeers="$AMP_PEERS" "$RESULTS"
