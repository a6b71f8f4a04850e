#!/usr/bin/env bash
# The pure modules built for Linux with Clang and the sanitizers.
# "build" only builds; "test" (the default) also runs their unit tests and
# the replay of every fuzz target's seed corpus.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELLORAN_NATIVE_BUILD:-$here/build-native}"
cmake -S "$here/native" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build"
if [ "${1:-test}" = test ]; then
  cd "$build"
  ctest --output-on-failure -j "$(nproc)"
fi
