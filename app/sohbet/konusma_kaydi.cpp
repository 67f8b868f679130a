#include "sohbet/konusma_kaydi.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/guvenli_metin.h"
#include "sohbet/arsiv.h"
#include "sohbet/konusma_metni.h"
#include "sohbet/konusmalar_ekrani.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString rolBasligi(Mesaj::Gonderen rol) {
  switch (rol) {
    case Mesaj::Gonderen::Kullanici:
      return QStringLiteral("Siz");
    case Mesaj::Gonderen::Asistan:
      return QStringLiteral("Asistan");
    case Mesaj::Gonderen::Sistem:
      break;
  }
  return QStringLiteral("Not");
}

}  // namespace

KonusmaKaydiDurumu::KonusmaKaydiDurumu(Arsiv& arsiv, const QString& oturum, qint64 kimlik,
                                       KonusmalarEkraniDurumu* liste)
    : QObject(liste), _liste(liste), _oturum(oturum) {
  std::vector<qint64> kimlikler;
  _hepsi = arsiv.oku(oturum, &kimlikler);
  int isabet = -1;
  for (size_t i = 0; i < _hepsi.size(); ++i)
    if (kimlik != 0 && kimlikler[i] == kimlik) isabet = int(i);
  // The first batch now, up to a screenful past the hit; the rest after the first frame.
  const size_t ilk = std::max<size_t>(kParti, size_t(isabet + 1) + kParti / 4);
  while (_eklenen < std::min(ilk, _hepsi.size())) _acik.ekle(_hepsi[_eklenen++]);
  if (_eklenen < _hepsi.size())
    QMetaObject::invokeMethod(this, &KonusmaKaydiDurumu::_partiEkle, Qt::QueuedConnection);
  // The view's rows are pieces of messages: the hit's first row is the isabet-th first one.
  auto* satirlar = _acik.satirlar();
  for (int r = 0, ilkSatir = -1; isabet >= 0 && r < satirlar->rowCount(); ++r) {
    if (satirlar->data(satirlar->index(r), BalonSatirlari::IlkRolu).toBool()) ++ilkSatir;
    if (ilkSatir == isabet) {
      _satir = r;
      break;
    }
  }
  // Its own name when it was given one, else its first request.
  if (const auto o = arsiv.ozet(oturum); o && o->adli) _baslik = o->baslik;
  for (const auto& m : _hepsi)
    if (_baslik.isEmpty() && m->rol == Mesaj::Gonderen::Kullanici) {
      _baslik = KonusmaMetni::tekSatir(m->metin);
      break;
    }
  if (_acik.sayi() > 0) _tarih = KonusmaMetni::tarih(_acik.mesaj(0).zaman);
}

QString KonusmaKaydiDurumu::acikBaslik() const { return gorunurMetin(_baslik); }

void KonusmaKaydiDurumu::_partiEkle() {
  const size_t son = std::min(_hepsi.size(), _eklenen + kParti);
  while (_eklenen < son) _acik.ekle(_hepsi[_eklenen++]);
  if (_eklenen < _hepsi.size())
    QMetaObject::invokeMethod(this, &KonusmaKaydiDurumu::_partiEkle, Qt::QueuedConnection);
}

QString KonusmaKaydiDurumu::markdown() const {
  QString md = QStringLiteral("# ") + (_baslik.isEmpty() ? QStringLiteral("Konuşma") : _baslik) +
               QStringLiteral("\n\n_") + _tarih + QStringLiteral("_\n");
  for (const auto& m : _hepsi)
    md += QStringLiteral("\n**%1** (%2):\n\n").arg(rolBasligi(m->rol), m->saat()) + m->metin +
          QLatin1Char('\n');
  return md;
}

void KonusmaKaydiDurumu::kopyala() {
  if (auto* pano = QGuiApplication::clipboard()) pano->setText(markdown());
  _notKur(QStringLiteral("Konuşma panoya kopyalandı."));
}

// The export, in one place: the file the user chose, written whole or not at all.
bool KonusmaKaydiDurumu::disaAktar(const QUrl& adres, bool uzerineYaz, const QString& hata) {
  _uzerineYazilacak.clear();
  if (!hata.isEmpty()) {
    _notKur(hata);
    return false;
  }
  const QString yol = adres.isLocalFile() ? adres.toLocalFile() : adres.toString();
  const QString ad = QFileInfo(yol).fileName();
  if (!uzerineYaz && QFileInfo::exists(yol)) {
    _uzerineYazilacak = adres;
    emit notDegisti();
    return false;
  }
  QSaveFile f(yol);
  // A document portal's folder lets the app write the chosen file only, no file beside it.
  f.setDirectWriteFallback(true);
  const bool tamam = f.open(QIODevice::WriteOnly) &&
                     f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                     f.write(markdown().toUtf8()) >= 0 && f.commit();
  if (!tamam) {
    qCWarning(lcSohbet).noquote().nospace()
        << "Konuşma dışa aktarılamadı: " << QDir::toNativeSeparators(yol) << ": "
        << f.errorString();
    // The file's name only: a long path would be cut in the note.
    _notKur(QStringLiteral("“%1” kaydedilemedi. Başka bir klasör seçip yeniden deneyin.").arg(ad));
    return false;
  }
  _notKur(QStringLiteral("Konuşma “%1” olarak kaydedildi.").arg(ad));
  return true;
}

void KonusmaKaydiDurumu::uzerineYazmaYaniti(bool evet) {
  const QUrl adres = std::exchange(_uzerineYazilacak, QUrl());
  if (adres.isEmpty()) return;
  if (evet)
    disaAktar(adres, true);
  else
    emit notDegisti();
}

QString KonusmaKaydiDurumu::dosyaAdi() const {
  QString ad = _baslik.left(40);
  // Letters of every script stay ("Şubat", "ödeme"); \w is ASCII-only without the option.
  static const QRegularExpression kAyrac(QStringLiteral("[^\\w]+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  ad.replace(kAyrac, QStringLiteral("-"));
  while (ad.startsWith(QLatin1Char('-'))) ad.remove(0, 1);
  while (ad.endsWith(QLatin1Char('-'))) ad.chop(1);
  const QString tarih =
      _acik.sayi() > 0 ? _acik.mesaj(0).zaman.toString(QStringLiteral("yyyy-MM-dd")) : QString();
  return (ad.isEmpty() ? QStringLiteral("konusma") : ad) +
         (tarih.isEmpty() ? QString() : QLatin1Char('-') + tarih) + QStringLiteral(".md");
}

QUrl KonusmaKaydiDurumu::onerilenDosya() const {
  // The XDG documents folder where it exists, else the home folder.
  QString klasor = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (klasor.isEmpty() || !QFileInfo(klasor).isDir()) klasor = QDir::homePath();
  return QUrl::fromLocalFile(klasor + QLatin1Char('/') + dosyaAdi());
}

void KonusmaKaydiDurumu::_notKur(const QString& metin) {
  _not = metin;
  emit notDegisti();
}
