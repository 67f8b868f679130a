#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# every test under them; any sanitizer report fails its test. Usage: scripts/test-sanitize.sh [ctest args]
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
bash "$kok/scripts/kur.sh"
if [ ! -f "$kok/build-asan/build.ninja" ]; then
  # -O1 with line tables only: sanitizer reports keep file and line, the build stays quick; the
  # benchmarks are measured on the plain build, so they are not built here.
  cmake -S "$kok" -B "$kok/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIRVEL_SANITIZE=ON \
    -DNIRVEL_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    ${NIRVEL_CMAKE_ARGS:-}
fi
cmake --build "$kok/build-asan"
# QtWebEngine's Chromium trips the new/delete type-mismatch check inside its own code when a web
# view is destroyed; leaks are not checked (Qt and its plugins keep process-lifetime caches).
export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec dbus-run-session -- bash "$kok/scripts/test-ortami.sh" \
  ctest --test-dir "$kok/build-asan" --output-on-failure --timeout 900 "$@"
