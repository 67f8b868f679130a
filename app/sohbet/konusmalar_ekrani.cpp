/*
 * Lists the kept conversations for the archive screen: KonusmaSatirlari is the flat model the view
 * reads, and KonusmalarEkraniDurumu fills it from an Arsiv opened lazily at the history path,
 * either a page at a time or as one page of search results. Changing the path, the excluded
 * session or the search text reads the list again from the start, while devami appends the next
 * page from the cursor _imlec. Deletion is delayed: _sil hides the row and starts an undo timer,
 * and the archive's sil is called only from _silmeyiBitir, which then clears the disk in a
 * background task. A KonusmaKaydiDurumu opened here is this object's child, and its delete request
 * comes back through _sil.
 */
#include "sohbet/konusmalar_ekrani.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/guvenli_metin.h"
#include "cekirdek/zaman.h"
#include "sohbet/arama_sorgusu.h"
#include "sohbet/konusma_metni.h"
#include "sohbet/sohbet_baglami.h"

int KonusmaSatirlari::rowCount(const QModelIndex& ust) const {
  return ust.isValid() ? 0 : int(_satirlar.size());
}

QVariant KonusmaSatirlari::data(const QModelIndex& indeks, int rol) const {
  // An invalid index or a row past the end gives an empty QVariant, as does an unknown role below.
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
    case SimdikiRolu:
      return s.simdiki;
    case SabitRolu:
      return s.sabit;
    case AdliRolu:
      return s.adli;
  }
  return {};
}

QHash<int, QByteArray> KonusmaSatirlari::roleNames() const {
  return {{OturumRolu, "oturum"}, {BaslikRolu, "baslik"}, {TarihRolu, "tarih"},
          {BoyutRolu, "boyut"},   {ParcaRolu, "parca"},   {KimlikRolu, "kimlik"},
          {SimdikiRolu, "simdiki"}, {SabitRolu, "sabit"},   {AdliRolu, "adli"}};
}

void KonusmaSatirlari::kur(std::vector<Satir> satirlar) {
  beginResetModel();
  _satirlar = std::move(satirlar);
  endResetModel();
}

void KonusmaSatirlari::ekle(std::vector<Satir> satirlar) {
  if (satirlar.empty()) return;
  // The new rows take the indexes after the current end: with 3 rows and 2 added, rows 3 to 4 are
  // announced.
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
  // Only the parent-only constructor leaves _zaman null; the clock then comes from the QML
  // engine's context before any property is set.
  if (!_zaman) _zaman = &SohbetBaglami::motordan(this).saat();
}

void KonusmalarEkraniDurumu::componentComplete() {
  // Until this point the setters only store their values, so properties set while QML builds the
  // object cause a single read here rather than one read each.
  _tamam = true;
  yenile();
}

void KonusmalarEkraniDurumu::gecmisYoluKur(const QString& yol) {
  if (yol == _gecmisYolu) return;
  _gecmisYolu = yol;
  // The next _arsivAc opens the new path; the old handle must not serve it.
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
  // A file that was locked when it was opened is opened again.
  if (_arsiv && !_arsiv->acik() && _arsiv->mesgul()) _arsiv.reset();
  // The archive is opened on first use and kept for later reads.
  if (!_arsiv) _arsiv = std::make_unique<Arsiv>(_gecmisYolu);
  return _arsiv.get();
}

namespace {
QString boyut(int sayi) { return QStringLiteral("%1 mesaj").arg(sayi); }
// A title as the list shows it: one line, direction marks made visible.
QString gorunurBaslik(const QString& baslik) {
  return gorunurMetin(KonusmaMetni::tekSatir(baslik));
}
}  // namespace

KonusmaSatirlari::Satir KonusmalarEkraniDurumu::_satir(const Arsiv::Ozet& o) const {
  // A list row has no search excerpt and no message row (empty, 0); simdiki is true only for the
  // chat screen's own session.
  return {o.oturum, gorunurBaslik(o.baslik), _tarih(o.son), boyut(o.sayi), {}, 0,
          !_haric.isEmpty() && o.oturum == _haric, o.sabit, o.adli};
}

std::vector<KonusmaSatirlari::Satir> KonusmalarEkraniDurumu::_oku(bool devam, int sayi) {
  std::vector<KonusmaSatirlari::Satir> l;
  Arsiv* a = _arsivAc();
  // A conversation waiting for deletion is left out of every read until it is undone or deleted.
  const QString gizli = _silinen ? _silinen->oturum : QString();
  if (AramaSorgusu::terimler(_aranan).isEmpty()) {
    // The conversation on the chat screen comes first, then the pages of the others: the
    // pages never hold it, so none repeats a row or leaves one out.
    if (!devam && !_haric.isEmpty() && _haric != gizli)
      if (const auto o = a->ozet(_haric)) l.push_back(_satir(*o));
    // One more row than needed is asked for to learn whether another page exists: with sayi 50, 51
    // summaries set _dahaVar and only 50 are shown.
    const auto ozetler = a->konusmalar(_haric, sayi + 1, devam ? _imlec : std::nullopt);
    _dahaVar = ozetler.size() > size_t(sayi);
    for (size_t i = 0; i < ozetler.size() && i < size_t(sayi); ++i) {
      const auto& o = ozetler[i];
      // The cursor advances past the hidden row as well, so the next page starts after the last
      // row the archive returned.
      _imlec = Arsiv::Imlec{o.sabit, o.son.toMSecsSinceEpoch(), o.sira};
      if (o.oturum == gizli) continue;
      l.push_back(_satir(o));
    }
  } else {
    // A search shows its first page; a longer list is for narrower words.
    _dahaVar = false;
    const QStringList terimler = AramaSorgusu::terimler(_aranan);
    // A search ignores devam and sayi: it is one page of at most kSayfa hits, and devami stays
    // off.
    for (const auto& i : a->ara(_aranan, QStringLiteral(""), kSayfa)) {
      if (i.oturum == gizli) continue;
      l.push_back({i.oturum,
                   gorunurBaslik(i.baslik),
                   _tarih(i.zaman),
                   QStringLiteral("%1 eşleşme").arg(i.sayi),
                   AramaSorgusu::vurgula(i.metin, terimler, _vurguRengi),
                   i.kimlik,
                   !_haric.isEmpty() && i.oturum == _haric,
                   i.sabit,
                   false});
    }
  }
  // Locked by another program: said so, not shown as empty, and read again shortly.
  _okunamiyor = a->mesgul();
  // The timer is made once and reused; it is started only when idle, so repeated reads do not push
  // the retry back. Without a clock there is no retry.
  if (_okunamiyor && _zaman) {
    if (!_okumaSayaci) {
      _okumaSayaci = _zaman->sayacYap(this);
      connect(_okumaSayaci, &Sayac::doldu, this, &KonusmalarEkraniDurumu::yenile);
    }
    if (!_okumaSayaci->calisiyor()) _okumaSayaci->baslat(kYenidenOku);
  }
  return l;
}

void KonusmalarEkraniDurumu::yenile() {
  _imlec.reset();
  _satirlar.kur(_oku(false));
  emit listeDegisti();
}

// Read again after a change, as far down as the list was read, so that the view keeps its place.
void KonusmalarEkraniDurumu::_tazele() {
  _imlec.reset();
  // Reading as many rows as are loaded keeps the view's place: with 130 rows loaded, 130 are read
  // again rather than the first page.
  _satirlar.kur(_oku(false, std::max(kSayfa, _satirlar.rowCount())));
  emit listeDegisti();
}

void KonusmalarEkraniDurumu::devami() {
  // Without a saved cursor and a known extra row, there is nothing to append.
  if (!_dahaVar) return;
  _satirlar.ekle(_oku(true));
  emit listeDegisti();
}

QString KonusmalarEkraniDurumu::_tarih(const QDateTime& t) const {
  return KonusmaMetni::yakinTarih(t, _saat());
}

void KonusmalarEkraniDurumu::ac(const QString& oturum, qint64 kimlik) {
  // The chat screen already shows it, and only there can it go on.
  if (!_haric.isEmpty() && oturum == _haric) {
    emit sohbeteDonulsun();
    return;
  }
  // The previous page's object is deleted on a later turn, since the view may still hold it.
  if (_kayit) _kayit->deleteLater();
  _kayit = new KonusmaKaydiDurumu(*_arsivAc(), oturum, kimlik, this);
  connect(_kayit, &KonusmaKaydiDurumu::silinmesiIstendi, this, &KonusmalarEkraniDurumu::_sil);
  emit acildi(_kayit);
}

void KonusmalarEkraniDurumu::sil(const QString& oturum) {
  QString baslik;
  // The title comes from the last matching row; when none matches it stays empty and _sil names it
  // "Konuşma".
  for (const auto& s : _satirlar.satirlar())
    if (s.oturum == oturum) baslik = s.baslik;
  _sil(oturum, baslik);
}

void KonusmalarEkraniDurumu::_sil(const QString& oturum, const QString& baslik) {
  // The chat screen is still writing it.
  if (!_haric.isEmpty() && oturum == _haric) return;
  // One deletion waits at a time: an earlier one is done now.
  _silmeyiBitir();
  _silinen = Silinecek{oturum, baslik.isEmpty() ? QStringLiteral("Konuşma") : baslik};
  if (!_silmeSayaci) {
    _silmeSayaci = _zaman->sayacYap(this);
    // The row is already hidden, so the timer's end deletes it and updates the undo strip without
    // reading the list again.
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
  // Dropping the pending deletion and reading again brings the row back in place.
  _silinen.reset();
  if (_silmeSayaci) _silmeSayaci->durdur();
  emit silinenDegisti();
  yenile();
}

void KonusmalarEkraniDurumu::adlandir(const QString& oturum, const QString& ad) {
  const QString yeni = Arsiv::adTemizle(ad);
  // A name that cleans to the title the row already shows makes no write.
  for (const auto& s : _satirlar.satirlar())
    if (s.oturum == oturum && Arsiv::adTemizle(s.baslik) == yeni) return;
  if (!_arsivAc()->adlandir(oturum, yeni)) {
    _notKur(QStringLiteral("Konuşmanın adı kaydedilemedi; biraz sonra yeniden deneyin."));
    return;
  }
  _tazele();
}

void KonusmalarEkraniDurumu::sabitle(const QString& oturum, bool sabit) {
  if (!_arsivAc()->sabitle(oturum, sabit)) {
    _notKur(sabit ? QStringLiteral("Konuşma sabitlenemedi; biraz sonra yeniden deneyin.")
                  : QStringLiteral("Konuşmanın sabitlemesi kaldırılamadı; biraz sonra yeniden "
                                   "deneyin."));
    return;
  }
  _tazele();
}

int KonusmalarEkraniDurumu::satirNo(const QString& oturum) const {
  const auto& l = _satirlar.satirlar();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i].oturum == oturum) return int(i);
  return -1;
}

void KonusmalarEkraniDurumu::_silmeyiBitir() {
  if (!_silinen) return;
  // _silinen is cleared first, so a later call (the timer, a new deletion or the destructor) finds
  // nothing to do, even when the archive's deletion fails.
  const Silinecek s = *std::exchange(_silinen, std::nullopt);
  if (_silmeSayaci) _silmeSayaci->durdur();
  if (!_arsivAc()->sil(s.oturum)) {
    _notKur(QStringLiteral("Konuşma silinemedi: ") + _arsivAc()->hata());
    return;
  }
  // Gone from the list at once; its words leave the disk in the background.
  gorevBaslat(_diskiTemizle(_gecmisYolu), lcSohbet, "Silinen konuşma diskten kaldırılamadı");
}

QCoro::Task<> KonusmalarEkraniDurumu::_diskiTemizle(QString yol) {
  // The object may be destroyed while the cleanup runs; the guard lets temizlendi be emitted only
  // if it still exists, and the path is held by value for the same reason.
  QPointer<KonusmalarEkraniDurumu> ben(this);
  auto is = Arsiv::temizlikArkada(yol);
  co_await std::move(is);
  if (ben) emit ben->temizlendi();
}

void KonusmalarEkraniDurumu::_notKur(const QString& metin) {
  _not = metin;
  emit notDegisti();
}
