#!/usr/bin/env bash
# Runs Nirvel Asistan against the development server and agent: installs what is missing,
# builds, starts the server on 127.0.0.1 in the background and stops it when the app exits.
# Port: NIRVEL_GELISTIRME_PORTU (default 8765). Control lines for the server (see
# tools/gelistirme_sunucusu/main.cpp) can be written into the FIFO whose path is printed.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
bash "$kok/scripts/kur.sh"
bash "$kok/scripts/derle.sh"

araclar="$kok/build/tools/gelistirme_sunucusu"
export NIRVEL_GELISTIRME_PORTU="${NIRVEL_GELISTIRME_PORTU:-8765}"
# Creates the development CA and server certificate on first use; prints the folder.
klasor=$("$araclar/nirvel-gelistirme-sunucusu" --yalniz-hazirla | tail -n 1)
export SSL_CERT_FILE="$klasor/guven.pem"

gecici=$(mktemp -d /tmp/nirvel-calistir.XXXXXX)
kontrol="$gecici/kontrol"
mkfifo "$kontrol"
sunucu_pid=""
temizle() {
  if [ -n "$sunucu_pid" ]; then
    kill "$sunucu_pid" 2>/dev/null || true
    wait "$sunucu_pid" 2>/dev/null || true
  fi
  rm -rf "$gecici"
}
trap temizle EXIT
trap 'exit 130' INT TERM

# Read-write open keeps the FIFO from hitting end-of-file when a writer goes away.
"$araclar/nirvel-gelistirme-sunucusu" <>"$kontrol" >"$gecici/sunucu.log" 2>&1 &
sunucu_pid=$!
for _ in $(seq 100); do
  grep -q '^HAZIR ' "$gecici/sunucu.log" 2>/dev/null && break
  if ! kill -0 "$sunucu_pid" 2>/dev/null; then
    echo "Geliştirme sunucusu başlamadı:" >&2
    cat "$gecici/sunucu.log" >&2
    exit 1
  fi
  sleep 0.1
done
grep -q '^HAZIR ' "$gecici/sunucu.log" || { echo "Geliştirme sunucusu yanıt vermedi." >&2; exit 1; }
echo "Geliştirme sunucusu: wss://localhost:$NIRVEL_GELISTIRME_PORTU/ws (günlük: $gecici/sunucu.log)"
echo "Sunucu komutları için: echo 'guc-onay' > $kontrol"

# The development agent sits beside the app, where the app looks for it first: a new user
# sees its setup wizard, then the window pairs itself through it and the chat opens.
ajan="$kok/build/host/nirvel-asistan-ajan"
cmake --build "$kok/build" --target nirvel-asistan-ajan
[ -x "$ajan" ] || { echo "Geliştirme ajanı derlenemedi: $ajan" >&2; exit 1; }
echo "Geliştirme ajanı: $ajan (kurulum durumu: $klasor/ajan-durumu.json)"

[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
"$kok/build/host/nirvel-asistan"
