#include "mesaj.h"

QString Mesaj::saat() const { return zaman.toString(QStringLiteral("HH:mm")); }

MesajListesi::MesajListesi(QObject* ebeveyn) : QAbstractListModel(ebeveyn) {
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
      return m.rol;
    case MetinRolu:
      return m.metin;
    case AkiyorRolu:
      return m.akiyor;
    case SaatRolu:
      return m.saat();
    case YerlesikRolu: {
      const qsizetype son = yerlesikSonu(m.metin);
      return son < 0 ? QString() : m.metin.left(son);
    }
    case KuyrukRolu:
      return m.metin.mid(yerlesikSonu(m.metin) + 1);
  }
  return {};
}

QHash<int, QByteArray> MesajListesi::roleNames() const {
  return {{RolRolu, "rol"},   {MetinRolu, "metin"},       {AkiyorRolu, "akiyor"},
          {SaatRolu, "saat"}, {YerlesikRolu, "yerlesik"}, {KuyrukRolu, "kuyruk"}};
}

qsizetype MesajListesi::yerlesikSonu(const QString& metin) {
  const qsizetype adim = metin.size() / kKuyrukAdimi * kKuyrukAdimi;
  return adim == 0 ? -1 : metin.lastIndexOf(QLatin1Char('\n'), adim - 1);
}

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
  emit sayiDegisti();
}

void MesajListesi::kaldir(const Mesaj* m) {
  const int i = _satir(m);
  if (i < 0) return;
  _buyuyenler.remove(m);
  beginRemoveRows({}, i, i);
  _mesajlar.erase(_mesajlar.begin() + i);
  endRemoveRows();
  emit sayiDegisti();
}

void MesajListesi::temizle() {
  if (_mesajlar.empty()) return;
  _buyuyenler.clear();
  beginResetModel();
  _mesajlar.clear();
  endResetModel();
  emit sayiDegisti();
}

void MesajListesi::guncelle(const Mesaj* m) {
  _buyuyenler.remove(m);
  const int i = _satir(m);
  if (i < 0) return;
  emit dataChanged(index(i), index(i));
}

void MesajListesi::buyudu(const Mesaj* m) {
  _buyuyenler.insert(m);
  if (!_kare.isActive()) _kare.start();
}

void MesajListesi::bekleyenleriBildir() {
  _kare.stop();
  const auto buyuyenler = std::exchange(_buyuyenler, {});
  for (const Mesaj* m : buyuyenler) {
    const int i = _satir(m);
    if (i >= 0) emit dataChanged(index(i), index(i), {MetinRolu, YerlesikRolu, KuyrukRolu});
  }
}
