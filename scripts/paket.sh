#!/usr/bin/env bash
# Builds the Debian packages from a build folder and checks them: lintian (no error, no warning
# beyond the waivers shipped in paket/lintian/), AppStream (appstreamcli validate-tree, offline),
# the desktop entry, stripped binaries with their symbols in -dbgsym, our speech engine in the
# main package and the libwhisper layer in its own. Usage: scripts/paket.sh [BUILD_FOLDER [OUTPUT_FOLDER]]
# NIRVEL_PAKET_DERLEME=0 skips building the installed targets (the test suite has built them).
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
yapi=$(cd "${1:-$kok/build}" && pwd)
cikti=${2:-$yapi/paketler}
mkdir -p "$cikti"
cikti=$(cd "$cikti" && pwd)

ses_var=0
if grep -q '^build nirvel-whisper:' "$yapi/build.ninja" 2>/dev/null; then ses_var=1; fi
if [ "${NIRVEL_PAKET_DERLEME:-1}" != 0 ]; then
  hedefler=(nirvel-asistan nirvel-ses-motoru nirvel-paket-belgeleri)
  [ $ses_var = 1 ] && hedefler+=(nirvel-whisper)
  cmake --build "$yapi" --target "${hedefler[@]}"
fi

rm -f "$cikti"/*.deb "$cikti"/*.ddeb
(cd "$cikti" && cpack --config "$yapi/CPackConfig.cmake" -B "$cikti" >cpack.log 2>&1) || {
  cat "$cikti/cpack.log"
  exit 1
}
ls -l "$cikti"/*.deb "$cikti"/*.ddeb

hata() {
  echo "HATA: $*" >&2
  exit 1
}
ana=$(ls "$cikti"/nirvel-asistan_*.deb)
[ -n "$(ls "$cikti"/nirvel-asistan-dbgsym_*.ddeb 2>/dev/null)" ] || hata "nirvel-asistan-dbgsym yok"

# Our engine is in the main package: dictation works on a stock system. The libwhisper layer
# lives only in its own package, present exactly when it was built.
# (The listing is read whole first: grep -q leaving early would fail the pipe under pipefail.)
ana_liste=$(dpkg-deb -c "$ana")
grep -q 'usr/lib/.*/nirvel-asistan/libnirvel-ses-motoru.so' <<<"$ana_liste" || hata "ana pakette konuşma motoru yok"
grep -q libnirvel-whisper <<<"$ana_liste" && hata "libwhisper katmanı ana pakette"
ses=$(ls "$cikti"/nirvel-asistan-ses_*.deb 2>/dev/null || true)
if [ $ses_var = 1 ]; then
  [ -n "$ses" ] || hata "nirvel-asistan-ses paketi yok"
  dpkg-deb -c "$ses" | grep -q 'usr/lib/.*/nirvel-asistan/libnirvel-whisper.so' || hata "ses paketinde kütüphane yok"
  dpkg-deb -f "$ses" Depends | grep -q 'libwhisper1' || hata "ses paketi libwhisper1'e bağlı değil"
else
  [ -z "$ses" ] || hata "konuşma katmanı derlenmeden ses paketi çıktı"
fi
dpkg-deb -f "$ana" Suggests | grep -q 'nirvel-asistan-ses' || hata "ana paket ses paketini anmıyor"
dpkg-deb -f "$ana" Recommends | grep -q 'nirvel-asistan-ses' && hata "ana paket ses paketini öneriyor"
# The wizard's web view: its library in the main package, the web engine and its QML module
# among the dependencies although the program itself loads them only for a wizard.
dpkg-deb -c "$ana" | grep 'usr/lib/.*/nirvel-asistan/libnirvel-sihirbaz.so' >/dev/null || hata "sihirbaz kütüphanesi ana pakette yok"
for bagimlilik in qml6-module-qtwebengine libqt6webenginequick6; do
  dpkg-deb -f "$ana" Depends | grep -q "$bagimlilik" || hata "ana paket $bagimlilik paketine bağlı değil"
done

# Unpacked, the binaries are stripped and carry a link to their debug file.
acik=$(mktemp -d)
trap 'rm -rf "$acik"' EXIT
for p in "$ana" $ses; do dpkg-deb -x "$p" "$acik"; done
while IFS= read -r f; do
  file -L "$f" | grep -q 'ELF.*, stripped' || hata "sıyrılmamış: $f"
done < <(find "$acik/usr/bin" "$acik/usr/lib" -type f \( -name 'nirvel-asistan' -o -name '*.so' \))

# Every QML module the views load (and what those load) is in the Depends.
python3 "$(dirname "$0")/qml_bagimliliklari.py" "$(dirname "$0")/.." --deb="$ana" \
  || hata "Depends, görünümlerin yüklediği bir QML modülünü içermiyor"

desktop-file-validate "$acik/usr/share/applications/nirvel-asistan.desktop"
appstreamcli validate-tree --no-net --explain "$acik/usr" || hata "AppStream denetimi geçmedi"

# lintian: errors and warnings fail; the shipped overrides name what is waived and why.
lintian --fail-on error,warning --no-tag-display-limit --display-info "$ana" $ses
echo "Paketler tamam: $cikti"
