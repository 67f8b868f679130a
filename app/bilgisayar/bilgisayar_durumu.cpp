/*
 * Follows one Sunucu at a time through the connections kept in _abonelikler. A pc report logs
 * skipped permissions, refreshes the permission properties and may queue a warning, and a power
 * report may open an approval question. Each question runs as a coroutine that drops its signature
 * from _acikOnaylar once answered, so onayBekliyor holds while any dialog is open. Warnings and
 * pages are made here, parented to this object, and handed to the view through signals.
 */
#include "bilgisayar/bilgisayar_durumu.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/olay.h"
#include "guc.h"
#include "izinler.h"
#include "sunucu.h"

#include <memory>

namespace {

// A question outlives the view's handler that answered it; it goes on the event loop.
struct SonraSil {
  void operator()(QObject* o) const { o->deleteLater(); }
};

}  // namespace

BilgisayarDurumu::BilgisayarDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

// Clearing the server cuts every connection, so no link signal reaches an object being destroyed.
BilgisayarDurumu::~BilgisayarDurumu() { sunucuKur(nullptr); }

void BilgisayarDurumu::sunucuKur(Sunucu* sunucu) {
  // The old connections are cut first, so switching servers never leaves two links feeding the
  // same handlers.
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
  _abonelikler.clear();
  _sunucu = sunucu;
  if (!sunucu) return;
  _abonelikler << connect(sunucu, &Sunucu::pcDegisti, this, [this] {
    _raporuDenetle();
    emit izinlerDegisti();
    _izinleriDenetle();
  });
  _abonelikler << connect(sunucu, &Sunucu::gucDegisti, this, &BilgisayarDurumu::_gucDegisti);
  // Only a non-null server gets here; the permission properties are re-read against it at once
  // instead of waiting for its first report.
  emit izinlerDegisti();
}

QList<PcIzni> BilgisayarDurumu::_izinler() const {
  return _sunucu ? izinListesi(_sunucu->pcIzinleri()).izinler : QList<PcIzni>();
}

void BilgisayarDurumu::_raporuDenetle() {
  if (!_sunucu) return;
  const IzinListesi l = izinListesi(_sunucu->pcIzinleri());
  if (l.tekrar > 0)
    qCWarning(lcBilgisayar).noquote()
        << QStringLiteral("İzin listesi: aynı kimlikle gelen %1 izin atlandı").arg(l.tekrar);
  if (l.fazla > 0)
    qCWarning(lcBilgisayar).noquote()
        << QStringLiteral("İzin listesi: sınırı (%1) aşan %2 izin atlandı")
               .arg(IzinListesi::kIzinSiniri)
               .arg(l.fazla);
}

bool BilgisayarDurumu::izinlerVar() const { return !_izinler().isEmpty(); }

bool BilgisayarDurumu::izinEksik() const { return !eksikIzinler(_izinler()).isEmpty(); }

void BilgisayarDurumu::_gucDegisti(const GucDurumu& durum) {
  const std::optional<QString> imza = gucImzasi(durum);
  // There is no approval in this state, so forgetting the last signature lets the same approval
  // open a dialog again when it returns.
  if (!imza) {
    _sonOnayImzasi.reset();
    return;
  }
  if (imza == _sonOnayImzasi) return;
  _sonOnayImzasi = imza;
  // Open from an earlier report: after A and then B, a second A gets past the check above but
  // stops here.
  if (_acikOnaylar.contains(*imza)) return;
  // Real approvals may stack; a flood of them must not open a dialog each.
  if (_acikOnaylar.size() >= kOnaySiniri) {
    // With three dialogs open, a fourth distinct approval is logged and answered "dismiss" without
    // a dialog, and it is never added to _acikOnaylar.
    qCWarning(lcBilgisayar).noquote()
        << QStringLiteral("Güç onayı reddedildi: %1 onay zaten açık").arg(kOnaySiniri);
    if (_sunucu) _sunucu->gucIstegiGonder(QStringLiteral("dismiss"), false);
    return;
  }
  _acikOnaylar.insert(*imza);
  // onayBekliyor changes only when the first dialog opens.
  if (_acikOnaylar.size() == 1) emit onayBekliyorDegisti();
  gorevBaslat(_onayiSor(*imza, *durum.confirm), lcBilgisayar, "Güç onayı sorulamadı");
}

QCoro::Task<> BilgisayarDurumu::_onayiSor(QString imza, GucOnayi onayi) {
  // The coroutine may resume after this object is gone, so it works through a guard, and its
  // parameters are taken by value to outlive the suspension.
  QPointer<BilgisayarDurumu> ben(this);
  std::unique_ptr<GucSorusu, SonraSil> soru(new GucSorusu(std::move(onayi)));
  // The dialog goes with the screen, and that closes the question.
  connect(this, &QObject::destroyed, soru.get(), [s = soru.get()] { s->yanitla(false); });
  emit gucOnayiIstendi(soru.get());
  auto yanit = gucYanitiniGonder(*soru, _sunucu);
  co_await std::move(yanit);
  if (!ben) co_return;
  // Only the removal that empties the set announces the change, which mirrors the emit on the
  // first insert.
  if (ben->_acikOnaylar.remove(imza) && ben->_acikOnaylar.isEmpty())
    emit ben->onayBekliyorDegisti();
}

void BilgisayarDurumu::_izinleriDenetle() {
  if (!_sunucu || !_sunucu->karsilama() || !_sunucu->pcBagli()) return;
  const QList<PcIzni> eksikler = eksikIzinler(_izinler());
  const QString imza = izinImzasi(eksikler);
  if (imza == _sonIzinImzasi) return;
  _sonIzinImzasi = imza;
  // The signature is still recorded when nothing is missing, so a permission that goes missing
  // again later warns anew.
  if (eksikler.isEmpty()) return;
  sonraYay(this, [this, eksikler] { izinUyarisiGoster(eksikler); });
}

void BilgisayarDurumu::izinUyarisiGoster(const QList<PcIzni>& eksikler) {
  // The warning is parented here, and its request to look at the permissions opens the page
  // through izinleriGoster.
  auto* uyari = new IzinUyarisi(izinUyarisiMetni(eksikler), this);
  connect(uyari, &IzinUyarisi::izinlereBakildi, this, &BilgisayarDurumu::izinleriGoster);
  emit izinUyarisiIstendi(uyari);
}

void BilgisayarDurumu::izinleriGoster() {
  emit izinSayfasiIstendi(new IzinlerSayfasiDurumu(_sunucu, this));
}
