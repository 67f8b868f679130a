/*
 * Turns the host's reported PC permissions into a deduplicated, capped list and presents it two
 * ways: a warning text built from the missing required ones, and a list model for the permissions
 * page. The model reads Sunucu::pcIzinleri when it is built and again on each pcDegisti. It also
 * remembers the ids the user asked to open, so those rows change their text and stop offering the
 * button. Both objects are C++-owned for QML, and their kapat schedules deleteLater at most once.
 */
#include "izinler.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/guvenli_metin.h"
#include "sunucu.h"

#include <QLocale>
#include <QQmlEngine>
#include <algorithm>

// A duplicate id is counted in tekrar before the cap is checked, so it never takes a slot; entries
// with an empty id are never treated as duplicates. With the cap at N, N+2 distinct ids give fazla
// 2.
IzinListesi izinListesi(const QList<PcIzni>& hepsi) {
  IzinListesi l;
  QSet<QString> gorulen;
  for (const PcIzni& i : hepsi) {
    if (!i.id.isEmpty()) {
      if (gorulen.contains(i.id)) {
        ++l.tekrar;
        continue;
      }
      gorulen.insert(i.id);
    }
    if (l.izinler.size() == IzinListesi::kIzinSiniri) {
      ++l.fazla;
      continue;
    }
    l.izinler.append(i);
  }
  return l;
}

// granted has three states: only an explicit false counts as missing, and an unknown state does
// not.
bool izinEksik(const PcIzni& izin) { return izin.required && izin.granted == false; }

QList<PcIzni> eksikIzinler(const QList<PcIzni>& izinler) {
  QList<PcIzni> eksikler;
  for (const PcIzni& i : izinler)
    if (izinEksik(i)) eksikler.append(i);
  return eksikler;
}

// Gives an order-independent key for a set of missing permissions: ids {b, a} give "a,b".
QString izinImzasi(const QList<PcIzni>& eksikler) {
  QStringList idler;
  for (const PcIzni& i : eksikler) idler.append(i.id);
  // By character codes, not by the locale's collation.
  std::sort(idler.begin(), idler.end());
  return idler.join(',');
}

// A single missing permission is named, with its reason on a second line when there is one.
// Several are listed by title only, followed by a general sentence; an empty list yields just that
// sentence.
QString izinUyarisiMetni(const QList<PcIzni>& eksikler) {
  if (eksikler.size() == 1) {
    const PcIzni& i = eksikler.first();
    QString metin = gorunurMetin(i.title) + QStringLiteral(" izni kapalı.");
    if (i.reason) metin += '\n' + gorunurMetin(*i.reason, true);
    return metin;
  }
  QStringList basliklar;
  for (const PcIzni& i : eksikler) basliklar.append(gorunurMetin(i.title));
  return basliklar.join(QStringLiteral(", ")) +
         QStringLiteral(
             " izinleri kapalı. Bu izinler olmadan asistan bilgisayarda bazı işleri yapamaz.");
}

IzinUyarisi::IzinUyarisi(QString metin, QObject* ebeveyn)
    : QObject(ebeveyn), _metin(std::move(metin)) {
  // Keeps QML's collector from deleting it; deletion is left to kapat or the parent.
  QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

void IzinUyarisi::izinlereBak() {
  emit izinlereBakildi();
  kapat();
}

void IzinUyarisi::kapat() {
  // std::exchange makes a second close, such as izinlereBak followed by a dismiss, do nothing.
  if (std::exchange(_kapandi, true)) return;
  deleteLater();
}

IzinlerSayfasiDurumu::IzinlerSayfasiDurumu(Sunucu* sunucu, QObject* ebeveyn)
    : QAbstractListModel(ebeveyn), _sunucu(sunucu) {
  QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
  // With no Sunucu the model stays empty and never refreshes.
  if (_sunucu) {
    IzinListesi l = izinListesi(_sunucu->pcIzinleri());
    _izinler = std::move(l.izinler);
    _fazla = l.fazla;
    _abonelik = connect(_sunucu, &Sunucu::pcDegisti, this, &IzinlerSayfasiDurumu::_yenile);
  }
}

IzinlerSayfasiDurumu::~IzinlerSayfasiDurumu() { disconnect(_abonelik); }

int IzinlerSayfasiDurumu::rowCount(const QModelIndex& ust) const {
  return ust.isValid() ? 0 : int(_izinler.size());
}

QVariant IzinlerSayfasiDurumu::data(const QModelIndex& indeks, int rol) const {
  if (!indeks.isValid() || indeks.row() >= _izinler.size()) return {};
  const PcIzni& i = _izinler.at(indeks.row());
  switch (rol) {
    case IdRol:
      return i.id;
    case BaslikRol:
      return gorunurMetin(i.title);
    case AltyaziRol:
      return gorunurMetin(altyazi(i), true);
    case SimgeRol:
      return QVariant::fromValue(simge(i));
    case AcilabilirRol:
      return acilabilir(i);
    default:
      return {};
  }
}

QHash<int, QByteArray> IzinlerSayfasiDurumu::roleNames() const {
  return {{IdRol, "izinId"},
          {BaslikRol, "baslik"},
          {AltyaziRol, "altyazi"},
          {SimgeRol, "simge"},
          {AcilabilirRol, "acilabilir"}};
}

QString IzinlerSayfasiDurumu::fazlaMetni() const {
  // The text is empty when nothing was cut. Numbers use Turkish grouping, so 1234 shows as
  // "1.234".
  if (_fazla == 0) return {};
  const QLocale tr(QLocale::Turkish);
  return QStringLiteral("Bilgisayar %1 izin daha bildirdi; burada ilk %2 izin gösteriliyor.")
      .arg(tr.toString(_fazla), tr.toString(IzinListesi::kIzinSiniri));
}

QString IzinlerSayfasiDurumu::altyazi(const PcIzni& izin) const {
  // A row opened from here but not yet reported as granted asks someone at the PC to turn the
  // switch on, in place of its reason.
  if (_acilanlar.contains(izin.id) && izin.granted != true)
    return QStringLiteral(
        "Ayar bilgisayarda açıldı. Başındaki biri Nirvel Asistan'ın anahtarını açsın.");
  // A known state or an openable row shows the host's reason, or empty if there is none. An
  // unknown, non-openable row shows the first-use note.
  if (izin.granted || izin.openable) return izin.reason.value_or(QString());
  return QStringLiteral("İlk kullanımda bilgisayarda bir kez sorulur.");
}

IzinlerSayfasiDurumu::Simge IzinlerSayfasiDurumu::simge(const PcIzni& izin) {
  if (!izin.granted) return Simge::Bilinmiyor;
  return *izin.granted ? Simge::Acik : Simge::Kapali;
}

bool IzinlerSayfasiDurumu::acilabilir(const PcIzni& izin) const {
  // An id is needed to send to izinAc, and the button is offered once per id while the model
  // lives.
  return izin.openable && izin.granted != true && !izin.id.isEmpty() &&
         !_acilanlar.contains(izin.id);
}

void IzinlerSayfasiDurumu::bilgisayardaAc(const QString& id) {
  // After kapat, requests are ignored.
  if (_kapandi || !_sunucu) return;
  if (id.isEmpty()) {
    qCWarning(lcBilgisayar).noquote() << "İzin açılmadı: kimliği yok";
    return;
  }
  _sunucu->izinAc(id);
  // The id is recorded before _yenile so the row's subtitle and button change at once, before the
  // host reports anything.
  _acilanlar.insert(id);
  _yenile();
}

void IzinlerSayfasiDurumu::kapat() {
  if (std::exchange(_kapandi, true)) return;
  disconnect(_abonelik);
  _acilanlar.clear();
  deleteLater();
}

void IzinlerSayfasiDurumu::_yenile() {
  if (_kapandi) return;
  IzinListesi l = _sunucu ? izinListesi(_sunucu->pcIzinleri()) : IzinListesi();
  QList<PcIzni> yeni = std::move(l.izinler);
  _fazla = l.fazla;
  // With the same ids in the same order only contents changed, so dataChanged over all rows is
  // enough; any other change resets the model.
  const bool ayniSatirlar =
      yeni.size() == _izinler.size() &&
      std::equal(yeni.begin(), yeni.end(), _izinler.begin(),
                 [](const PcIzni& a, const PcIzni& b) { return a.id == b.id; });
  if (ayniSatirlar) {
    // Rows stay where they are, so a scrolled list keeps its place.
    _izinler = std::move(yeni);
    // index(-1) would be invalid, so an empty list sends no dataChanged.
    if (!_izinler.isEmpty()) emit dataChanged(index(0), index(int(_izinler.size()) - 1));
  } else {
    beginResetModel();
    _izinler = std::move(yeni);
    endResetModel();
  }
  // Sent on every refresh, since fazlaMetni may have changed even when no row did.
  emit degisti();
}
