#include "sohbet/konusmada_bul.h"

#include "mesaj.h"
#include "sohbet/arama_sorgusu.h"

#include <algorithm>

KonusmadaBul::KonusmadaBul(MesajListesi& mesajlar, QObject* ebeveyn)
    : QObject(ebeveyn), _mesajlar(mesajlar) {
  // The pieces' model changes after the messages' own, so a row found then is current.
  BalonSatirlari* satirlar = _mesajlar.satirlar();
  connect(satirlar, &QAbstractItemModel::rowsInserted, this, &KonusmadaBul::_degisti);
  connect(satirlar, &QAbstractItemModel::rowsRemoved, this, &KonusmadaBul::_degisti);
  connect(satirlar, &QAbstractItemModel::modelReset, this, &KonusmadaBul::_degisti);
  connect(satirlar, &QAbstractItemModel::dataChanged, this, &KonusmadaBul::_degisti);
}

KonusmadaBul::~KonusmadaBul() = default;

QString KonusmadaBul::sayac() const {
  if (!_acik || _sorgu.isEmpty()) return {};
  if (_bulunanlar.empty()) return QStringLiteral("Bulunamadı");
  return QStringLiteral("%1 / %2").arg(_sira + 1).arg(_bulunanlar.size());
}

void KonusmadaBul::sorguKur(const QString& sorgu) {
  if (_sorgu == sorgu) return;
  _sorgu = sorgu;
  emit sorguDegisti();
  if (!_acik) return;
  emit vurgulananDegisti();
  _ara(true);
}

void KonusmadaBul::gorunenSatirKur(int satir) {
  if (_gorunenSatir == satir) return;
  _gorunenSatir = satir;
  emit gorunenSatirDegisti();
}

void KonusmadaBul::ac() {
  if (_acik) return;
  _acik = true;
  emit acikDegisti();
  emit vurgulananDegisti();
  // With an empty field the texts are folded now, so that the first letter finds at once.
  if (_sorgu.isEmpty()) _katla({});
  _ara(true);
}

void KonusmadaBul::kapat() {
  if (!_acik) return;
  _acik = false;
  _bulunanlar.clear();
  _katlar.clear();
  _sira = -1;
  _guncelHesapla();
  emit acikDegisti();
  emit vurgulananDegisti();
  emit sonucDegisti();
}

void KonusmadaBul::sonraki() {
  if (_bulunanlar.empty()) return;
  _siraKur((_sira + 1) % sayi());
}

void KonusmadaBul::onceki() {
  if (_bulunanlar.empty()) return;
  _siraKur((_sira + sayi() - 1) % sayi());
}

void KonusmadaBul::_siraKur(int sira) {
  _sira = sira;
  _guncelHesapla();
  emit sonucDegisti();
  emit gosterilsin();
}

void KonusmadaBul::_degisti() {
  if (!_acik || _sorgu.isEmpty() || _bekliyor) return;
  // One search for all the notices of one change.
  _bekliyor = true;
  QMetaObject::invokeMethod(this, &KonusmadaBul::yenile, Qt::QueuedConnection);
}

void KonusmadaBul::yenile() {
  _bekliyor = false;
  if (_acik) _ara(false);
}

void KonusmadaBul::_ara(bool yeniSorgu) {
  _bekliyor = false;
  // Where to go on from: the current match, else the first row in view.
  const Mesaj* cipaM = nullptr;
  int cipaMesaj = 0;
  qsizetype cipaKonum = 0;
  if (_sira >= 0) {
    const Bulunan& b = _bulunanlar[size_t(_sira)];
    cipaM = b.m;
    cipaMesaj = b.mesaj;
    cipaKonum = b.konum;
  } else if (yeniSorgu) {
    cipaMesaj = std::max(0, _mesajlar.satirlar()->mesajSirasi(_gorunenSatir));
  }

  _bulunanlar.clear();
  const QString aranan = AramaSorgusu::katla(_sorgu);
  // An emptied field keeps the folded texts for the next word.
  if (!aranan.isEmpty()) {
    _katla([&](int i, const Mesaj* m, const QString& katli) {
      if (m == cipaM) cipaMesaj = i;
      for (qsizetype j = katli.indexOf(aranan); j >= 0; j = katli.indexOf(aranan, j + aranan.size()))
        _bulunanlar.push_back({m, i, j});
    });
  }

  _sira = -1;
  if (!_bulunanlar.empty()) {
    auto it = std::find_if(_bulunanlar.begin(), _bulunanlar.end(), [&](const Bulunan& b) {
      return b.mesaj > cipaMesaj || (b.mesaj == cipaMesaj && b.konum >= cipaKonum);
    });
    _sira = it == _bulunanlar.end() ? sayi() - 1 : int(it - _bulunanlar.begin());
  }
  _guncelHesapla();
  emit sonucDegisti();
  // A new query shows its match; a changed conversation leaves the reader where they are.
  if (_sira >= 0 && yeniSorgu) emit gosterilsin();
}

void KonusmadaBul::_katla(const std::function<void(int, const Mesaj*, const QString&)>& her) {
  QHash<const Mesaj*, Katli> katlar;
  const auto& hepsi = _mesajlar.hepsi();
  katlar.reserve(qsizetype(hepsi.size()));
  for (size_t i = 0; i < hepsi.size(); ++i) {
    const std::shared_ptr<Mesaj>& m = hepsi[i];
    Katli k = _katlar.take(m.get());
    const qsizetype boy = m->metin.size();
    if (!k.m || k.metin.size() > boy || (k.akiyordu && !m->akiyor))
      k = {m, AramaSorgusu::katla(m->metin), m->akiyor};
    else if (k.metin.size() < boy)
      // A streaming answer only grows: its new tail is folded on its own.
      k.metin += AramaSorgusu::katla(m->metin.mid(k.metin.size()));
    k.akiyordu = m->akiyor;
    if (her) her(int(i), m.get(), k.metin);
    katlar.insert(m.get(), std::move(k));
  }
  _katlar = std::move(katlar);
}

void KonusmadaBul::_guncelHesapla() {
  int satir = -1;
  int satirdaki = -1;
  if (_sira >= 0) {
    const Bulunan& b = _bulunanlar[size_t(_sira)];
    const BalonSatirlari::Yer yer = _mesajlar.satirlar()->yer(b.mesaj, b.konum);
    satir = yer.satir;
    satirdaki = 0;
    for (int j = _sira - 1; j >= 0; --j) {
      const Bulunan& o = _bulunanlar[size_t(j)];
      if (o.mesaj != b.mesaj || o.konum < yer.bas) break;
      ++satirdaki;
    }
  }
  if (satir == _guncelSatir && satirdaki == _satirdakiSira) return;
  _guncelSatir = satir;
  _satirdakiSira = satirdaki;
  emit guncelDegisti();
}
