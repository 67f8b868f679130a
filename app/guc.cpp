/*
 * Wraps one power approval for a QML dialog and sends the user's answer to the server. GucSorusu
 * shows its texts through gorunurMetin and keeps only the first yanitla, emitting kapandi from the
 * event loop. gucYanitiniGonder waits on that signal and then calls the Sunucu.
 */
#include "guc.h"

#include "cekirdek/guvenli_metin.h"
#include "sunucu.h"

#include <qcorosignal.h>
#include <QPointer>
#include <QQmlEngine>

namespace {

// Stands for an absent requestId in the signature, the same every time.
const QString kIstekYok = QStringLiteral("-");

}  // namespace

GucSorusu::GucSorusu(GucOnayi onayi, QObject* ebeveyn)
    : QObject(ebeveyn), _onayi(std::move(onayi)) {
  // QML code holds this object, and C++ ownership keeps the engine from deleting it.
  QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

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

QCoro::Task<> gucYanitiniGonder(GucSorusu& soru, Sunucu* sunucu) {
  QPointer<Sunucu> baglanti(sunucu);
  const QString action = soru.action();
  auto kapanis = qCoro(&soru, &GucSorusu::kapandi);
  const bool onayli = co_await std::move(kapanis);
  // The server object may be destroyed while the dialog is open; the QPointer is then null and
  // nothing is sent.
  if (!baglanti) co_return;
  if (onayli)
    baglanti->gucIstegiGonder(action, true);
  else
    baglanti->gucIstegiGonder(QStringLiteral("dismiss"), false);
}
