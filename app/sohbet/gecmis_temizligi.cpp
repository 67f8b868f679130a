/*
 * Runs one history clean-up as a coroutine. baslat starts _temizle unless one is already running.
 * _temizle resets the state, passes the worker's progress on through degisti, then sets the result
 * sentence and emits bitti.
 */
#include "sohbet/gecmis_temizligi.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "sohbet/arsiv.h"

#include <QPointer>

void GecmisTemizligi::baslat(const QString& yol, const QString& haric) {
  if (_calisiyor) return;
  gorevBaslat(_temizle(yol, haric), lcSohbet, "Geçmiş temizlenemedi");
}

QCoro::Task<> GecmisTemizligi::_temizle(QString yol, QString haric) {
  QPointer<GecmisTemizligi> ben(this);
  _calisiyor = true;
  _ilerleme = 0;
  _sonuc.clear();
  emit degisti();
  auto is = Arsiv::temizleArkada(yol, haric, this, [this](double o) {
    _ilerleme = o;
    emit degisti();
  });
  const auto hata = co_await std::move(is);
  // The object may be destroyed while the worker runs; if so, nothing of it is touched.
  if (!ben) co_return;
  _calisiyor = false;
  _ilerleme = 1;
  _sonuc = hata ? QStringLiteral("Geçmiş temizlenemedi: ") + *hata +
                      QStringLiteral(". Biraz sonra yeniden deneyin.")
                : QStringLiteral("Eski konuşmalar silindi.");
  emit degisti();
  emit bitti();
}
