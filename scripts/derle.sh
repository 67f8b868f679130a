#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). Extra args go to CMake.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$kok/build/build.ninja" ]; then
  cmake -S "$kok" -B "$kok/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$kok/build"
