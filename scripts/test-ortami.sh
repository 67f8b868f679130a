#!/usr/bin/env bash
# Runs a command inside the test environment: a private X display, an unlocked Secret Service
# and a virtual microphone. Call it inside dbus-run-session.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
gecici=$(mktemp -d /tmp/nirvel-test.XXXXXX)
export XDG_RUNTIME_DIR="$gecici/run"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_QUICK_CONTROLS_STYLE=Material
temizle() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "${ATSPI_PID:-}" ] && kill "$ATSPI_PID" 2>/dev/null || true
  [ -n "${PULSE_BASLADI:-}" ] && pulseaudio --kill 2>/dev/null || true
  rm -rf "$gecici"
}
trap temizle EXIT

# X display for the window tests (Material draws faithfully only there).
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$gecici/xvfb.log" 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  break
done
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Secret Service: gnome-keyring, unlocked with a throwaway password, its keyring in the throwaway
# folder so that no secret outlives the run (nor comes from an earlier one).
mkdir -p "$gecici/veri"
eval "$(printf %s nirvel-test | XDG_DATA_HOME="$gecici/veri" gnome-keyring-daemon --unlock --components=secrets 2>/dev/null | sed 's/^/export /')"

# Optional pieces that later parts of the test environment add (virtual microphone, …).
for ek in "$kok"/scripts/test-ortami.d/*.sh; do
  [ -f "$ek" ] && source "$ek"
done

"$@"
