#!/usr/bin/env bash
# Installs what the build needs, builds Velloran and starts it under Wine.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
build="${VELLORAN_BUILD:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target velloran wine_prefix
exec "$build/wine/wine-run.sh" "$build/bin/velloran.exe"
