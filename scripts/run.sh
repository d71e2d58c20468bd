#!/usr/bin/env bash
# Runs the mixer application on the emulated device. Installs missing packages and builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

app=build/default/mixer/app/Panorel_LX62
if [ ! -x "$app" ]; then
    echo "run: the mixer application is not part of this build yet; built:"
    find build/default -maxdepth 4 -type f \( -perm -u+x -o -name '*.so' \) \
        ! -path '*/CMakeFiles/*' ! -name '*.sh' -printf '  %P\n' | sort
    exit 0
fi
exec "$app" "$@"
