/*
 * Wraps one recorder for the chat. dikteKur makes it through the session's factory, or a
 * MikrofonDiktesi, and mirrors its stage and level signals into Asama and seviye. A microphone
 * press starts a detached task that either starts recording or, with no model present, opens the
 * voice setup page. A press while listening finishes and hands on the transcript or a failure
 * through metinGeldi or bildir. Tear-down closes the recorder and, if a finish still awaits it,
 * detaches it so that finish deletes it.
 */
#include "sohbet/sohbet_diktesi.h"

#include "ayarlar.h"
#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/sayfalar.h"
#include "ses/dikte.h"

#include <QMetaEnum>

namespace {

SohbetDiktesi::Asama asamaOf(DikteAsamasi a) {
  switch (a) {
    case DikteAsamasi::bos:
      return SohbetDiktesi::Asama::Bos;
    case DikteAsamasi::hazirlaniyor:
      return SohbetDiktesi::Asama::Hazirlaniyor;
    case DikteAsamasi::dinliyor:
      return SohbetDiktesi::Asama::Dinliyor;
    case DikteAsamasi::cevriliyor:
      return SohbetDiktesi::Asama::Cevriliyor;
  }
  // Only a value outside the four cases reaches here, and it is treated as idle.
  return SohbetDiktesi::Asama::Bos;
}

}  // namespace

SohbetDiktesi::SohbetDiktesi(Uretici uretici, QObject* ebeveyn)
    : QObject(ebeveyn), _uretici(std::move(uretici)) {}

SohbetDiktesi::~SohbetDiktesi() {
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
  if (_dikte) {
    gorevBaslat(_dikte->kapat(), lcSes, "Kaydedici kapatılamadı");
    // A finish still awaiting the recorder deletes it when it resumes.
    if (_bitiyor) _dikte->setParent(nullptr);
  }
}

void SohbetDiktesi::ayarlarKur(Ayarlar* ayarlar) { _ayarlar = ayarlar; }

void SohbetDiktesi::dikteKur() {
  const SesModeli model =
      (_ayarlar ? _ayarlar->sesModeli() : std::nullopt).value_or(SesModeli::small);
  if (_dikte) {
    // An existing recorder keeps its connections; only its model and whisper flag change.
    _dikte->model = model;
    _dikte->whisperKullan = true;
    return;
  }
  _dikte = _uretici ? _uretici(true, model) : new MikrofonDiktesi(true, model);
  _dikte->setParent(this);
  _abonelikler << connect(_dikte, &Dikte::asama, this, [this](DikteAsamasi a) {
    _asama = asamaOf(a);
    emit asamaDegisti();
  });
  _abonelikler << connect(_dikte, &Dikte::seviye, this, [this](double s) {
    _seviye = s;
    emit seviyeDegisti();
  });
  emit asamaDegisti();
}

void SohbetDiktesi::mikrofon() {
  if (!_dikte) return;
  // The recorder's own stage decides finishing, while starting needs the mirrored stage idle. A
  // press while preparing or transcribing therefore does nothing.
  if (_dikte->simdikiAsama() == DikteAsamasi::dinliyor)
    gorevBaslat(_dikteyiBitir(), lcSes, "Dikte bitirilemedi");
  else if (_asama == Asama::Bos)
    gorevBaslat(_dikteyiBaslat(), lcSes, "Dikte başlatılamadı");
}

QCoro::Task<> SohbetDiktesi::_dikteyiBaslat() {
  QPointer<SohbetDiktesi> ben(this);
  QPointer<Dikte> dikte = _dikte;
  auto hazirMi = dikte->hazirMi();
  const bool hazir = co_await std::move(hazirMi);
  // The model check may outlive this object or the recorder; either one gone ends the task
  // silently.
  if (!ben || !dikte) co_return;
  if (hazir) {
    try {
      auto basla = dikte->basla();
      co_await std::move(basla);
    } catch (const DikteHatasi& h) {
      if (ben) emit bildir(h.mesaj);
    }
    co_return;
  }
  // No model on this computer: the voice setup screen, then the model chosen there. The user
  // starts recording again himself.
  auto kurulum = Sayfalar::ornek().ac(
      Sayfalar::Sayfa::SesKurulum,
      {{QStringLiteral("ayarlar"), QVariant::fromValue(static_cast<Ayarlar*>(_ayarlar))}});
  co_await std::move(kurulum);
  if (!ben) co_return;
  dikteKur();
}

QCoro::Task<> SohbetDiktesi::_dikteyiBitir() {
  QPointer<SohbetDiktesi> ben(this);
  Dikte* dikte = _dikte;
  // This is set before the await so the destructor knows the recorder must outlive this object
  // until the finish resumes.
  _bitiyor = true;
  QString metin;
  std::optional<QString> hata;
  try {
    auto bitir = dikte->bitir();
    metin = co_await std::move(bitir);
  } catch (const DikteHatasi& h) {
    hata = h.mesaj;
  } catch (const std::exception& e) {
    hata = QStringLiteral("Ses işlenemedi: ") + QString::fromUtf8(e.what());
  }
  if (!ben) {
    // This went while the recorder was busy; it was left to us.
    dikte->deleteLater();
    co_return;
  }
  _bitiyor = false;
  if (hata)
    emit bildir(*hata);
  else if (!metin.trimmed().isEmpty())
    emit metinGeldi(metin);
  else
    emit bildir(QStringLiteral("Anlaşılmadı, tekrar deneyin."));
}

void SohbetDiktesi::dikteIptal() {
  gorevBaslat(_dikteIptalGorevi(), lcSes, "Dikte iptal edilemedi");
}

QCoro::Task<> SohbetDiktesi::_dikteIptalGorevi() {
  QPointer<SohbetDiktesi> ben(this);
  if (_dikte) {
    auto iptal = _dikte->iptal();
    co_await std::move(iptal);
  }
  // The stage is re-announced after a cancel, even when no recorder exists.
  if (ben) emit asamaDegisti();
}

QString SohbetDiktesi::asamaAdi() const {
  const auto e = QMetaEnum::fromType<Asama>();
  // The enumerator's name in lower case, e.g. Dinliyor gives "dinliyor".
  return QString::fromLatin1(e.valueToKey(int(_asama))).toLower();
}
