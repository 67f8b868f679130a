/*
 * Keeps one running program per session over the session D-Bus. baslat first exports this object
 * and then tries to own the well-known name. If another process holds the name, the command line
 * goes to that owner's KomutSatiri, retried until the deadline while no owner answers. The
 * scriptable slots are what a later start reaches; each forwards to the TekOrnekHedefi given to
 * baslat, and dictation requests closer together than kDikteAraligi are merged into one.
 */
#include "masaustu/tek_ornek.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/zaman.h"
#include "masaustu/komut_satiri.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

TekOrnek::TekOrnek(QDBusConnection veriYolu, QObject* ebeveyn, Zaman* zaman, Sureler sureler)
    : QObject(ebeveyn),
      _veriYolu(std::move(veriYolu)),
      _zaman(zaman ? *zaman : Zaman::sistem()),
      _sureler(sureler) {}

TekOrnek::~TekOrnek() {
  // Nothing needs undoing when baslat stopped before exporting the object: no bus, or a failed
  // export.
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
  // An owner on its way out cannot take the hand-over: the name is tried again until it is
  // free or somebody answers.
  const QDeadlineTimer son(_sureler.son);
  // Each pass either owns the name or sends the command line to whoever owns it. SahipYok sends
  // the loop round again after 50 ms until `son` has passed since the loop began.
  while (true) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> yanit =
        _veriYolu.interface()->registerService(QLatin1String(kAd),
                                               QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
    // With DontQueueService a taken name is refused at once instead of being given a place in the
    // queue.
    if (yanit.isValid() && yanit.value() == QDBusConnectionInterface::ServiceRegistered)
      return Sonuc::Sahip;
    if (!yanit.isValid()) {
      qCWarning(lcMasaustu).noquote()
          << QStringLiteral("D-Bus adı alınamadı: ") + yanit.error().message();
      return Sonuc::Basarisiz;
    }
    switch (_ilet(argumanlar)) {
      case Iletim::Alindi:
        return Sonuc::Iletildi;
      case Iletim::YanitYok:
        _sahipPidOku();
        qCWarning(lcMasaustu).noquote() << yanitYokMetni();
        return Sonuc::YanitYok;
      case Iletim::SahipYok:
        break;
    }
    // The deadline is checked only after a failed hand-over, so a hand-over started just before it
    // expires still runs to its own timeout.
    if (son.hasExpired()) break;
    QThread::msleep(50);
  }
  _sahipPidOku();
  qCWarning(lcMasaustu).noquote() << yanitYokMetni();
  return Sonuc::YanitYok;
}

// Only on failure: the hand-over itself takes no extra round trip.
void TekOrnek::_sahipPidOku() {
  const QDBusReply<uint> pid = _veriYolu.interface()->servicePid(QLatin1String(kAd));
  if (pid.isValid()) _sahipPid = pid.value();
}

QString TekOrnek::yanitYokMetni() const {
  const QString kim = _sahipPid ? QStringLiteral("Çalışan Nirvel Asistan (süreç %1)").arg(_sahipPid)
                                : QStringLiteral("Çalışan Nirvel Asistan");
  return kim + QStringLiteral(
                   " %1 saniyede yanıt vermedi; ikinci bir pencere açılmadı. Takılmışsa onu "
                   "kapatıp yeniden başlatın.")
                   .arg((_sureler.son.count() + 999) / 1000);
}

TekOrnek::Iletim TekOrnek::_ilet(const QStringList& argumanlar) {
  QDBusMessage m = QDBusMessage::createMethodCall(
      QLatin1String(kAd), QLatin1String(kYol), QLatin1String(kAd), QStringLiteral("KomutSatiri"));
  m << argumanlar;
  // The call's own timeout is `son`, so an owner that stays silent ends in a no-reply or timeout
  // error after that long, which becomes YanitYok.
  QDBusPendingCallWatcher izleyici(_veriYolu.asyncCall(m, int(_sureler.son.count())));
  if (!izleyici.isFinished()) {
    // A busy owner answers late: say once that this start waits for it, then keep waiting.
    QEventLoop dongu;
    QTimer uyari;
    uyari.setSingleShot(true);
    connect(&uyari, &QTimer::timeout, &dongu, [] {
      qCWarning(lcMasaustu).noquote() << QStringLiteral(
          "Nirvel Asistan zaten çalışıyor ama henüz yanıt vermedi; yanıtı bekleniyor…");
    });
    connect(&izleyici, &QDBusPendingCallWatcher::finished, &dongu, &QEventLoop::quit);
    uyari.start(_sureler.uyari);
    // The loop is entered only if the reply is still missing, so a finished signal that already
    // passed cannot leave exec waiting; user input is held back meanwhile.
    if (!izleyici.isFinished()) dongu.exec(QEventLoop::ExcludeUserInputEvents);
  }
  const QDBusMessage yanit = izleyici.reply();
  if (yanit.type() == QDBusMessage::ReplyMessage) return Iletim::Alindi;
  const QString hata = yanit.errorName();
  if (hata == QDBusError::errorString(QDBusError::NoReply) ||
      hata == QDBusError::errorString(QDBusError::Timeout) ||
      hata == QDBusError::errorString(QDBusError::TimedOut))
    return Iletim::YanitYok;
  qCDebug(lcMasaustu).noquote() << QStringLiteral("Komut satırı iletilemedi: ") +
                                       yanit.errorMessage();
  // Any other error, such as no object or method at that name, counts as no owner and sends baslat
  // back to claiming the name.
  return Iletim::SahipYok;
}

bool TekOrnek::_dikteKabul() {
  const auto simdi = _zaman.simdi();
  // Example: accepted at 1000 ms, a request at 1100 ms is merged (100 < 150) and only shows the
  // window; one at 1200 ms is accepted. A merged request does not move _sonDikte, so a flood every
  // 100 ms is accepted every other time. _dikteOldu makes the very first request pass whatever the
  // clock reads.
  if (_dikteOldu && simdi - _sonDikte < kDikteAraligi) {
    qCDebug(lcMasaustu) << "Dikte isteği az önceki ile birleştirildi";
    return false;
  }
  _dikteOldu = true;
  _sonDikte = simdi;
  return true;
}

void TekOrnek::Goster() {
  if (_hedef) _hedef->goster();
}

void TekOrnek::Dikte() {
  if (!_hedef) return;
  if (_dikteKabul())
    _hedef->dikte();
  else
    _hedef->goster();
}

void TekOrnek::YeniKonusma() {
  if (_hedef) _hedef->yeniKonusma();
}

void TekOrnek::KomutSatiri(const QStringList& argumanlar) {
  if (!_hedef) return;
  // A forwarded command line that asks for dictation follows the same merging rule as the Dikte
  // slot.
  if (::KomutSatiri::oku(argumanlar).dikte && !_dikteKabul()) {
    _hedef->goster();
    return;
  }
  _hedef->komutSatiri(argumanlar);
}
