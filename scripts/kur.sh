#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the development peers need. Idempotent.
set -euo pipefail
PAKETLER=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-websockets-dev qt6-webengine-dev qt6-l10n-tools qt6-translations-l10n
  qtkeychain-qt6-dev qcoro-qt6-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qttest qml6-module-qtwebengine qml6-module-qtmultimedia
  qml6-module-qtqml qml6-module-qtquick-shapes qml6-module-qtqml-models
  qml6-module-qt-labs-folderlistmodel
  libqt6svg6 libqt6opengl6 libqt6sql6-sqlite
  libssl-dev openssl ca-certificates libqrencode-dev
  libgl1-mesa-dri libegl-mesa0 libgl-dev fonts-dejavu-core
  xvfb xauth x11-utils xdotool imagemagick libx11-dev procps iproute2
  dbus dbus-x11 gnome-keyring libsecret-tools
  python3-websockets nginx-light
  pulseaudio pulseaudio-utils espeak-ng sox libpulse0
  clang-14 libclang-rt-14-dev
  desktop-file-utils python3-xdg lxmenu-data
  lintian appstream file weston qt6-wayland
  sqlite3 util-linux
  at-spi2-core python3-pyatspi python3-gi gir1.2-glib-2.0
  dunst
)
eksik=()
for p in "${PAKETLER[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || eksik+=("$p")
done
if [ ${#eksik[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${eksik[@]}"
fi
