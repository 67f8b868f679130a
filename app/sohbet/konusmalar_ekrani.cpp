#include "sohbet/konusmalar_ekrani.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/zaman.h"
#include "sohbet/arama_sorgusu.h"
#include "sohbet/gecmis.h"
#include "sohbet/sohbet_baglami.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString tarihMetni(const QDateTime& t) {
  return QLocale(QLocale::Turkish, QLocale::Turkey)
      .toString(t, QStringLiteral("d MMMM yyyy, HH:mm"));
}

QString tekSatir(const QString& metin) { return metin.simplified().left(200); }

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

int KonusmaSatirlari::rowCount(const QModelIndex& ust) const {
  return ust.isValid() ? 0 : int(_satirlar.size());
}

QVariant KonusmaSatirlari::data(const QModelIndex& indeks, int rol) const {
  if (!indeks.isValid() || size_t(indeks.row()) >= _satirlar.size()) return {};
  const Satir& s = _satirlar[size_t(indeks.row())];
  switch (rol) {
    case OturumRolu:
      return s.oturum;
    case BaslikRolu:
      return s.baslik;
    case TarihRolu:
      return s.tarih;
    case BoyutRolu:
      return s.boyut;
    case ParcaRolu:
      return s.parca;
    case KimlikRolu:
      return s.kimlik;
  }
  return {};
}

QHash<int, QByteArray> KonusmaSatirlari::roleNames() const {
  return {{OturumRolu, "oturum"}, {BaslikRolu, "baslik"}, {TarihRolu, "tarih"},
          {BoyutRolu, "boyut"},   {ParcaRolu, "parca"},   {KimlikRolu, "kimlik"}};
}

void KonusmaSatirlari::kur(std::vector<Satir> satirlar) {
  beginResetModel();
  _satirlar = std::move(satirlar);
  endResetModel();
}

void KonusmaSatirlari::ekle(std::vector<Satir> satirlar) {
  if (satirlar.empty()) return;
  beginInsertRows({}, int(_satirlar.size()), int(_satirlar.size() + satirlar.size()) - 1);
  std::move(satirlar.begin(), satirlar.end(), std::back_inserter(_satirlar));
  endInsertRows();
}

KonusmalarEkraniDurumu::KonusmalarEkraniDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

KonusmalarEkraniDurumu::KonusmalarEkraniDurumu(Zaman& zaman, QObject* ebeveyn)
    : QObject(ebeveyn), _zaman(&zaman) {}

KonusmalarEkraniDurumu::~KonusmalarEkraniDurumu() {
  // A deletion the page did not live to see through is done now.
  _silmeyiBitir();
}

void KonusmalarEkraniDurumu::classBegin() {
  if (!_zaman) _zaman = &SohbetBaglami::motordan(this).saat();
}

void KonusmalarEkraniDurumu::componentComplete() {
  _tamam = true;
  yenile();
}

void KonusmalarEkraniDurumu::gecmisYoluKur(const QString& yol) {
  if (yol == _gecmisYolu) return;
  _gecmisYolu = yol;
  _arsiv.reset();
  emit ayarDegisti();
  if (_tamam) yenile();
}

void KonusmalarEkraniDurumu::haricKur(const QString& oturum) {
  if (oturum == _haric) return;
  _haric = oturum;
  emit ayarDegisti();
  if (_tamam) yenile();
}

void KonusmalarEkraniDurumu::aranamKur(const QString& metin) {
  if (metin == _aranan) return;
  _aranan = metin;
  yenile();
}

Arsiv* KonusmalarEkraniDurumu::_arsivAc() {
  if (!_arsiv) _arsiv = std::make_unique<Arsiv>(_gecmisYolu);
  return _arsiv.get();
}

std::vector<KonusmaSatirlari::Satir> KonusmalarEkraniDurumu::_oku(int atla) {
  std::vector<KonusmaSatirlari::Satir> l;
  Arsiv* a = _arsivAc();
  const QString gizli = _silinen ? _silinen->oturum : QString();
  const auto boyut = [](int sayi) { return QStringLiteral("%1 mesaj").arg(sayi); };
  if (AramaSorgusu::terimler(_aranan).isEmpty()) {
    const auto ozetler = a->konusmalar(_haric, kSayfa + 1, atla);
    _dahaVar = ozetler.size() > size_t(kSayfa);
    for (const auto& o : ozetler) {
      if (l.size() == size_t(kSayfa)) break;
      if (o.oturum == gizli) continue;
      l.push_back({o.oturum, tekSatir(o.baslik), tarihMetni(o.son), boyut(o.sayi), {}, 0});
    }
    return l;
  }
  // A search shows its first page; a longer list is for narrower words.
  _dahaVar = false;
  const QStringList terimler = AramaSorgusu::terimler(_aranan);
  for (const auto& i : a->ara(_aranan, _haric, kSayfa)) {
    if (i.oturum == gizli) continue;
    l.push_back({i.oturum,
                 tekSatir(i.baslik),
                 tarihMetni(i.zaman),
                 {},
                 AramaSorgusu::vurgula(i.metin, terimler, _vurguRengi),
                 i.kimlik});
  }
  return l;
}

void KonusmalarEkraniDurumu::yenile() {
  _satirlar.kur(_oku(0));
  emit listeDegisti();
}

void KonusmalarEkraniDurumu::devami() {
  if (!_dahaVar) return;
  _satirlar.ekle(_oku(_satirlar.rowCount() + (_silinen ? 1 : 0)));
  emit listeDegisti();
}

void KonusmalarEkraniDurumu::ac(const QString& oturum, qint64 kimlik) {
  std::vector<qint64> kimlikler;
  auto mesajlar = _arsivAc()->oku(oturum, &kimlikler);
  _acik.temizle();
  int isabet = -1;
  for (size_t i = 0; i < mesajlar.size(); ++i)
    if (kimlik != 0 && kimlikler[i] == kimlik) isabet = int(i);
  _acikHepsi = std::move(mesajlar);
  _eklenen = 0;
  // The first batch now, up to a screenful past the hit; the rest after the first frame.
  const size_t ilk = std::max<size_t>(kParti, size_t(isabet + 1) + kParti / 4);
  while (_eklenen < std::min(ilk, _acikHepsi.size())) _acik.ekle(_acikHepsi[_eklenen++]);
  if (_eklenen < _acikHepsi.size())
    QMetaObject::invokeMethod(this, &KonusmalarEkraniDurumu::_partiEkle, Qt::QueuedConnection);
  // The view's rows are pieces of messages: the hit's first row is the isabet-th first one.
  _acikSatir = -1;
  auto* satirlar = _acik.satirlar();
  for (int r = 0, ilk = -1; isabet >= 0 && r < satirlar->rowCount(); ++r) {
    if (satirlar->data(satirlar->index(r), BalonSatirlari::IlkRolu).toBool()) ++ilk;
    if (ilk == isabet) {
      _acikSatir = r;
      break;
    }
  }
  _acikOturum = oturum;
  _acikBaslik.clear();
  _acikTarih.clear();
  for (const auto& m : _acikHepsi)
    if (m->rol == Mesaj::Gonderen::Kullanici) {
      _acikBaslik = tekSatir(m->metin);
      break;
    }
  if (_acik.sayi() > 0) _acikTarih = tarihMetni(_acik.mesaj(0).zaman);
  emit acikDegisti();
  emit acildi();
}

QString KonusmalarEkraniDurumu::markdown() const {
  QString md = QStringLiteral("# ") +
               (_acikBaslik.isEmpty() ? QStringLiteral("Konuşma") : _acikBaslik) +
               QStringLiteral("\n\n_") + _acikTarih + QStringLiteral("_\n");
  for (const auto& m : _acikHepsi)
    md += QStringLiteral("\n**%1** (%2):\n\n").arg(rolBasligi(m->rol), m->saat()) + m->metin +
          QLatin1Char('\n');
  return md;
}

void KonusmalarEkraniDurumu::kopyala() {
  if (auto* pano = QGuiApplication::clipboard()) pano->setText(markdown());
  _notKur(QStringLiteral("Konuşma panoya kopyalandı."));
}

bool KonusmalarEkraniDurumu::disaAktar(const QUrl& adres, bool uzerineYaz, const QString& hata) {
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

void KonusmalarEkraniDurumu::uzerineYazmaYaniti(bool evet) {
  const QUrl adres = std::exchange(_uzerineYazilacak, QUrl());
  if (adres.isEmpty()) return;
  if (evet)
    disaAktar(adres, true);
  else
    emit notDegisti();
}

QString KonusmalarEkraniDurumu::dosyaAdi() const {
  QString ad = _acikBaslik.left(40);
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

void KonusmalarEkraniDurumu::_partiEkle() {
  const size_t son = std::min(_acikHepsi.size(), _eklenen + kParti);
  while (_eklenen < son) _acik.ekle(_acikHepsi[_eklenen++]);
  if (_eklenen < _acikHepsi.size())
    QMetaObject::invokeMethod(this, &KonusmalarEkraniDurumu::_partiEkle, Qt::QueuedConnection);
}

QUrl KonusmalarEkraniDurumu::onerilenDosya() const {
  // The XDG documents folder where it exists, else the home folder.
  QString klasor = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (klasor.isEmpty() || !QFileInfo(klasor).isDir()) klasor = QDir::homePath();
  return QUrl::fromLocalFile(klasor + QLatin1Char('/') + dosyaAdi());
}

void KonusmalarEkraniDurumu::sil(const QString& oturum) {
  // One deletion waits at a time: an earlier one is done now.
  _silmeyiBitir();
  QString baslik;
  for (const auto& s : _satirlar.satirlar())
    if (s.oturum == oturum) baslik = s.baslik;
  if (oturum == _acikOturum && baslik.isEmpty()) baslik = _acikBaslik;
  _silinen = Silinecek{oturum, baslik.isEmpty() ? QStringLiteral("Konuşma") : baslik};
  if (!_silmeSayaci) {
    _silmeSayaci = _zaman->sayacYap(this);
    connect(_silmeSayaci, &Sayac::doldu, this, [this] {
      _silmeyiBitir();
      emit silinenDegisti();
    });
  }
  _silmeSayaci->baslat(kGeriAlma);
  emit silinenDegisti();
  yenile();
}

void KonusmalarEkraniDurumu::geriAl() {
  if (!_silinen) return;
  _silinen.reset();
  if (_silmeSayaci) _silmeSayaci->durdur();
  emit silinenDegisti();
  yenile();
}

void KonusmalarEkraniDurumu::_silmeyiBitir() {
  if (!_silinen) return;
  const Silinecek s = *std::exchange(_silinen, std::nullopt);
  if (_silmeSayaci) _silmeSayaci->durdur();
  if (!_arsivAc()->sil(s.oturum))
    _notKur(QStringLiteral("Konuşma silinemedi: ") + _arsivAc()->hata());
}

void KonusmalarEkraniDurumu::_notKur(const QString& metin) {
  _not = metin;
  emit notDegisti();
}
