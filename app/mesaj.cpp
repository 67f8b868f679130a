/*
 * Keeps the conversation as a list of shared messages and mirrors it as piece rows in
 * BalonSatirlari, whose records stay index-aligned with the messages because every list change
 * calls the matching `_eklendi`, `_kaldirildi`, `_temizlendi` or `_degisti` right after its own
 * notification. Edits that may replace text go through `guncelle`, which redraws at once and
 * re-splits the whole message. Streaming growth goes through `buyudu`: messages collect in a
 * pending set and a single-shot timer flushes them once per frame, re-splitting only the unsettled
 * tail. Each BalonSatirlari row points at its message's record, and records store where their run
 * of rows starts.
 */
#include "mesaj.h"

#include "cekirdek/guvenli_metin.h"
#include "sohbet/markdown_belgesi.h"

#include <QGuiApplication>
#include <algorithm>

QString Mesaj::saat() const { return zaman.toString(QStringLiteral("HH:mm")); }

MesajListesi::MesajListesi(QObject* ebeveyn) : QAbstractListModel(ebeveyn) {
  // Single-shot and started only when idle in `buyudu`, so any number of growths within one
  // interval cost a single flush.
  _kare.setSingleShot(true);
  _kare.setInterval(kKareMs);
  connect(&_kare, &QTimer::timeout, this, &MesajListesi::bekleyenleriBildir);
}

int MesajListesi::rowCount(const QModelIndex& ust) const {
  return ust.isValid() ? 0 : int(_mesajlar.size());
}

QVariant MesajListesi::data(const QModelIndex& indeks, int rol) const {
  if (!indeks.isValid() || indeks.row() < 0 || indeks.row() >= sayi()) return {};
  const Mesaj& m = *_mesajlar[size_t(indeks.row())];
  switch (rol) {
    case RolRolu:
      return QVariant::fromValue(m.rol);
    case MetinRolu:
      return m.metin;
    case AkiyorRolu:
      return m.akiyor;
    case SaatRolu:
      return m.saat();
  }
  return {};
}

QHash<int, QByteArray> MesajListesi::roleNames() const {
  return {{RolRolu, "rol"}, {MetinRolu, "metin"}, {AkiyorRolu, "akiyor"}, {SaatRolu, "saat"}};
}

// Searches from the end, so the cost is small for recent messages; -1 means the message is not in
// the list.
int MesajListesi::_satir(const Mesaj* m) const {
  // The message that changes is nearly always one of the last.
  for (int i = sayi() - 1; i >= 0; --i)
    if (_mesajlar[size_t(i)].get() == m) return i;
  return -1;
}

void MesajListesi::ekle(std::shared_ptr<Mesaj> m) {
  const int n = sayi();
  beginInsertRows({}, n, n);
  _mesajlar.push_back(std::move(m));
  endInsertRows();
  // Runs after the list's own insert, with the same index `n`, which keeps record `i` of the rows
  // model matched to message `i`.
  _satirlar._eklendi(n, _mesajlar.back().get());
  emit sayiDegisti();
}

void MesajListesi::kaldir(const Mesaj* m) {
  const int i = _satir(m);
  if (i < 0) return;
  // Dropped from the pending set first, so a later flush never looks up a message that is no
  // longer listed.
  _buyuyenler.remove(m);
  beginRemoveRows({}, i, i);
  _mesajlar.erase(_mesajlar.begin() + i);
  endRemoveRows();
  _satirlar._kaldirildi(i);
  emit sayiDegisti();
}

void MesajListesi::temizle() {
  // An empty list skips the reset, so views are not rebuilt for nothing.
  if (_mesajlar.empty()) return;
  _buyuyenler.clear();
  beginResetModel();
  _mesajlar.clear();
  endResetModel();
  _satirlar._temizlendi();
  emit sayiDegisti();
}

void MesajListesi::guncelle(const Mesaj* m) {
  // An immediate full redraw supersedes any pending growth notice for the same message.
  _buyuyenler.remove(m);
  const int i = _satir(m);
  if (i < 0) return;
  emit dataChanged(index(i), index(i));
  // `true` re-splits the whole text, since `guncelle` may follow a replacement rather than growth.
  _satirlar._degisti(i, true);
}

void MesajListesi::buyudu(const Mesaj* m) {
  _buyuyenler.insert(m);
  if (!_kare.isActive()) _kare.start();
}

void MesajListesi::bekleyenleriBildir() {
  // Stopped here because this may be called directly, before the timer fires.
  _kare.stop();
  // Taking the set out leaves an empty one, so growth reported while signals are emitted lands in
  // the next flush rather than this loop.
  const auto buyuyenler = std::exchange(_buyuyenler, {});
  for (const Mesaj* m : buyuyenler) {
    const int i = _satir(m);
    if (i < 0) continue;
    emit dataChanged(index(i), index(i), {MetinRolu});
    // `false`: only growth happened, so the settled pieces are kept and only the tail is re-split.
    _satirlar._degisti(i, false);
  }
}

bool MesajListesi::cevabaEkle(Mesaj* m, const QString& parca, qsizetype enCok) {
  if (m->kesildi) return false;
  // Room left under the cap; for example `enCok` 10, text 8, `parca` "abc" gives 2, so "ab" is
  // appended, the answer is marked cut and false is returned.
  const qsizetype yer = enCok - m->metin.size();
  if (parca.size() <= yer) {
    m->ekle(parca);
  } else {
    // Never split a surrogate pair at the cut.
    qsizetype n = yer;
    // Backing off one drops the whole pair instead of leaving its lone high half at the end.
    if (n > 0 && parca.at(n - 1).isHighSurrogate()) --n;
    m->ekle(parca.left(n));
    m->kesildi = true;
  }
  buyudu(m);
  return !m->kesildi;
}

void MesajListesi::cevapBitti(Mesaj* m, const QString& bossa, bool durduruldu) {
  // An empty answer takes `bossa` and is not marked stopped even when `durduruldu` is set.
  if (m->metin.isEmpty())
    m->metin = bossa;
  else if (durduruldu)
    m->durduruldu = true;
  m->akiyor = false;
  guncelle(m);
}

void MesajListesi::cevapYarimKaldi(Mesaj* m, const QString& ek) {
  if (m->metin.isEmpty()) {
    kaldir(m);
    return;
  }
  m->ekle(ek);
  m->akiyor = false;
  guncelle(m);
}

// ---- BalonSatirlari ----

int BalonSatirlari::rowCount(const QModelIndex& ust) const {
  return ust.isValid() ? 0 : int(_satirlar.size());
}

QVariant BalonSatirlari::data(const QModelIndex& indeks, int rol) const {
  if (!indeks.isValid() || indeks.row() < 0 || size_t(indeks.row()) >= _satirlar.size()) return {};
  const Satir& s = _satirlar[size_t(indeks.row())];
  // Each row names its record and piece index; the record's message is read live, so rows always
  // show current text.
  const Mesaj& m = *s.k->m;
  const auto& bolumler = s.k->b.bolumler();
  // A message with no pieces still has one row, with piece 0 beyond the list; it draws as plain,
  // empty text.
  const Bolum* b = s.bolum < int(bolumler.size()) ? &bolumler[size_t(s.bolum)] : nullptr;
  const bool kod = b && b->tur == Bolum::Kod;
  auto ayniBlok = [&](int j) {
    // Pieces of one code block share `blokBas`; this is reached only when `kod` holds, so `b` is
    // not null.
    return j >= 0 && j < int(bolumler.size()) && bolumler[size_t(j)].blokBas == b->blokBas;
  };
  switch (rol) {
    case RolRolu:
      return QVariant::fromValue(m.rol);
    case TurRolu:
      return QVariant::fromValue(!b || b->tur == Bolum::Duz  ? Tur::Duz
                                 : b->tur == Bolum::Markdown ? Tur::Markdown
                                                             : Tur::Kod);
    case KaynakRolu: {
      if (!b) return QString();
      qsizetype uzunluk = b->uzunluk;
      // A code block's last line break belongs to the fence after it.
      if (kod && uzunluk > 0 && m.metin.at(b->bas + uzunluk - 1) == QLatin1Char('\n') &&
          !ayniBlok(s.bolum + 1))
        --uzunluk;
      // Drawn, never obeyed: an override in an answer cannot reverse what follows it.
      return balonMetni(m.metin.mid(b->bas, uzunluk));
    }
    case IlkRolu:
      return s.bolum == 0;
    case SonRolu:
      // A message with no pieces has one row, which is both first and last.
      return s.bolum == s.k->satirSayisi() - 1;
    case AkiyorRolu:
      return m.akiyor;
    case SaatRolu:
      return m.saat();
    case DilRolu:
      return kod ? balonMetni(b->dil) : QString();
    case KodBasiRolu:
      return kod && !ayniBlok(s.bolum - 1);
    case KodSonuRolu:
      return kod && !ayniBlok(s.bolum + 1);
    case DurdurulduRolu:
      return m.durduruldu;
    case KesildiRolu:
      return m.kesildi;
    case TekrarRolu:
      return m.tekrar;
  }
  return {};
}

QHash<int, QByteArray> BalonSatirlari::roleNames() const {
  return {{RolRolu, "rol"},
          {TurRolu, "tur"},
          {KaynakRolu, "kaynak"},
          {IlkRolu, "ilk"},
          {SonRolu, "son"},
          {AkiyorRolu, "akiyor"},
          {SaatRolu, "saat"},
          {DilRolu, "dil"},
          {KodBasiRolu, "kodBasi"},
          {KodSonuRolu, "kodSonu"},
          {DurdurulduRolu, "durduruldu"},
          {KesildiRolu, "kesildi"},
          {TekrarRolu, "tekrar"}};
}

QString BalonSatirlari::mesajKaynagi(int satir) const {
  if (satir < 0 || size_t(satir) >= _satirlar.size()) return {};
  return _satirlar[size_t(satir)].k->m->metin;
}

bool BalonSatirlari::ayniMesaj(int a, int b) const {
  const auto n = qsizetype(_satirlar.size());
  return a >= 0 && b >= 0 && a < n && b < n && _satirlar[size_t(a)].k == _satirlar[size_t(b)].k;
}

QString BalonSatirlari::kodKaynagi(int satir) const {
  if (satir < 0 || size_t(satir) >= _satirlar.size()) return {};
  const Satir& s = _satirlar[size_t(satir)];
  const auto& bolumler = s.k->b.bolumler();
  if (s.bolum >= int(bolumler.size()) || bolumler[size_t(s.bolum)].tur != Bolum::Kod) return {};
  const qsizetype blok = bolumler[size_t(s.bolum)].blokBas;
  qsizetype son = blok;
  // Pieces are in text order, so the last one sharing the block start sets the block's end.
  for (const Bolum& b : bolumler)
    if (b.blokBas == blok) son = b.bas + b.uzunluk;
  const QString& metin = s.k->m->metin;
  // One trailing line break is dropped, matching how `KaynakRolu` trims a block's last piece.
  if (son > blok && metin.at(son - 1) == QLatin1Char('\n')) --son;
  return metin.mid(blok, son - blok);
}

PanoIcerigi BalonSatirlari::mesajIcerigi(int satir) const {
  if (satir < 0 || size_t(satir) >= _satirlar.size()) return {};
  const Kayit& k = *_satirlar[size_t(satir)].k;
  // The user's own words go as typed.
  if (k.m->rol != Mesaj::Gonderen::Asistan) return PanoIcerigi::duzden(k.m->metin);
  return PanoIcerigi::cevaptan(k.m->metin, k.b.bolumler());
}

void BalonSatirlari::mesajiKopyala(int satir) const { mesajIcerigi(satir).panoyaKoy(); }

void BalonSatirlari::koduKopyala(int satir) const {
  PanoIcerigi::duzden(kodKaynagi(satir)).panoyaKoy();
}

void BalonSatirlari::panoyaYaz(const QString& metin) const {
  PanoIcerigi::duzden(metin).panoyaKoy();
}

void BalonSatirlari::secimiKopyala(QObject* belge, int bas, int son, const QString& secili) const {
  MarkdownBelgesi::secimiKopyala(belge, bas, son, secili);
}

BalonSatirlari::Yer BalonSatirlari::yer(int mesaj, qsizetype konum) const {
  if (mesaj < 0 || size_t(mesaj) >= _kayitlar.size()) return {};
  const Kayit& k = *_kayitlar[size_t(mesaj)];
  const auto& bolumler = k.b.bolumler();
  // With no pieces, the whole text belongs to the message's single row.
  if (bolumler.empty()) return {k.ilkSatir, 0, k.m->metin.size()};
  auto it = std::upper_bound(bolumler.begin(), bolumler.end(), konum,
                             [](qsizetype x, const Bolum& b) { return x < b.bas; });
  // `upper_bound` finds the first piece starting after `konum`, so one step back gives the last
  // piece starting at or before it; for starts 0, 10, 25 and `konum` 12 that is piece 1, range 10
  // to its end. A `konum` before the first start stays on piece 0.
  if (it != bolumler.begin()) --it;
  return {k.ilkSatir + int(it - bolumler.begin()), it->bas, it->bas + it->uzunluk};
}

int BalonSatirlari::mesajSirasi(int satir) const {
  if (satir < 0 || size_t(satir) >= _satirlar.size()) return -1;
  const Kayit* k = _satirlar[size_t(satir)].k;
  // Every record has at least one row, so start rows strictly increase along `_kayitlar` and the
  // binary search lands exactly on `k`.
  auto it = std::lower_bound(_kayitlar.begin(), _kayitlar.end(), k->ilkSatir,
                             [](const std::unique_ptr<Kayit>& a, int x) { return a->ilkSatir < x; });
  return int(it - _kayitlar.begin());
}

void BalonSatirlari::_kaydir(size_t ilk, int fark) {
  for (size_t j = ilk; j < _kayitlar.size(); ++j) _kayitlar[j]->ilkSatir += fark;
}

void BalonSatirlari::_eklendi(int i, const Mesaj* m) {
  // Records live behind `unique_ptr`, so the `Kayit*` held by rows stays valid when `_kayitlar`
  // reallocates.
  auto k = std::make_unique<Kayit>(Kayit{m, Bolumleyici(m->rol == Mesaj::Gonderen::Asistan)});
  k->b.guncelle(m->metin, !m->akiyor);
  k->ilkSatir =
      size_t(i) < _kayitlar.size() ? _kayitlar[size_t(i)]->ilkSatir : int(_satirlar.size());
  const int sayi = k->satirSayisi();
  beginInsertRows({}, k->ilkSatir, k->ilkSatir + sayi - 1);
  std::vector<Satir> yeni;
  for (int j = 0; j < sayi; ++j) yeni.push_back({k.get(), j});
  _satirlar.insert(_satirlar.begin() + k->ilkSatir, yeni.begin(), yeni.end());
  _kayitlar.insert(_kayitlar.begin() + i, std::move(k));
  // Records after the new one move down by its row count.
  _kaydir(size_t(i) + 1, sayi);
  endInsertRows();
}

void BalonSatirlari::_kaldirildi(int i) {
  Kayit& k = *_kayitlar[size_t(i)];
  const int sayi = k.satirSayisi();
  beginRemoveRows({}, k.ilkSatir, k.ilkSatir + sayi - 1);
  _satirlar.erase(_satirlar.begin() + k.ilkSatir, _satirlar.begin() + k.ilkSatir + sayi);
  _kayitlar.erase(_kayitlar.begin() + i);
  // After the erase, index `i` is the next record, which moves up by the removed count.
  _kaydir(size_t(i), -sayi);
  endRemoveRows();
}

void BalonSatirlari::_temizlendi() {
  beginResetModel();
  _satirlar.clear();
  _kayitlar.clear();
  endResetModel();
}

void BalonSatirlari::_degisti(int i, bool yeniden) {
  Kayit& k = *_kayitlar[size_t(i)];
  // Copied before `sifirla`, which would otherwise discard the old pieces needed for comparison.
  const std::vector<Bolum> eski = yeniden ? k.b.bolumler() : std::vector<Bolum>();
  const int eskiSayi = k.satirSayisi();
  // Pieces before the settled ones never change; only the open tail is compared.
  size_t ayni = 0;
  if (yeniden) {
    k.b.sifirla();
  } else {
    ayni = k.b.yerlesikSayisi();
  }
  k.b.guncelle(k.m->metin, !k.m->akiyor);
  const auto& yeni = k.b.bolumler();
  if (yeniden)
    while (ayni < eski.size() && ayni < yeni.size() && eski[ayni] == yeni[ayni]) ++ayni;
  const int yeniSayi = k.satirSayisi();
  if (yeniSayi > eskiSayi) {
    beginInsertRows({}, k.ilkSatir + eskiSayi, k.ilkSatir + yeniSayi - 1);
    std::vector<Satir> ek;
    for (int j = eskiSayi; j < yeniSayi; ++j) ek.push_back({&k, j});
    _satirlar.insert(_satirlar.begin() + k.ilkSatir + eskiSayi, ek.begin(), ek.end());
    _kaydir(size_t(i) + 1, yeniSayi - eskiSayi);
    endInsertRows();
  } else if (yeniSayi < eskiSayi) {
    beginRemoveRows({}, k.ilkSatir + yeniSayi, k.ilkSatir + eskiSayi - 1);
    _satirlar.erase(_satirlar.begin() + k.ilkSatir + yeniSayi,
                    _satirlar.begin() + k.ilkSatir + eskiSayi);
    _kaydir(size_t(i) + 1, yeniSayi - eskiSayi);
    endRemoveRows();
  }
  // The rows from the first changed piece to the last common one; the old last row also
  // changes its flags when rows were added after it.
  const int ilk = k.ilkSatir + std::min<int>(int(ayni), std::min(eskiSayi, yeniSayi) - 1);
  const int son = k.ilkSatir + std::min(eskiSayi, yeniSayi) - 1;
  emit dataChanged(index(std::max(ilk, k.ilkSatir)), index(son));
}
