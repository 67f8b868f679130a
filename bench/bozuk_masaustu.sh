#!/usr/bin/env bash
# Starts the real program in degraded desktops and checks that it shows its window, stays up and
# says once, in the log, what is missing; any abort, sanitizer report or missing window is a
# failure, logged with its backtrace. Run inside the test environment:
#   dbus-run-session -- bash scripts/test-ortami.sh bash bench/bozuk_masaustu.sh [PROGRAM] [CYCLES]
# PROGRAM defaults to build/host/nirvel-asistan (build-asan/host/nirvel-asistan for the ASan run);
# CYCLES (default: one per environment) go round the environments in turn, all sharing one home
# folder, so that each starts in a home another environment left behind.
# Environments: no session bus (address set to nothing), no session bus variable at all, a bus
# without Secret Service, notifications or tray, no PulseAudio, a read-only home, a full home
# (64 KiB), a damaged preferences file. The read-only and full homes need root (mounts in a
# private mount namespace); otherwise they are skipped.
set -uo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$kok/build/host/nirvel-asistan}
ortamlar=(veriyolu-yok veriyolu-degiskeni-yok gizli-servis-yok ses-yok salt-okunur-ev dolu-ev
  bozuk-tercihler)
dongu=${2:-${#ortamlar[@]}}
[ -x "$program" ] || { echo "program yok: $program" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "X ekranı yok (scripts/test-ortami.sh altında çalıştırın)" >&2; exit 2; }
kokmu=0
[ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null && kokmu=1

is=$(mktemp -d /tmp/nirvel-bozuk.XXXXXX)
trap 'rm -rf "$is"' EXIT
ev="$is/ev"
mkdir -p "$ev"
cat >"$is/bos-veriyolu.conf" <<'XML'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
XML
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:new_delete_type_mismatch=0:handle_abort=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
tercih="$ev/.config/Nirvel/Nirvel Asistan.conf"

# Whether process $1 is $2 or one of its descendants.
soyundan() {
  local p=$1
  while [ -n "$p" ] && [ "$p" -gt 1 ]; do
    [ "$p" = "$2" ] && return 0
    p=$(awk '/^PPid:/ {print $2}' "/proc/$p/status" 2>/dev/null)
  done
  return 1
}

# One start: the program (under the environment's wrapper) runs until its window is mapped, then
# for a moment more, then gets SIGTERM. Prints "tamam", "atlandı" or the failure.
bir_kosu() {
  local ortam=$1 gunluk=$2
  local -a on=() env_ek=()
  env_ek=(HOME="$ev" XDG_CONFIG_HOME="$ev/.config" XDG_DATA_HOME="$ev/.local/share"
    XDG_CACHE_HOME="$ev/.cache" QT_LOGGING_RULES="nirvel.*.info=true")
  local beklenen=""
  case $ortam in
    veriyolu-yok)
      env_ek+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$is/veriyolu-yok")
      beklenen="güvenli anahtar deposu" ;;
    veriyolu-degiskeni-yok)
      on=(env -u DBUS_SESSION_BUS_ADDRESS)
      beklenen="" ;;
    gizli-servis-yok)
      on=(dbus-run-session --config-file="$is/bos-veriyolu.conf" --)
      beklenen="Secret Service" ;;
    ses-yok)
      env_ek+=(PULSE_SERVER="unix:$is/pulse-yok")
      beklenen="mikrofon" ;;
    salt-okunur-ev)
      [ $kokmu -eq 1 ] || { echo atlandı; return; }
      mkdir -p "$ev/.config/Nirvel" "$ev/.local/share"
      on=(unshare -m --propagation private bash -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$ev")
      beklenen="yazılam" ;;
    dolu-ev)
      [ $kokmu -eq 1 ] || { echo atlandı; return; }
      local dolu="$is/dolu"
      mkdir -p "$dolu"
      on=(unshare -m --propagation private bash -c 'mount -t tmpfs -o size=64k tmpfs "$0" && head -c 1M /dev/zero >"$0/doldur" 2>/dev/null; exec "$@"' "$dolu")
      env_ek+=(XDG_CONFIG_HOME="$dolu/.config" XDG_DATA_HOME="$dolu/.local/share" XDG_CACHE_HOME="$dolu/.cache")
      beklenen="Grafik önbelleği kapalı" ;;
    bozuk-tercihler)
      mkdir -p "$(dirname "$tercih")"
      head -c 300 /dev/urandom >"$tercih"
      beklenen="Ayarlar dosyası bozuk" ;;
  esac
  "${on[@]}" env "${env_ek[@]}" "$program" >"$gunluk" 2>&1 &
  local pid=$! pencere="" program_pid="" i w p
  # The wrapper (dbus-run-session, unshare) forks; the window belongs to the program, a
  # descendant of the wrapper (other tests may show windows of the same name on this display).
  for i in $(seq 300); do
    kill -0 $pid 2>/dev/null || break
    for w in $(xdotool search --onlyvisible --name '^Nirvel Asistan$' 2>/dev/null); do
      p=$(xdotool getwindowpid "$w" 2>/dev/null) || continue
      if soyundan "$p" $pid; then pencere=$w; program_pid=$p; fi
    done
    [ -n "$pencere" ] && break
    sleep 0.1
  done
  sleep 1
  local canli=0
  [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null && canli=1
  [ -n "$program_pid" ] && kill -TERM "$program_pid" 2>/dev/null
  for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  local rc=$?
  if [ -z "$pencere" ] && grep -q 'could not connect to display' "$gunluk" &&
    ! grep -qE 'AddressSanitizer|runtime error:' "$gunluk"; then
    # The test's X server refused the connection (seen under parallel load): Qt then stops, as
    # any program without a display must. Not the program's fault; the caller tries again.
    echo "EKRAN REDDETTİ"
  elif grep -qE 'AddressSanitizer|runtime error:|Aborted|SIGABRT|terminate called|qFatal|QFATAL' "$gunluk"; then
    echo "ÇÖKTÜ (çıkış $rc)"
  elif [ -z "$pencere" ]; then
    echo "PENCERE YOK (çıkış $rc)"
  elif [ $canli -eq 0 ]; then
    echo "PENCEREDEN SONRA KAPANDI (çıkış $rc)"
  elif [ -n "$beklenen" ] && ! grep -q "$beklenen" "$gunluk"; then
    echo "GÜNLÜK SATIRI YOK: $beklenen"
  else
    echo tamam
  fi
}

hata=0
declare -A sayac
for ((n = 0; n < dongu; n++)); do
  ortam=${ortamlar[n % ${#ortamlar[@]}]}
  gunluk="$is/kosu-$n.log"
  sonuc=$(bir_kosu "$ortam" "$gunluk")
  if [ "$sonuc" = "EKRAN REDDETTİ" ]; then
    sayac["$ortam ekran bağlantıyı reddetti, yeniden denendi"]=$((${sayac["$ortam ekran bağlantıyı reddetti, yeniden denendi"]:-0} + 1))
    sleep 1
    sonuc=$(bir_kosu "$ortam" "$gunluk")
  fi
  sayac["$ortam $sonuc"]=$((${sayac["$ortam $sonuc"]:-0} + 1))
  if [ "$sonuc" != tamam ] && [ "$sonuc" != atlandı ]; then
    hata=1
    kayit="${NIRVEL_BOZUK_KAYIT:-$kok/build}/bozuk-masaustu-$n-$ortam.log"
    cp "$gunluk" "$kayit" 2>/dev/null || true
    echo "$n $ortam: $sonuc (günlük: $kayit)"
    grep -A40 -E 'AddressSanitizer|runtime error:|Aborted|terminate called|qFatal' "$gunluk" | head -60
  fi
done
for k in "${!sayac[@]}"; do echo "${sayac[$k]} × $k"; done | sort -k3
exit $hata
