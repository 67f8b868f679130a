#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). Extra args go to CMake.
# NIRVEL_DEBUGSIZ=1 leaves the debug info out (CI: the build and its links take a third less
# time; the sanitizer build keeps line tables for its reports).
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
ek=()
if [ -n "${NIRVEL_DEBUGSIZ:-}" ]; then
  ek=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
fi
if [ ! -f "$kok/build/build.ninja" ]; then
  cmake -S "$kok" -B "$kok/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ek[@]+"${ek[@]}"} "$@"
fi
cmake --build "$kok/build"
