#include "masaustu/tek_ornek.h"

#include "cekirdek/gunluk.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>

TekOrnek::TekOrnek(QDBusConnection veriYolu, QObject* ebeveyn)
    : QObject(ebeveyn), _veriYolu(std::move(veriYolu)) {}

TekOrnek::~TekOrnek() {
  if (!_kayitli) return;
  _veriYolu.unregisterService(QLatin1String(kAd));
  _veriYolu.unregisterObject(QLatin1String(kYol));
}

TekOrnek::Sonuc TekOrnek::baslat(TekOrnekHedefi* hedef, const QStringList& argumanlar) {
  _hedef = hedef;
  if (!_veriYolu.isConnected()) {
    qCInfo(lcMasaustu).noquote() << QStringLiteral(
        "Oturum D-Bus'ı yok: tek örnek denetimi yapılmadan çalışılıyor");
    return Sonuc::VeriYoluYok;
  }
  // The object answers before the name is ours, so a start racing this one finds it there.
  if (!_veriYolu.registerObject(QLatin1String(kYol), this,
                                QDBusConnection::ExportScriptableSlots)) {
    qCWarning(lcMasaustu).noquote()
        << QStringLiteral("D-Bus nesnesi kaydedilemedi: ") + _veriYolu.lastError().message();
    return Sonuc::Basarisiz;
  }
  _kayitli = true;
  // The owner may be on its way out: a hand-over it cannot take is tried again on the name,
  // for a short while.
  const QDeadlineTimer son(kCevapSuresiMs);
  while (true) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> yanit =
        _veriYolu.interface()->registerService(QLatin1String(kAd),
                                               QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
    if (yanit.isValid() && yanit.value() == QDBusConnectionInterface::ServiceRegistered)
      return Sonuc::Sahip;
    if (!yanit.isValid()) {
      qCWarning(lcMasaustu).noquote()
          << QStringLiteral("D-Bus adı alınamadı: ") + yanit.error().message();
      return Sonuc::Basarisiz;
    }
    if (_ilet(argumanlar)) return Sonuc::Iletildi;
    if (son.hasExpired()) break;
    QThread::msleep(50);
  }
  qCWarning(lcMasaustu).noquote() << QStringLiteral(
      "D-Bus adı başka bir süreçte ve o süreç yanıt vermiyor: tek başına çalışılıyor");
  return Sonuc::Basarisiz;
}

bool TekOrnek::_ilet(const QStringList& argumanlar) {
  QDBusMessage m = QDBusMessage::createMethodCall(
      QLatin1String(kAd), QLatin1String(kYol), QLatin1String(kAd), QStringLiteral("KomutSatiri"));
  m << argumanlar;
  const QDBusMessage yanit = _veriYolu.call(m, QDBus::Block, kCevapSuresiMs);
  if (yanit.type() == QDBusMessage::ReplyMessage) return true;
  qCDebug(lcMasaustu).noquote() << QStringLiteral("Komut satırı iletilemedi: ") +
                                       yanit.errorMessage();
  return false;
}

void TekOrnek::Goster() {
  if (_hedef) _hedef->goster();
}

void TekOrnek::Dikte() {
  if (_hedef) _hedef->dikte();
}

void TekOrnek::YeniKonusma() {
  if (_hedef) _hedef->yeniKonusma();
}

void TekOrnek::KomutSatiri(const QStringList& argumanlar) {
  if (_hedef) _hedef->komutSatiri(argumanlar);
}
