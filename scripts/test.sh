#!/usr/bin/env bash
# Builds everything and runs every test: the full suite and the benchmarks (compiled, not timed)
# with g++, warnings as errors; the tests of concurrent code again under ThreadSanitizer; then,
# with clang, every library and program and the fuzz targets, which run under libFuzzer over their
# seed corpora. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs" -L tsan

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
