#!/usr/bin/env python3
"""Fails on a text element of the app's views without an explicit textFormat.

A Text or Label left at its default guesses rich text from what it shows and then loads the
images an <img> names, so every text element says which format it renders. Usage:
scripts/metin_bicimi.py [FOLDER...] (default: app/qml). TextField is a TextInput, which has no
rich text and no textFormat, and is not checked.
"""
import pathlib
import re
import sys

TURLER = {"Text", "Label", "TextEdit", "TextArea"}
# Elements allowed without the property, each with its reason: "file:line": reason.
IZINLILER: dict[str, str] = {}

BASLANGIC = re.compile(r"(?:\bcomponent\s+\w+\s*:\s*|:\s*|^|[\s;{}])((?:\w+\.)*\w+)\s*\{", re.M)


def temizle(metin: str) -> str:
    """Comments and strings blanked (same length), so braces in them count for nothing."""
    cikti = []
    i, n = 0, len(metin)
    while i < n:
        c = metin[i]
        if metin.startswith("//", i):
            j = metin.find("\n", i)
            j = n if j < 0 else j
            cikti.append(" " * (j - i))
            i = j
        elif metin.startswith("/*", i):
            j = metin.find("*/", i + 2)
            j = n if j < 0 else j + 2
            cikti.append(re.sub(r"[^\n]", " ", metin[i:j]))
            i = j
        elif c in "\"'`":
            j = i + 1
            while j < n and metin[j] != c:
                j += 2 if metin[j] == "\\" else 1
            cikti.append(c + re.sub(r"[^\n]", " ", metin[i + 1:j]) + c)
            i = j + 1
        else:
            cikti.append(c)
            i += 1
    return "".join(cikti)


def eksikler(yol: pathlib.Path) -> list[tuple[int, str]]:
    kaynak = temizle(yol.read_text(encoding="utf-8"))
    bulunan = []
    for m in BASLANGIC.finditer(kaynak):
        tur = m.group(1).split(".")[-1]
        if tur not in TURLER:
            continue
        acilis = m.end() - 1
        derinlik, i, ozellikler = 0, acilis, []
        satir_basi = acilis + 1
        while i < len(kaynak):
            c = kaynak[i]
            if c == "{":
                derinlik += 1
            elif c == "}":
                derinlik -= 1
                if derinlik == 0:
                    break
            elif c == "\n":
                satir_basi = i + 1
            if derinlik == 1 and i == satir_basi:
                ozellikler.append(kaynak[i:kaynak.find("\n", i) if kaynak.find("\n", i) >= 0 else None])
            i += 1
        govde = "\n".join(ozellikler) + "\n" + kaynak[acilis + 1:kaynak.find("\n", acilis)]
        if not re.search(r"(^|[\s;{])textFormat\s*:", govde, re.M):
            bulunan.append((kaynak.count("\n", 0, m.start(1)) + 1, tur))
    return bulunan


def main() -> int:
    kok = pathlib.Path(__file__).resolve().parent.parent
    klasorler = [pathlib.Path(a) for a in sys.argv[1:]] or [kok / "app" / "qml"]
    hatalar = []
    for klasor in klasorler:
        for yol in sorted(klasor.rglob("*.qml")):
            for satir, tur in eksikler(yol):
                ad = f"{yol.relative_to(kok) if yol.is_relative_to(kok) else yol}:{satir}"
                if ad not in IZINLILER:
                    hatalar.append(f"{ad}: {tur} without textFormat")
    for h in hatalar:
        print(h)
    return 1 if hatalar else 0


if __name__ == "__main__":
    sys.exit(main())
