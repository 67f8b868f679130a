#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, separate build dir build-fuzz/) and runs each one.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (default 60 s per target, every target)
#   FUZZ_KOSU=N   stop a target after N executions instead (SECONDS then only caps the time)
#   FUZZ_IS=N     parallel fuzzing processes per target (default 1)
# First replays the kept regression inputs (fuzz/regresyon/TARGET/), then fuzzes from the seed
# corpus (fuzz/korpus/TARGET/). New corpus entries go to build-fuzz/korpus/TARGET/, crashing
# inputs to build-fuzz/bulgular/. Prints one line of figures per target; fails on any finding.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
sure=${1:-60}
shift || true
yapi="$kok/build-fuzz"
if [ ! -f "$yapi/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$kok" -B "$yapi" -G Ninja -DNIRVEL_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo ${FUZZ_CMAKE_ARGS:-}
fi
cmake --build "$yapi"

hedefler=("$@")
if [ ${#hedefler[@]} -eq 0 ]; then
  for k in "$kok"/fuzz/fuzz_*.cpp; do
    h=$(basename "$k" .cpp)
    [ -x "$yapi/fuzz/$h" ] && hedefler+=("$h")
  done
fi
mkdir -p "$yapi/bulgular"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$kok/fuzz/lsan.supp}
sonuc=0
for h in "${hedefler[@]}"; do
  ikili="$yapi/fuzz/$h"
  regresyon=("$kok/fuzz/regresyon/$h"/*)
  if [ -e "${regresyon[0]}" ]; then
    "$ikili" "${regresyon[@]}" >"$yapi/bulgular/$h-regresyon.log" 2>&1 || {
      echo "$h: a regression input fails again, see $yapi/bulgular/$h-regresyon.log"
      sonuc=1
      continue
    }
  fi
  mkdir -p "$yapi/korpus/$h"
  uzunluk=4096
  # Long enough for each reader's limits (16 KiB HTTP head, 4 KiB messages in the frame target);
  # the regex-heavy text readers are linear, so short inputs find the same paths faster.
  case "$h" in
    fuzz_http_yukseltme) uzunluk=20000 ;;
    fuzz_markdown) uzunluk=8192 ;;
    # Header and tensor table; the first tensors of the smallest shape fit.
    fuzz_model_basligi) uzunluk=65536 ;;
    fuzz_ws_cerceve) uzunluk=8192 ;;
    fuzz_ajan_yaniti | fuzz_sozluk | fuzz_metin_temizle) uzunluk=1024 ;;
  esac
  secenekler=(-max_total_time="$sure" -max_len="$uzunluk" -timeout=60 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$yapi/bulgular/$h-")
  [ -n "${FUZZ_KOSU:-}" ] && secenekler+=(-runs="$FUZZ_KOSU")
  [ "${FUZZ_IS:-1}" -gt 1 ] && secenekler+=(-fork="$FUZZ_IS")
  gunluk="$yapi/bulgular/$h.log"
  basla=$(date +%s)
  if "$ikili" "${secenekler[@]}" "$yapi/korpus/$h" "$kok/fuzz/korpus/$h" >"$gunluk" 2>&1; then
    durum="no crash"
  else
    durum="FINDING, see $gunluk"
    sonuc=1
  fi
  gecen=$(($(date +%s) - basla))
  kosu=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$gunluk" | awk '{s+=$2} END {print s+0}')
  printf '%-22s %12s executions in %6ss  %s\n' "$h" "$kosu" "$gecen" "$durum"
done
exit $sonuc
