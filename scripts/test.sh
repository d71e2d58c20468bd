#!/usr/bin/env bash
# Builds everything and runs every test: the full suite and the benchmarks (compiled, not timed)
# with g++, warnings as errors; the tests of concurrent code again under ThreadSanitizer; then,
# with clang, the fuzz targets, which run under libFuzzer over their seed corpora. Installs missing
# packages first. On two cores this takes about 30 minutes, nearly all of it in the three compiles;
# the clang compile of every other program (`cmake --build --preset fuzz`) is left to the fuzz
# preset itself, as it would add about 5 minutes there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)
# Most tests spend their time waiting for other processes, threads and timers, so more of them run
# at once than there are processors. The fuzz runs are timed and busy throughout: one per processor.
test_jobs=$((jobs * 4))
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$test_jobs"

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$test_jobs" -L tsan

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_targets -j "$jobs"
ctest --preset fuzz -j "$jobs"
