#include "ses_kurulum_ekrani.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "ses/dikte.h"
#include "ses/whisper_yerel.h"

#include <QList>
#include <array>

namespace {

constexpr std::array<SesModeli, 3> modeller{SesModeli::tiny, SesModeli::base, SesModeli::small};

QString kartBasligi(SesModeli m) {
  const QString baslik = QStringLiteral("whisper ") + sesModeliAdi(m);
  return m == SesModeli::small ? baslik + QStringLiteral(" — önerilen") : baslik;
}

QString kartAciklamasi(SesModeli m) {
  switch (m) {
    case SesModeli::tiny:
      return QStringLiteral("En hızlısı, en az yer kaplayanı. Türkçede hataya açık.");
    case SesModeli::base:
      return QStringLiteral("Dengeli. Eski telefonlarda small yerine bunu seçin.");
    case SesModeli::small:
      return QStringLiteral(
          "Türkçesi belirgin biçimde daha iyi. Hız ve yer için küçültülmüş (q8_0) sürümü iner. "
          "Kayıt başına birkaç saniye sürer ve bellek ister.");
  }
  return {};
}

// Downloads running in this process, whichever screen started them. A screen that presses
// "İndir" for one of them follows it rather than writing a second copy into its partial file.
struct SurenIndirme {
  std::shared_ptr<bool> iptal;  // the cancel flag of the screen that started or follows it
  std::optional<ModelIlerlemesi> son;
};

std::map<SesModeli, SurenIndirme>& surenler() {
  static std::map<SesModeli, SurenIndirme> s;
  return s;
}

// The screens that are shown now.
QList<SesKurulumEkraniDurumu*>& ekranlar() {
  static QList<SesKurulumEkraniDurumu*> e;
  return e;
}

// Runs one download to its end, whether or not a screen is still shown, and tells the shown
// screens its progress and outcome. `depo` is kept alive for as long as the download runs.
QCoro::Task<> indirmeyiCalistir(std::shared_ptr<ModelDeposu> depo, SesModeli model) {
  QString hata;
  try {
    auto indirme = depo->whisperIndir(
        model,
        [model](const ModelIlerlemesi& rapor) {
          if (auto s = surenler().find(model); s != surenler().end()) s->second.son = rapor;
          for (auto* e : QList(ekranlar())) e->_ilerlemeGeldi(model, rapor);
        },
        [model] {
          const auto s = surenler().find(model);
          return s != surenler().end() && *s->second.iptal;
        });
    co_await std::move(indirme);
    // A finished file the scan will not count must not quietly turn back into "İndir".
    if (!depo->whisperYolu(model))
      hata = QStringLiteral(
          "İndirilen dosya beklenenden küçük, bu yüzden kullanılamıyor. İndir'e basarak yeniden "
          "deneyin; sorun sürerse HF_ENDPOINT ile seçilen sunucuyu denetleyin.");
  } catch (const ModelIptalEdildi&) {
    // The user asked for it; nothing to show.
  } catch (const ModelHatasi& h) {
    hata = h.mesaj;
  } catch (const NirvelHatasi& h) {
    hata = QStringLiteral("İndirme başarısız: ") + h.mesaj;
  } catch (const std::exception& h) {
    hata = QStringLiteral("İndirme başarısız: ") + QString::fromUtf8(h.what());
  }
  if (!hata.isEmpty()) qCWarning(lcSes).noquote().nospace() << "Model indirilemedi: " << hata;
  surenler().erase(model);
  for (auto* e : QList(ekranlar())) e->_indirmeBitti(model, hata);
}

}  // namespace

SesKurulumEkraniDurumu::SesKurulumEkraniDurumu(QObject* ust)
    : QObject(ust), _depo(std::make_shared<ModelDeposu>()) {
  ekranlar() << this;
  if (WhisperYerel::ornek().kutuphaneSorunu()) _kutuphaneUyarisi = kKonusmaKutuphanesiYok;
}

SesKurulumEkraniDurumu::~SesKurulumEkraniDurumu() { ekranlar().removeOne(this); }

void SesKurulumEkraniDurumu::ayarlariKoy(Ayarlar* a) {
  if (_ayarlar == a) return;
  if (_ayarlar) disconnect(_ayarlar, nullptr, this, nullptr);
  _ayarlar = a;
  // The chosen model and the switch are read from the settings on every redraw.
  if (a) connect(a, &Ayarlar::degisti, this, &SesKurulumEkraniDurumu::degisti);
  emit ayarlarDegisti();
  emit degisti();
}

QString SesKurulumEkraniDurumu::baslik(const QString& metin) { return metin.toUpper(); }

bool SesKurulumEkraniDurumu::yazimDuzeltme() const {
  return _ayarlar ? _ayarlar->yazimDuzeltme() : true;
}

QVariantList SesKurulumEkraniDurumu::kartlar() const {
  const auto secilen = _ayarlar ? _ayarlar->sesModeli() : std::nullopt;
  QVariantList liste;
  for (const SesModeli m : modeller) {
    const bool var = _varlar.count(m) && _varlar.at(m);
    const bool indiriliyor = _indirilen == m;
    const qint64 yarim = _yarimlar.count(m) ? _yarimlar.at(m) : 0;
    QString yarimMetni;
    if (!var && !indiriliyor && yarim > 0)
      yarimMetni = QStringLiteral("Yarım kalan indirme: ") + ModelIlerlemesi::_mb(yarim) +
                   QStringLiteral(" / ") + ModelIlerlemesi::_mb(whisperBoyutu(m)) +
                   QStringLiteral(" MB — İndir kaldığı yerden sürdürür.");
    const auto oran = indiriliyor && _ilerleme ? _ilerleme->oran() : std::nullopt;
    liste << QVariantMap{
        {QStringLiteral("model"), sesModeliAdi(m)},
        {QStringLiteral("baslik"), kartBasligi(m)},
        {QStringLiteral("aciklama"), kartAciklamasi(m)},
        {QStringLiteral("boyut"), ModelIlerlemesi::_mb(whisperBoyutu(m)) + QStringLiteral(" MB")},
        {QStringLiteral("var"), var},
        {QStringLiteral("secili"), secilen == m},
        {QStringLiteral("indiriliyor"), indiriliyor},
        {QStringLiteral("oran"), oran.value_or(-1.0)},
        {QStringLiteral("durum"), indiriliyor && _ilerleme
                                      ? _ilerleme->durum + QStringLiteral(" — ") + _ilerleme->ozet()
                                      : QStringLiteral("Başlatılıyor…")},
        {QStringLiteral("yarimKalan"), yarimMetni},
        {QStringLiteral("hata"),
         indiriliyor || !_kartHatalari.count(m) ? QString() : _kartHatalari.at(m)},
    };
  }
  return liste;
}

void SesKurulumEkraniDurumu::durumuTara() {
  _depo->eskiDosyalariSil();
  std::map<SesModeli, bool> varlar;
  std::map<SesModeli, qint64> yarimlar;
  for (const SesModeli m : modeller) {
    varlar[m] = _depo->whisperYolu(m).has_value();
    yarimlar[m] = _depo->yarimKalan(m);
  }
  _varlar = std::move(varlar);
  _yarimlar = std::move(yarimlar);
  _tarandi = true;
  emit degisti();
}

void SesKurulumEkraniDurumu::whisperIndir(const QString& ad) {
  const auto model = sesModeliAdindan(ad);
  if (!model) return;
  _indirilen = model;
  *_iptal = false;
  _ilerleme.reset();
  _hata.reset();
  _kartHatalari.erase(*model);
  _izlenen << int(*model);
  if (auto s = surenler().find(*model); s != surenler().end()) {
    // Already running (started here or on a screen closed since): follow it.
    s->second.iptal = _iptal;
    _ilerleme = s->second.son;
    emit degisti();
    return;
  }
  surenler()[*model] = SurenIndirme{_iptal, std::nullopt};
  emit degisti();
  gorevBaslat(indirmeyiCalistir(_depo, *model), lcSes, "Model indirilemedi");
}

void SesKurulumEkraniDurumu::_ilerlemeGeldi(SesModeli model, const ModelIlerlemesi& rapor) {
  // Progress shows on the card pressed last, from its own download only.
  if (_indirilen != model || !_izlenen.contains(int(model))) return;
  _ilerleme = rapor;
  emit degisti();
}

void SesKurulumEkraniDurumu::_indirmeBitti(SesModeli model, const QString& hata) {
  if (!_izlenen.remove(int(model))) return;
  if (!hata.isEmpty()) {
    _hata = hata;
    _kartHatalari[model] = hata;  // on the card too: the error box may be far below
  }
  // The first download to end clears the progress display.
  _indirilen.reset();
  _ilerleme.reset();
  emit degisti();
  durumuTara();
}

void SesKurulumEkraniDurumu::vazgec() {
  *_iptal = true;
  emit degisti();
}

void SesKurulumEkraniDurumu::sec(const QString& ad) {
  const auto model = sesModeliAdindan(ad);
  if (!model || !_ayarlar) return;
  gorevBaslat(_ayariYaz(_ayarlar->sesModeliYaz(*model), "Ses modeli kaydedilemedi", false), lcSes,
              "Ses modeli kaydedilemedi");
}

void SesKurulumEkraniDurumu::sil(const QString& ad) {
  const auto model = sesModeliAdindan(ad);
  if (!model) return;
  try {
    _depo->whisperSil(*model);
  } catch (const NirvelHatasi& h) {
    _hata = h.mesaj;
    emit degisti();
    return;
  }
  // The chosen model was deleted: the choice goes too.
  if (_ayarlar && _ayarlar->sesModeli() == *model)
    gorevBaslat(_ayariYaz(_ayarlar->sesModeliYaz(std::nullopt), "Ses modeli kaydedilemedi", true),
                lcSes, "Ses modeli kaydedilemedi");
  else
    durumuTara();
}

void SesKurulumEkraniDurumu::yazimDuzeltmeDegistir(bool acik) {
  if (!_ayarlar) return;
  gorevBaslat(_ayariYaz(_ayarlar->yazimDuzeltmeYaz(acik), "Yazım düzeltmesi kaydedilemedi", false),
              lcSes, "Yazım düzeltmesi kaydedilemedi");
}

QCoro::Task<> SesKurulumEkraniDurumu::_ayariYaz(QCoro::Task<> yazma, const char* basarisiz,
                                                bool tara) {
  QPointer<SesKurulumEkraniDurumu> ben(this);
  try {
    co_await std::move(yazma);
  } catch (const NirvelHatasi& h) {
    // The screen stays as it was; the store has said why.
    qCWarning(lcSes).noquote().nospace() << basarisiz << ": " << h.mesaj;
  }
  if (!ben) co_return;
  if (tara)
    durumuTara();
  else
    emit degisti();
}
