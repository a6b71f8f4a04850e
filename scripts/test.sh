#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test under Wine.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/check-format.sh"
build="${VELLORAN_BUILD:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
(cd "$build" && ctest --output-on-failure -j "$(nproc)")
# The pure modules again, natively with the sanitizers, and the fuzz corpora.
"$here/scripts/native.sh" test
