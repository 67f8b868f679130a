#!/usr/bin/env bash
# Crash-safety soak: kills the real program with SIGKILL at random moments and checks every store
# it keeps afterwards. Run inside the test environment after building the program, the agent and
# the development server:
#   cmake --build build --target nirvel-asistan nirvel-asistan-ajan nirvel-gelistirme-sunucusu
#   dbus-run-session -- bash scripts/test-ortami.sh bash bench/ani_kapanma.sh [KILLS=200] [SEED]
# The window pairs itself once through the development agent; then every cycle starts the
# program, sends "/uzun" (a long streamed answer) or, every third cycle, changes settings and
# history by starting a new conversation, and kills it with SIGKILL after a random 0-3 s: during
# start-up (preferences written), while the answer streams (history written) or after it.
# After each kill: SQLite's integrity_check on the history, the preferences file parsed by the
# next start (a damaged file would be moved aside as *.bozuk-*), no half model file in place, and
# the request the server received in that cycle still in the history (counted as a loss if not).
set -uo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
olum=${1:-200}
RANDOM=${2:-7}
yapi=${NIRVEL_YAPI:-$kok/build}
program="$yapi/host/nirvel-asistan"
sunucu="$yapi/tools/gelistirme_sunucusu/nirvel-gelistirme-sunucusu"
for f in "$program" "$yapi/host/nirvel-asistan-ajan" "$sunucu"; do
  [ -x "$f" ] || { echo "derlenmemiş: $f" >&2; exit 2; }
done
[ -n "${DISPLAY:-}" ] && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] ||
  { echo "scripts/test-ortami.sh altında çalıştırın" >&2; exit 2; }

is=$(mktemp -d /tmp/nirvel-olum.XXXXXX)
ev="$is/ev"
export HOME="$ev" XDG_CONFIG_HOME="$ev/.config" XDG_DATA_HOME="$ev/.local/share" XDG_CACHE_HOME="$ev/.cache"
export NIRVEL_GELISTIRME_PORTU=$((20000 + RANDOM % 20000))
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
veri="$XDG_DATA_HOME/Nirvel/Nirvel Asistan"
tercih="$XDG_CONFIG_HOME/Nirvel/Nirvel Asistan.conf"
mkdir -p "$(dirname "$tercih")"
printf '[General]\ntanitimGosterildi=true\n' >"$tercih"
klasor=$("$sunucu" --yalniz-hazirla | tail -n 1)
export SSL_CERT_FILE="$klasor/guven.pem"
printf '{"kurulu": true}\n' >"$klasor/ajan-durumu.json"
printf '{"permissions": []}\n' >"$is/senaryo.json"
mkfifo "$is/kontrol"
"$sunucu" --senaryo "$is/senaryo.json" <>"$is/kontrol" >"$is/sunucu.log" 2>&1 &
sunucu_pid=$!
uygulama_pid=""
temizle() {
  [ -n "$uygulama_pid" ] && kill -KILL "$uygulama_pid" 2>/dev/null
  kill "$sunucu_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "${NIRVEL_OLUM_SAKLA:-}" ] || rm -rf "$is"
}
trap temizle EXIT
for _ in $(seq 100); do grep -q '^HAZIR ' "$is/sunucu.log" && break; sleep 0.1; done

hello_sayisi() { grep -c '"type":"hello"' "$is/sunucu.log"; }
baslat() {
  "$program" >>"$is/uygulama.log" 2>&1 &
  uygulama_pid=$!
}
pencere() { xdotool search --onlyvisible --pid "$uygulama_pid" 2>/dev/null | head -n 1; }

# Pairing once, then a clean close: the stores start sound.
baslat
for _ in $(seq 600); do [ "$(hello_sayisi)" -gt 0 ] && break; sleep 0.1; done
[ "$(hello_sayisi)" -gt 0 ] || { echo "eşleşme olmadı; günlük: $is/uygulama.log" >&2; NIRVEL_OLUM_SAKLA=1; exit 1; }
kill -TERM "$uygulama_pid"; wait "$uygulama_pid"; uygulama_pid=""

bozuk=0; kayip=0; ulasan=0; yarim_model=0; artik_gecici=0; akis_icinde=0
for ((n = 1; n <= olum; n++)); do
  once=$(hello_sayisi)
  baslat
  eylem=yazi
  ((n % 3 == 0)) && eylem=yeni
  gecikme_ms=$((RANDOM % 3000))
  # Start-up kills come at any moment; the others once the chat is connected.
  if ((n % 4 != 0)); then
    for _ in $(seq 300); do [ "$(hello_sayisi)" -gt "$once" ] && break; sleep 0.05; done
    w=$(pencere)
    if [ -n "$w" ]; then
      eval "$(xdotool getwindowgeometry --shell "$w")"
      if [ $eylem = yeni ]; then
        # "Yeni konuşma" in the header: a new session id in the preferences, history dropped.
        xdotool mousemove $((X + WIDTH - 105)) $((Y + 30)) click 1 2>/dev/null
      fi
      xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT - 40)) click 1 type --delay 5 "/uzun $n" 2>/dev/null
      xdotool mousemove $((X + WIDTH - 50)) $((Y + HEIGHT - 40)) click 1 2>/dev/null
      [ -n "${NIRVEL_OLUM_EKRAN:-}" ] && import -window root "$is/ekran-$n.png"
      akis_icinde=$((akis_icinde + 1))
    fi
  fi
  sleep "$(printf '%d.%03d' $((gecikme_ms / 1000)) $((gecikme_ms % 1000)))"
  kill -KILL "$uygulama_pid" 2>/dev/null
  wait "$uygulama_pid" 2>/dev/null
  uygulama_pid=""

  db="$veri/gecmis.sqlite"
  if [ -f "$db" ]; then
    # A copy: the check must not change what the next start finds.
    cp "$db" "$is/kopya.sqlite"; rm -f "$is/kopya.sqlite-wal"
    [ -f "$db-wal" ] && cp "$db-wal" "$is/kopya.sqlite-wal"
    sonuc=$(sqlite3 "$is/kopya.sqlite" 'PRAGMA integrity_check' 2>&1)
    if [ "$sonuc" != ok ]; then bozuk=$((bozuk + 1)); echo "$n: geçmiş bozuk: $sonuc"; fi
  fi
  if [ -n "$(ls "$(dirname "$tercih")" | grep 'bozuk-')" ] || [ -n "$(ls "$veri" 2>/dev/null | grep 'bozuk-')" ]; then
    bozuk=$((bozuk + 1)); echo "$n: bir depo kenara alınmış: $(ls "$(dirname "$tercih")" "$veri" | grep bozuk-)"
    mkdir -p "$is/kenar"; mv "$(dirname "$tercih")"/*bozuk-* "$veri"/*bozuk-* "$is/kenar/" 2>/dev/null
  fi
  if ! grep -q '^\[General\]' "$tercih" 2>/dev/null || grep -qvE '^(\[[^]]*\]|[A-Za-z]+=.*|)$' "$tercih"; then
    bozuk=$((bozuk + 1)); echo "$n: tercih dosyası okunmuyor"; cp "$tercih" "$is/tercih-$n" 2>/dev/null
  fi
  artik_gecici=$((artik_gecici + $(ls -a "$(dirname "$tercih")" | grep -c 'conf\.')))
  # A model is downloaded to a side file (".indiriliyor") and renamed into place once verified.
  while IFS= read -r m; do
    [ "$(head -c 4 "$m")" = lmgg ] || yarim_model=$((yarim_model + 1))
  done < <(find "$veri" -name '*.bin' 2>/dev/null)
  # The request the server received in this cycle is in the history.
  if grep -q "/uzun $n\b" "$is/sunucu.log" && [ -f "$db" ]; then
    ulasan=$((ulasan + 1))
    cp "$db" "$is/kopya.sqlite"; rm -f "$is/kopya.sqlite-wal"
    [ -f "$db-wal" ] && cp "$db-wal" "$is/kopya.sqlite-wal"
    sqlite3 "$is/kopya.sqlite" "SELECT 1 FROM mesajlar WHERE metin = '/uzun $n' LIMIT 1" | grep -q 1 ||
      { kayip=$((kayip + 1)); echo "$n: sunucuya ulaşan istek geçmişte yok"; }
  fi
  ((n % 20 == 0)) && echo "$n öldürme: bozulma $bozuk, yarım model $yarim_model"
done

echo "öldürme $olum, bağlıyken istek gönderilen $akis_icinde, sunucuya ulaşan istek $ulasan," \
  "geçmişte olmayan $kayip, bozulma $bozuk, yarım model $yarim_model," \
  "kalan geçici tercih dosyası $artik_gecici"
[ $bozuk -eq 0 ] && [ $yarim_model -eq 0 ]
