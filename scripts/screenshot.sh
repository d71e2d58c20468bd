#!/usr/bin/env bash
# Takes a screenshot of the mixer application's main window under Xvfb, running on the emulated
# device, and prints where the PNG is. Installs missing packages and builds first.
#   LX62_BUILD_DIR   the build folder (default build/default)
#   LX62_BUILD_JOBS  parallel build jobs (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=${LX62_BUILD_DIR:-build/default}
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j "${LX62_BUILD_JOBS:-4}" --target mixer_app_screenshot
ctest --test-dir "$build" -R '^mixer_app_screenshot$' --output-on-failure >/dev/null
echo "$build/screenshots/panorel-lx62.png"
