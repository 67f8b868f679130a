#!/usr/bin/env python3
"""Every QML module the views load, with what they load in turn, and the Debian package that
provides each (dpkg -S on the module's qmldir).

    qml_bagimliliklari.py [KAYNAK_DIZINI]             lists "module  package"
    qml_bagimliliklari.py [KAYNAK_DIZINI] --denetle   fails when the package's Depends
                                                      (paket/CMakeLists.txt) lacks one
    qml_bagimliliklari.py [KAYNAK_DIZINI] --deb=PAKET  the same against a built package

Qt Quick's fallback file dialog, for example, imports Qt.labs.folderlistmodel from its own QML
files: a module is followed through its qmldir ("depends", "import") and the imports of the QML
files it ships.
"""
import pathlib
import re
import subprocess
import sys

IMPORT = re.compile(r"^\s*import\s+([A-Za-z_][\w.]*)", re.MULTILINE)
KENDI = {"Nirvel"}


def qml_kokleri():
    cikti = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_QML"], capture_output=True,
                           text=True, check=False).stdout.strip()
    return [pathlib.Path(cikti)] if cikti else [pathlib.Path("/usr/lib/x86_64-linux-gnu/qt6/qml")]


def modul_dizini(modul, kokler):
    for kok in kokler:
        d = kok.joinpath(*modul.split("."))
        if (d / "qmldir").exists():
            return d
    return None


def modulun_aldiklari(dizin):
    alinan = set()
    for satir in (dizin / "qmldir").read_text(encoding="utf-8", errors="replace").splitlines():
        p = satir.split()
        # Optional imports are the other styles and platforms; they load only when chosen.
        if len(p) >= 2 and p[0] in ("depends", "import"):
            alinan.add(p[1])
    for qml in dizin.rglob("*.qml"):
        if "designer" in qml.parts:  # Qt Design Studio's files, never loaded by the app
            continue
        alinan.update(IMPORT.findall(qml.read_text(encoding="utf-8", errors="replace")))
    return alinan


def paketi(dizin):
    # The qmldir, not the folder: QtQuick's folder is shared by several packages.
    r = subprocess.run(["dpkg", "-S", str(dizin / "qmldir")], capture_output=True, text=True,
                       check=False)
    if r.returncode != 0:
        return None
    return r.stdout.split(":")[0].strip()


def main():
    argumanlar = [a for a in sys.argv[1:] if not a.startswith("--")]
    kaynak = pathlib.Path(argumanlar[0] if argumanlar else pathlib.Path(__file__).parent.parent)
    kokler = qml_kokleri()
    bekleyen = set()
    for qml in (kaynak / "app" / "qml").rglob("*.qml"):
        bekleyen.update(IMPORT.findall(qml.read_text(encoding="utf-8")))
    bekleyen -= KENDI
    dogrudan = set(bekleyen)
    gorulen, sonuc, hatalar = set(), {}, 0
    while bekleyen:
        modul = bekleyen.pop()
        if modul in gorulen:
            continue
        gorulen.add(modul)
        dizin = modul_dizini(modul, kokler)
        if dizin is None:
            # Types compiled into a library (QtQml's builtins) have no folder of their own.
            # A module that only another one names as "depends … auto" may stay away (QtWebEngine
            # names QtWebChannel); one the views import may not.
            if modul in dogrudan:
                print(f"{modul}: modül klasörü bulunamadı (kurulu değil)")
                hatalar += 1
            else:
                print(f"{modul}: kurulu değil; bir modülün bağımlılığı olarak geçiyor, yüklenmiyor")
            continue
        sonuc[modul] = paketi(dizin)
        bekleyen.update(modulun_aldiklari(dizin) - gorulen)
    for modul in sorted(sonuc):
        print(f"{modul:40} {sonuc[modul] or '(paketi yok)'}")
    deb = next((a[6:] for a in sys.argv if a.startswith("--deb=")), None)
    if "--denetle" in sys.argv or deb:
        if deb:
            depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], capture_output=True,
                                     text=True, check=True).stdout
        else:
            metin = (kaynak / "paket" / "CMakeLists.txt").read_text(encoding="utf-8")
            e = re.search(r'CPACK_DEBIAN_ASISTAN_PACKAGE_DEPENDS\s*"([^"]*)"', metin)
            depends = e.group(1) if e else ""
        # "a (>= 1) | b" offers a and b.
        bagimli = {q.strip().split()[0] for p in depends.split(",") for q in p.split("|")
                   if q.strip()}
        for paket in sorted({p for p in sonuc.values() if p}):
            if paket not in bagimli:
                moduller = ", ".join(m for m, p in sonuc.items() if p == paket)
                print(f"Depends eksik: {paket} ({moduller})")
                hatalar += 1
    return 1 if hatalar else 0


if __name__ == "__main__":
    sys.exit(main())
