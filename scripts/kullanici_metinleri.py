#!/usr/bin/env python3
"""Lists every text the app shows to users and fails on what a user must never read.

Texts: string literals of C++ statements under app/ that are not log lines, SQL or D-Bus names,
and the literals of the QML views' text-like properties. A text fails when it
  - sends the user to a README,
  - speaks of a phone or a Mac where this computer is meant (the phone-pairing window and the
    few texts about the phone itself are allowed below),
  - spells a Turkish word the dictionary knows without its Turkish letters ("Gonder").

    kullanici_metinleri.py [KAYNAK_DIZINI] [--liste]
"""
import pathlib
import re
import sys

# Texts that are about the phone itself: the pairing window and what leads to it.
TELEFON_IZINLI_DOSYALAR = {"app/masaustu/telefon_qr.cpp", "app/masaustu/telefon_qr.h",
                           "app/qml/masaustu/TelefonQr.qml"}
TELEFON_IZINLI_METINLER = {
    "Telefonu bağla",
    "Telefonunuzdan da kullanın",
}
TELEFON_IZINLI_BASLANGICLAR = (
    "Üstteki telefon düğmesine basın; çıkan QR kodunu telefondaki",
    "Telefondaki Nirvel Asistan",
    "Telefonunuzu",
)

# ASCII-only spellings of Turkish words, each with the right spelling.
SOZLUK = {
    "baglanti": "bağlantı", "baglantisi": "bağlantısı", "baglaniyor": "bağlanıyor",
    "bagli": "bağlı", "baglan": "bağlan", "gonder": "gönder", "gonderildi": "gönderildi",
    "goster": "göster", "gorunum": "görünüm", "eslestir": "eşleştir", "eslestirme": "eşleştirme",
    "kapali": "kapalı", "acik": "açık", "ac": "aç", "guncelle": "güncelle",
    "guncelleme": "güncelleme", "cikis": "çıkış", "yukleniyor": "yükleniyor",
    "sifre": "şifre", "ozel": "özel", "guvenli": "güvenli", "gecmis": "geçmiş",
    "konusma": "konuşma", "konusmalar": "konuşmalar", "degil": "değil", "calisiyor": "çalışıyor",
    "yardim": "yardım", "baslat": "başlat", "simdi": "şimdi", "lutfen": "lütfen",
    "secin": "seçin", "numarasi": "numarası", "yazi": "yazı", "cevir": "çevir",
    "duzeltme": "düzeltme", "izni": "izni", "bilgisayari": "bilgisayarı", "ulasilamadi":
    "ulaşılamadı", "kurulu": "kurulu", "indiriliyor": "indiriliyor", "dısa": "dışa",
    "disa": "dışa", "aktar": "aktar", "sil": "sil", "vazgec": "vazgeç", "tamamlandi":
    "tamamlandı", "basarisiz": "başarısız", "hazir": "hazır", "bekleniyor": "bekleniyor",
    "onayiniz": "onayınız", "cevap": "cevap", "kopyala": "kopyala", "tumunu": "tümünü",
    "sistem": "sistem", "tepsisi": "tepsisi", "calissin": "çalışsın", "kapatinca": "kapatınca",
    "acilinca": "açılınca", "baslasin": "başlasın", "bildirim": "bildirim", "ses": "ses",
    "mikrofon": "mikrofon", "kayit": "kayıt", "dinliyor": "dinliyor", "anlasilmadi":
    "anlaşılmadı", "sunucuya": "sunucuya", "erisim": "erişim", "ekran": "ekran",
}
SOZLUK = {k: v for k, v in SOZLUK.items() if k != v}

GUNLUK = re.compile(r"\bq(C)?(Warning|Info|Debug|Critical|Fatal)\b")
SQL = re.compile(r"\b(SELECT|INSERT|CREATE|UPDATE|DELETE|PRAGMA|VACUUM|BEGIN|MATCH|ALTER|DROP)\b")
QML_OZELLIK = re.compile(
    r"^\s*(text|title|placeholderText|ToolTip\.text|Accessible\.name|Accessible\.description|"
    r"metin|baslik|aciklama|etiket|ipucu|deger)\s*:(.*)$")


def cpp_ifadeleri(kaynak):
    """(statement text, [literals]) for every statement; adjacent literals are joined."""
    i, n = 0, len(kaynak)
    ifade, literaller, son_literal = [], [], False
    while i < n:
        c = kaynak[i]
        if kaynak.startswith("//", i):
            j = kaynak.find("\n", i)
            i = n if j < 0 else j
            continue
        if kaynak.startswith("/*", i):
            j = kaynak.find("*/", i + 2)
            i = n if j < 0 else j + 2
            continue
        if c == "#" and (i == 0 or kaynak[i - 1] == "\n"):
            j = kaynak.find("\n", i)
            i = n if j < 0 else j
            continue
        ham = re.match(r'(u8|u|U|L)?R"([^(]*)\(', kaynak[i:i + 40])
        if ham:
            bitis = ")" + ham.group(2) + '"'
            j = kaynak.find(bitis, i + ham.end())
            metin = kaynak[i + ham.end():j]
            i = j + len(bitis)
            _literal_ekle(literaller, metin, son_literal)
            son_literal = True
            ifade.append('""')
            continue
        if c == '"' or (c in "uUL" and i + 1 < n and kaynak[i + 1] == '"' and
                        not (kaynak[i - 1].isalnum() or kaynak[i - 1] == "_")):
            j = i + (2 if c != '"' else 1)
            parca = []
            while j < n and kaynak[j] != '"':
                if kaynak[j] == "\\":
                    parca.append(kaynak[j:j + 2])
                    j += 2
                else:
                    parca.append(kaynak[j])
                    j += 1
            metin = "".join(parca).replace('\\"', '"').replace("\\n", "\n")
            _literal_ekle(literaller, metin, son_literal)
            son_literal = True
            ifade.append('""')
            i = j + 1
            continue
        if c == "'":
            j = i + 1
            while j < n and kaynak[j] != "'":
                j += 2 if kaynak[j] == "\\" else 1
            i = j + 1
            ifade.append("''")
            continue
        if c in ";{}":
            yield "".join(ifade), literaller
            ifade, literaller = [], []
        elif not c.isspace():
            son_literal = False
        ifade.append(c)
        i += 1
    if literaller:
        yield "".join(ifade), literaller


def _literal_ekle(literaller, metin, bitisik):
    if bitisik and literaller:
        literaller[-1] += metin
    else:
        literaller.append(metin)


def metin_gibi(m):
    # A sentence or a phrase: letters and a blank; names, keys and paths have no blank.
    return re.search(r"[^\W\d_]", m) and " " in m.strip()


def cpp_metinleri(kok):
    for yol in sorted((kok / "app").rglob("*")):
        if yol.suffix not in (".cpp", ".h"):
            continue
        goreli = yol.relative_to(kok).as_posix()
        for ifade, literaller in cpp_ifadeleri(yol.read_text(encoding="utf-8")):
            if GUNLUK.search(ifade) or "Q_CLASSINFO" in ifade:
                continue
            for m in literaller:
                if metin_gibi(m) and not SQL.search(m) and not m.startswith(("org.", "tr.")):
                    yield goreli, m


def qml_metinleri(kok):
    for yol in sorted((kok / "app" / "qml").rglob("*.qml")):
        goreli = yol.relative_to(kok).as_posix()
        satirlar = yol.read_text(encoding="utf-8").splitlines()
        i = 0
        while i < len(satirlar):
            e = QML_OZELLIK.match(satirlar[i])
            if not e:
                i += 1
                continue
            ifade = [e.group(2)]
            # A binding goes on over lines that continue an expression.
            while i + 1 < len(satirlar) and re.match(r"^\s*[+?:&|]", satirlar[i + 1]):
                i += 1
                ifade.append(satirlar[i])
            i += 1
            for m in re.findall(r'"((?:[^"\\]|\\.)*)"', "\n".join(ifade)):
                # A text property shows even a single word.
                if re.search(r"[^\W\d_]", m):
                    yield goreli, m


def sorunlar(dosya, m):
    if "README" in m:
        yield "README'ye gönderiyor"
    if re.search(r"\bMac\b|\bmacOS\b", m):
        yield "bu bilgisayar yerine Mac diyor"
    if re.search(r"telefon", m, re.IGNORECASE):
        izinli = (dosya in TELEFON_IZINLI_DOSYALAR or m in TELEFON_IZINLI_METINLER or
                  m.startswith(TELEFON_IZINLI_BASLANGICLAR))
        if not izinli:
            yield "bu bilgisayar yerine telefondan söz ediyor"
    for kelime in re.findall(r"[^\W\d_]+", m):
        dogru = SOZLUK.get(kelime.lower())
        if dogru:
            yield f"«{kelime}» Türkçe harflerle «{dogru}» yazılır"


def main():
    argumanlar = [a for a in sys.argv[1:] if not a.startswith("--")]
    kok = pathlib.Path(argumanlar[0] if argumanlar else pathlib.Path(__file__).parent.parent)
    metinler = list(cpp_metinleri(kok)) + list(qml_metinleri(kok))
    if "--liste" in sys.argv:
        for dosya, m in metinler:
            print(f"{dosya}: {m!r}")
    hatalar = 0
    for dosya, m in metinler:
        for s in sorunlar(dosya, m):
            print(f"{dosya}: {s}: {m!r}")
            hatalar += 1
    print(f"{len(metinler)} kullanıcı metni, {hatalar} sorun")
    # Too few texts means the scan broke, not that the app is clean.
    if len(metinler) < 200:
        print("Metinler bulunamadı: tarama bozuk")
        return 1
    return 1 if hatalar else 0


if __name__ == "__main__":
    sys.exit(main())
