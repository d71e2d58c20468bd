#!/usr/bin/env bash
# Builds everything and runs every test: the full suite and the benchmarks (compiled, not timed)
# with g++, warnings as errors; then the tests of concurrent code again under ThreadSanitizer.
# Installs missing packages first. The fuzz targets run in the full suite over their seed corpora;
# the clang build that fuzzes them with libFuzzer is a command of its own (README), as its compile
# and runs would take a quarter of the time this may take on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)
# Most tests spend their time waiting for other processes, threads and timers, so more of them run
# at once than there are processors.
test_jobs=$((jobs * 4))
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$test_jobs"

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$test_jobs" -L tsan
