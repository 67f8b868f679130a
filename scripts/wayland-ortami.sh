#!/usr/bin/env bash
# Runs a command as a native Wayland client under a private headless Weston compositor
# (QT_QPA_PLATFORM=wayland). Use it inside scripts/test-ortami.sh, or alone:
#   scripts/wayland-ortami.sh scripts/calistir.sh
set -euo pipefail
calisma=${XDG_RUNTIME_DIR:-}
if [ -z "$calisma" ] || [ ! -d "$calisma" ]; then
  calisma=$(mktemp -d /tmp/nirvel-wayland.XXXXXX)
  chmod 700 "$calisma"
  export XDG_RUNTIME_DIR=$calisma
fi
soket="nirvel-wayland-$$"
gunluk=$(mktemp /tmp/nirvel-weston.XXXXXX.log)
weston --backend=headless-backend.so --socket="$soket" --idle-time=0 --width=1280 --height=1024 \
  --no-config >"$gunluk" 2>&1 &
weston_pid=$!
bitir() {
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  rm -f "$gunluk"
}
trap bitir EXIT
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$soket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$gunluk" >&2; exit 1; }
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$soket" ] || { echo "weston açılmadı" >&2; cat "$gunluk" >&2; exit 1; }

export WAYLAND_DISPLAY=$soket QT_QPA_PLATFORM=wayland
# The headless compositor has no seat; Qt 6.4's Wayland text input then dereferences the missing
# input device when a text field is made. The compose input context needs no seat.
export QT_IM_MODULE=${QT_IM_MODULE:-compose}
unset DISPLAY
"$@"
