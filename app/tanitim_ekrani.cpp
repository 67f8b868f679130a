/*
 * Drives the intro screen's pages and navigation for QML. The pages come from a fixed table, so
 * their count and texts never change at run time, and the shown page is the only state. Every page
 * change goes through gosterilenYaz, which clamps the page and notifies. Finishing is only
 * requested through bitsin: by the main button on the last page, or by skipping on an earlier one.
 */
#include "tanitim_ekrani.h"

#include <QVariantMap>
#include <algorithm>
#include <iterator>

namespace {

struct Sayfa {
  const char* ikon;
  const char* baslik;
  const char* metin;
};

const Sayfa kSayfalar[] = {
    {"", "Nirvel Asistan'a hoş geldiniz",
     "Bu bilgisayardaki asistanınız: dosya buldurun, belge hazırlatın, sorularınızı sorun. İşi bu "
     "bilgisayarda yapar."},
    {"mikrofon", "Konuşarak ya da yazarak isteyin",
     "Mikrofona basıp konuşun; söyledikleriniz bu bilgisayarda yazıya çevrilir, ses dışarı "
     "çıkmaz. Okuyup gönderin."},
    {"telefon", "Telefonunuzdan da kullanın",
     "Üstteki telefon düğmesine basın; çıkan QR kodunu telefondaki Nirvel Asistan'la okutun. "
     "Bilgisayarınızı dışarıdayken de kullanırsınız."},
    {"kalkan", "Önce size sorar",
     "Geri alınamaz işlerden (dosya silmek, e-posta göndermek gibi) önce asistan onayınızı ister."},
};

}  // namespace

int TanitimEkraniDurumu::sayfaSayisi() const { return int(std::size(kSayfalar)); }

void TanitimEkraniDurumu::gosterilenYaz(int sayfa) {
  // Out-of-range pages are pulled back to an end; with four pages, 7 becomes 3 and -1 becomes 0.
  sayfa = std::clamp(sayfa, 0, sayfaSayisi() - 1);
  // Writing the page already shown emits nothing.
  if (sayfa == _gosterilen) return;
  _gosterilen = sayfa;
  emit degisti();
}

QString TanitimEkraniDurumu::anaDugmeMetni() const {
  return sonSayfada() ? QStringLiteral("Başla") : QStringLiteral("İleri");
}

QVariantList TanitimEkraniDurumu::sayfalar() const {
  QVariantList liste;
  for (const auto& s : kSayfalar)
    liste.append(QVariantMap{{QStringLiteral("ikon"), QString::fromUtf8(s.ikon)},
                             {QStringLiteral("baslik"), QString::fromUtf8(s.baslik)},
                             {QStringLiteral("metin"), QString::fromUtf8(s.metin)}});
  return liste;
}

void TanitimEkraniDurumu::ileri() {
  if (sonSayfada())
    emit bitsin();
  else
    gosterilenYaz(_gosterilen + 1);
}

void TanitimEkraniDurumu::atla() {
  // On the last page skipping does nothing; only ileri finishes there.
  if (!sonSayfada()) emit bitsin();
}
