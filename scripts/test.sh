#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Usage: scripts/test.sh [ctest args]
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
bash "$kok/scripts/kur.sh"
bash "$kok/scripts/derle.sh"
exec dbus-run-session -- bash "$kok/scripts/test-ortami.sh" \
  ctest --test-dir "$kok/build" --output-on-failure --timeout 600 "$@"
