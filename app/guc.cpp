#include "guc.h"

#include "bilgisayar/bilgisayar_durumu.h"
#include "cekirdek/guvenli_metin.h"
#include "sunucu.h"

#include <qcorosignal.h>
#include <QPointer>
#include <QQmlEngine>
#include <memory>

namespace {

// Stands for an absent requestId in the signature, the same every time.
const QString kIstekYok = QStringLiteral("-");

// The question outlives the view's handler that answered it; it goes on the event loop.
struct SonraSil {
  void operator()(QObject* o) const { o->deleteLater(); }
};

}  // namespace

QString GucSorusu::title() const { return gorunurMetin(_onayi.title); }
QString GucSorusu::message() const { return gorunurMetin(_onayi.message, true); }
QStringList GucSorusu::items() const {
  QStringList l;
  for (const QString& o : _onayi.items) l << gorunurMetin(o);
  return l;
}
QString GucSorusu::confirmLabel() const { return gorunurMetin(_onayi.confirmLabel); }

void GucSorusu::yanitla(bool onayli) {
  if (_yanitlandi) return;
  _yanitlandi = true;
  QMetaObject::invokeMethod(
      this, [this, onayli] { emit kapandi(onayli); }, Qt::QueuedConnection);
}

std::optional<QString> gucImzasi(const GucDurumu& durum) {
  if (!durum.confirm) return std::nullopt;
  return durum.requestId.value_or(kIstekYok) + '|' + durum.confirm->title + '|' +
         durum.confirm->items.join(',');
}

QCoro::Task<> gucOnayiniSor(BilgisayarDurumu* ekran, Sunucu* sunucu, GucOnayi onayi) {
  QPointer<Sunucu> baglanti(sunucu);
  const QString action = onayi.action;
  std::unique_ptr<GucSorusu, SonraSil> soru(new GucSorusu(std::move(onayi)));
  QQmlEngine::setObjectOwnership(soru.get(), QQmlEngine::CppOwnership);
  if (ekran) {
    // The dialog goes with the screen, and that closes the question.
    QObject::connect(ekran, &QObject::destroyed, soru.get(),
                     [s = soru.get()] { s->yanitla(false); });
    emit ekran->gucOnayiIstendi(soru.get());
  } else {
    soru->yanitla(false);
  }
  auto kapanis = qCoro(soru.get(), &GucSorusu::kapandi);
  const bool onayli = co_await std::move(kapanis);
  if (!baglanti) co_return;
  if (onayli)
    baglanti->gucIstegiGonder(action, true);
  else
    baglanti->gucIstegiGonder(QStringLiteral("dismiss"), false);
}
