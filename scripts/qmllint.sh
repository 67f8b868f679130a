#!/usr/bin/env bash
# Lints every view in app/qml against the built Nirvel module (its C++ types are described in
# BUILD/qml/Nirvel). Usage: scripts/qmllint.sh [BUILD]; non-zero exit on any warning.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
derleme=${1:-$kok/build}
qmllint=/usr/lib/qt6/bin/qmllint
[ -x "$qmllint" ] || qmllint=$(command -v qmllint6 || command -v qmllint || true)
[ -n "$qmllint" ] || { echo "qmllint yok: qt6-declarative-dev-tools kurulmalı (scripts/kur.sh)" >&2; exit 1; }
mapfile -t dosyalar < <(find "$kok/app/qml" -name '*.qml' | sort)
# Categories Qt 6.4's qmllint cannot yet pass here, each off with its reason:
# --unqualified: ids of the enclosing file used inside Component and delegate scopes count as
#   unqualified until "pragma ComponentBehavior: Bound" (Qt 6.5).
# --type: Qt 6.4's qmllint takes Qt.callLater for a property, an implicit size for a QSize and
#   attached ScrollBars for the wrong type (19 such reports, none a real fault).
# --deferred-property-id: contentItem and background children carry ids that bindings need.
exec "$qmllint" --unqualified disable --type disable --deferred-property-id disable \
  -I "$derleme/qml" "${dosyalar[@]}"
