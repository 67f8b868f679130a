/*
 * Keeps the app's preferences in a QSettings file and its pairing secrets in a GizliDepo, and
 * checks the file for damage before anything reads it. Loading runs `_bozuksaKenaraAl` first, and
 * only then creates a device number or session id that is still missing. Because of that order,
 * ids salvaged from a damaged file are kept rather than replaced. Every preference write goes
 * through `_yaz`: store in QSettings, sync to disk (which throws on failure), then emit the
 * preference's own signal and `degisti`. Secret reads and writes are awaited one after another,
 * never at once.
 */
#include "ayarlar.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/hata.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <algorithm>
#include <array>

namespace {
const QString kCihazId = QStringLiteral("cihazId");
const QString kOturumId = QStringLiteral("oturumId");
const QString kSunucuAdresi = QStringLiteral("sunucuAdresi");
const QString kCihazAdi = QStringLiteral("cihazAdi");
const QString kYerelUc = QStringLiteral("yerelUc");
const QString kTanitim = QStringLiteral("tanitimGosterildi");
const QString kYazimDuzeltme = QStringLiteral("yazimDuzeltme");
const QString kSesModeli = QStringLiteral("sesModeli");
const QString kGorunum = QStringLiteral("gorunum");
const QString kArkaPlan = QStringLiteral("arkaPlandaCalis");
const QString kBildirimler = QStringLiteral("bildirimler");
const QString kEnterIleGonder = QStringLiteral("enterIleGonder");
const QString kYaziOlcegi = QStringLiteral("yaziOlcegi");
const QString kSertifika = QStringLiteral("istemciSertifikasi");
const QString kOzelAnahtar = QStringLiteral("istemciOzelAnahtari");
const QString kBaglantiAnahtari = QStringLiteral("baglantiAnahtari");
const QString kVarsayilanCihazAdi = QStringLiteral("Telefon");
// The host keeps the window frame in the same file.
const QString kPencere = QStringLiteral("NirvelAsistanPenceresi");

// Every preference is stored as text (booleans too, as "true"/"false") except the frame.
bool dogruTurde(const QString& anahtar, const QVariant& v) {
  // The frame is accepted only as a QRect. The text size is accepted as an int or as numeric text:
  // "120" passes, "büyük" fails.
  if (anahtar == kPencere) return v.typeId() == QMetaType::QRect;
  if (anahtar == kYaziOlcegi) {
    bool sayi = false;
    (void)v.toString().toInt(&sayi);
    return v.typeId() == QMetaType::Int || (v.typeId() == QMetaType::QString && sayi);
  }
  // The five on/off keys must be a real bool or the exact text "true" or "false". Any other known
  // key accepts any text.
  const bool mantik = anahtar == kTanitim || anahtar == kYazimDuzeltme ||
                      anahtar == kEnterIleGonder || anahtar == kArkaPlan || anahtar == kBildirimler;
  if (mantik && v.typeId() == QMetaType::Bool) return true;  // as cached before a re-read
  if (v.typeId() != QMetaType::QString) return false;
  if (!mantik) return true;
  const QString m = v.toString();
  return m == QLatin1String("true") || m == QLatin1String("false");
}

// The fourteen keys that are checked for damage and carried over. The three secret keys are absent
// because they live in the GizliDepo, not in this file.
const QStringList& bilinenAnahtarlar() {
  static const QStringList a{kCihazId,  kOturumId,      kSunucuAdresi,   kCihazAdi,  kYerelUc,
                             kTanitim,  kYazimDuzeltme, kSesModeli,      kGorunum,   kPencere,
                             kArkaPlan, kBildirimler,   kEnterIleGonder, kYaziOlcegi};
  return a;
}

// Bytes no editor or QSettings writes: invalid UTF-8, or control characters in a text file.
bool copBaytVar(const QByteArray& icerik) {
  // A strict UTF-8 decoder, so `hasError` reports invalid sequences, which `QString::fromUtf8`
  // would silently replace.
  QStringDecoder cozucu(QStringDecoder::Utf8);
  const QString metin = cozucu(icerik);
  if (cozucu.hasError()) return true;
  for (const QChar c : metin)
    if (c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') return true;
  return false;
}

QByteArray copsuz(const QByteArray& icerik) {
  // `fromUtf8` turns invalid bytes into U+FFFD, so removing U+FFFD together with control
  // characters drops both kinds of stray bytes. A U+FFFD that was genuinely in the file is dropped
  // as well.
  QString metin = QString::fromUtf8(icerik);
  metin.removeIf([](QChar c) {
    return c == QChar::ReplacementCharacter ||
           (c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t');
  });
  return metin.toUtf8();
}
}  // namespace

Ayarlar::Ayarlar(std::unique_ptr<QSettings> tercihler, std::shared_ptr<GizliDepo> gizli)
    : _tercihler(std::move(tercihler)), _gizli(std::move(gizli)) {}

QCoro::Task<std::unique_ptr<Ayarlar>> Ayarlar::yukle(std::shared_ptr<GizliDepo> gizli,
                                                     std::unique_ptr<QSettings> tercihler) {
  if (!tercihler) tercihler = std::make_unique<QSettings>();
  if (!gizli) gizli = std::make_shared<AnahtarlikDepo>();
  std::unique_ptr<Ayarlar> a(new Ayarlar(std::move(tercihler), std::move(gizli)));
  // A read-only or full home folder does not stop the start: the new values stay in memory for
  // this run, and the chat says once that nothing is kept.
  bool yazilamadi = !a->_tercihler->isWritable();
  // Runs one write and turns an AyarlarHatasi into a logged warning plus the `yazilamadi` flag, so
  // that a failed save never aborts loading.
  auto dene = [&](auto&& yaz) {
    try {
      yaz();
    } catch (const AyarlarHatasi& h) {
      qCWarning(lcCekirdek).noquote() << h.mesaj;
      yazilamadi = true;
    }
  };
  // The damage check must come before the id checks below; otherwise a damaged file's ids would
  // look missing and be regenerated.
  dene([&] { a->_bozuksaKenaraAl(); });
  if (a->cihazId().isEmpty()) dene([&] { a->_yaz(kCihazId, rastgeleOnaltilik(6)); });
  if (a->oturumId().isEmpty()) dene([&] { a->_yaz(kOturumId, rastgeleOnaltilik(16)); });
  // A notice already set by `_bozuksaKenaraAl` wins. That notice is only set after its save
  // succeeded, so a failed save there ends up with this message instead.
  if (yazilamadi && !a->_sorun)
    a->_sorun = QStringLiteral(
                    "Ayarlar kaydedilemiyor: %1 yazılamıyor (disk dolu ya da klasör salt okunur). "
                    "Program çalışır, ama bu oturumda değiştirilen ayarlar saklanmaz; diskte yer "
                    "açın ya da klasöre yazma izni verin.")
                    .arg(a->_tercihler->fileName());
  co_return a;
}

QString Ayarlar::varsayilanSunucuAdresi() {
  return QStringLiteral("wss://") + QStringLiteral(NIRVEL_SUNUCU_HOST) + QStringLiteral("/ws");
}

std::optional<QString> Ayarlar::_bozukluk() const {
  // The checks run in order and the first failure names the reason. The size limit is 1024 × 1024
  // = 1,048,576 bytes.
  if (_tercihler->status() != QSettings::NoError) return QStringLiteral("okunamadı");
  QFile dosya(_tercihler->fileName());
  // A few hundred bytes in use; far more is no preferences file.
  if (dosya.size() > 1024 * 1024) return QStringLiteral("çok büyük");
  if (dosya.open(QIODevice::ReadOnly) && copBaytVar(dosya.readAll()))
    return QStringLiteral("anlamsız baytlar var");
  for (const QString& anahtar : bilinenAnahtarlar()) {
    // Only keys that are present are checked; a missing key is never damage.
    const QVariant v = _tercihler->value(anahtar);
    if (v.isValid() && !dogruTurde(anahtar, v)) return QStringLiteral("yanlış türde ") + anahtar;
  }
  return std::nullopt;
}

// A damaged file is kept aside, never overwritten: what can still be read is carried over, so
// that the device number and the conversation's session id survive when their lines did.
void Ayarlar::_bozuksaKenaraAl() {
  const auto neden = _bozukluk();
  if (!neden) return;
  // Read twice: as QSettings read the damaged file, and once more without its stray bytes (a
  // NUL swallows the line after it). The cleaned reading wins.
  QList<std::pair<QString, QVariant>> okunan;
  // The cleaned bytes are written to a temporary file so that a second QSettings can parse them as
  // INI.
  QTemporaryFile temiz;
  QFile dosya(_tercihler->fileName());
  if (dosya.size() <= 1024 * 1024 && dosya.open(QIODevice::ReadOnly) && temiz.open()) {
    temiz.write(copsuz(dosya.readAll()));
    temiz.close();
  }
  const QSettings temizOkunan(temiz.fileName(), QSettings::IniFormat);
  for (const QString& anahtar : bilinenAnahtarlar()) {
    // For each key the cleaned reading is tried first and the original reading second; the first
    // value that passes `dogruTurde` is kept, and wrongly typed values are dropped.
    for (const QSettings* t : {&temizOkunan, static_cast<const QSettings*>(_tercihler.get())}) {
      const QVariant v = t->value(anahtar);
      if (v.isValid() && dogruTurde(anahtar, v)) {
        okunan.append({anahtar, v});
        break;
      }
    }
  }
  const QString yol = _tercihler->fileName();
  const QSettings::Format bicim = _tercihler->format();
  // The old QSettings is destroyed before the rename, so only the new object below is tied to the
  // path.
  _tercihler.reset();
  // The aside name is the path plus ".bozuk-" and the local time in yyyyMMdd-HHmmss form.
  const QString kenar = yol + QStringLiteral(".bozuk-") +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const bool alindi = QFile::rename(yol, kenar);
  // If the file cannot be moved aside it is deleted, so the rebuilt file never mixes with the
  // damaged bytes; the salvaged values survive either way.
  if (!alindi) QFile::remove(yol);
  qCWarning(lcCekirdek).noquote() << "Ayarlar dosyası bozuk (" + *neden + "), " +
                                         (alindi ? "kenara alındı: " + kenar
                                                 : "kenara alınamadı, silindi: " + yol);
  _tercihler = std::make_unique<QSettings>(yol, bicim);
  for (const auto& [anahtar, deger] : okunan) _tercihler->setValue(anahtar, deger);
  // This save may throw; the exception reaches `dene` in `yukle` and the notice below is then not
  // set.
  _kaydet();
  _sorun = QStringLiteral(
      "Ayarlar dosyası bozulmuştu; kenara alındı ve okunabilen ayarlar korundu. Bir ayar "
      "eksikse Ayarlar ekranından yeniden girin.");
}

void Ayarlar::_kaydet() {
  _tercihler->sync();
  // `sync` itself reports nothing, so a failed write is detected through `status` and turned into
  // an AyarlarHatasi.
  if (_tercihler->status() != QSettings::NoError)
    throw AyarlarHatasi(QStringLiteral("Ayarlar dosyasına yazılamadı: ") + _tercihler->fileName());
}

void Ayarlar::_yaz(const QString& anahtar, const QVariant& deger) {
  // If `_kaydet` throws, the value is still held in memory for this run, but no change signal is
  // emitted.
  _tercihler->setValue(anahtar, deger);
  _kaydet();
  _degistiDe(anahtar);
}

// Keys without an entry in the table (session id, server address, local endpoint, voice model)
// only emit `degisti`.
void Ayarlar::_degistiDe(const QString& anahtar) {
  // The preference's own signal, then the store's.
  static const std::array<std::pair<const QString*, void (Ayarlar::*)()>, 9> sinyaller{{
      {&kCihazId, &Ayarlar::cihazIdDegisti},
      {&kCihazAdi, &Ayarlar::cihazAdiDegisti},
      {&kTanitim, &Ayarlar::tanitimGosterildiDegisti},
      {&kYazimDuzeltme, &Ayarlar::yazimDuzeltmeDegisti},
      {&kGorunum, &Ayarlar::gorunumDegisti},
      {&kArkaPlan, &Ayarlar::arkaPlandaCalisDegisti},
      {&kBildirimler, &Ayarlar::bildirimlerDegisti},
      {&kEnterIleGonder, &Ayarlar::enterIleGonderDegisti},
      {&kYaziOlcegi, &Ayarlar::yaziOlcegiDegisti},
  }};
  for (const auto& [ad, sinyal] : sinyaller)
    if (*ad == anahtar) (this->*sinyal)();
  emit degisti();
}

QString Ayarlar::cihazId() const { return _tercihler->value(kCihazId).toString(); }
QString Ayarlar::oturumId() const { return _tercihler->value(kOturumId).toString(); }

QCoro::Task<> Ayarlar::yeniOturum() {
  _yaz(kOturumId, rastgeleOnaltilik(16));
  co_return;
}

QString Ayarlar::sunucuAdresi() const {
  // `contains` separates a missing key, which gives the default, from a stored empty address,
  // which makes `kuruldu` false.
  if (!_tercihler->contains(kSunucuAdresi)) return varsayilanSunucuAdresi();
  return _tercihler->value(kSunucuAdresi).toString();
}

bool Ayarlar::kuruldu() const { return !sunucuAdresi().isEmpty(); }

QCoro::Task<> Ayarlar::sunucuAdresiYaz(QString adres) {
  _yaz(kSunucuAdresi, adres.trimmed());
  co_return;
}

QString Ayarlar::cihazAdi() const {
  if (!_tercihler->contains(kCihazAdi)) return kVarsayilanCihazAdi;
  return _tercihler->value(kCihazAdi).toString();
}

QCoro::Task<> Ayarlar::cihazAdiYaz(QString ad) {
  const QString t = ad.trimmed();
  // A blank or whitespace-only name stores the default name instead.
  _yaz(kCihazAdi, t.isEmpty() ? kVarsayilanCihazAdi : t);
  co_return;
}

std::optional<QString> Ayarlar::yerelUc() const {
  if (!_tercihler->contains(kYerelUc)) return std::nullopt;
  return _tercihler->value(kYerelUc).toString();
}

QCoro::Task<> Ayarlar::yerelUcYaz(std::optional<QString> uc) {
  const QString t = uc ? uc->trimmed() : QString();
  // A missing or blank endpoint removes the key, so `yerelUc` reads nullopt again. Only `degisti`
  // follows, since this key has no signal of its own.
  if (t.isEmpty()) {
    _tercihler->remove(kYerelUc);
    _kaydet();
    emit degisti();
  } else {
    _yaz(kYerelUc, t);
  }
  co_return;
}

QCoro::Task<std::optional<SertifikaCifti>> Ayarlar::sertifika() {
  // Each task is named before it is awaited: GCC 12 destroys by-value arguments of a coroutine
  // called inside a co_await expression twice.
  auto sertifikaOku = _gizli->oku(kSertifika);
  const auto sertifika = co_await std::move(sertifikaOku);
  auto ozelOku = _gizli->oku(kOzelAnahtar);
  const auto ozel = co_await std::move(ozelOku);
  // The pair is returned only when both halves are present and non-empty; note that the private
  // key comes first in SertifikaCifti.
  if (!sertifika || !ozel || sertifika->isEmpty() || ozel->isEmpty()) co_return std::nullopt;
  co_return SertifikaCifti{*ozel, *sertifika};
}

QCoro::Task<QString> Ayarlar::anahtar() {
  auto oku = _gizli->oku(kBaglantiAnahtari);
  const auto a = co_await std::move(oku);
  // A missing connection key reads as an empty string.
  co_return a.value_or(QString());
}

QCoro::Task<> Ayarlar::anahtarYaz(QString anahtar) {
  auto yaz = _gizli->yaz(kBaglantiAnahtari, anahtar.trimmed());
  co_await std::move(yaz);
}

QCoro::Task<> Ayarlar::eslestirmeKaydet(QString anahtar, QString cihazId, QString ozelAnahtar,
                                        QString sertifika, QString sunucuAdresi) {
  // The secrets are written first, then the device number and the server address. A failing step
  // stops the rest and leaves the earlier writes in place.
  auto sertifikaYaz = _gizli->yaz(kSertifika, sertifika);
  co_await std::move(sertifikaYaz);
  auto ozelYaz = _gizli->yaz(kOzelAnahtar, ozelAnahtar);
  co_await std::move(ozelYaz);
  auto anahtarYazimi = anahtarYaz(anahtar);
  co_await std::move(anahtarYazimi);
  _yaz(kCihazId, cihazId);
  auto adresYazimi = sunucuAdresiYaz(sunucuAdresi);
  co_await std::move(adresYazimi);
  qCInfo(lcCekirdek) << "Eşleştirme kaydedildi";
}

QCoro::Task<> Ayarlar::eslestirmeyiSil() {
  // Preferences such as the device number are left untouched. `eslestirmeSilindi` fires only after
  // all three deletions succeed; a throwing deletion skips it.
  for (const QString& a : {kSertifika, kOzelAnahtar, kBaglantiAnahtari}) {
    auto silme = _gizli->sil(a);
    co_await std::move(silme);
  }
  qCInfo(lcCekirdek) << "Eşleştirme silindi";
  emit eslestirmeSilindi();
}

namespace {
struct BayrakBilgisi {
  const QString& anahtar;
  bool varsayilan;
};
const BayrakBilgisi& bilgisi(Ayarlar::Bayrak b) {
  // This table is indexed by Bayrak's underlying value, so its rows must stay in the enum's order.
  // `at` throws for any value outside 0 to 4.
  static const std::array<BayrakBilgisi, 5> tablo{{
      {kTanitim, false},
      {kYazimDuzeltme, true},
      {kArkaPlan, false},
      {kBildirimler, true},
      {kEnterIleGonder, false},
  }};
  return tablo.at(static_cast<std::size_t>(b));
}
}  // namespace

bool Ayarlar::bayrak(Bayrak b) const {
  const auto& t = bilgisi(b);
  // The default applies only when the key is missing; stored "true" or "false" text converts
  // through `toBool`.
  return _tercihler->value(t.anahtar, t.varsayilan).toBool();
}

void Ayarlar::bayrakKur(Bayrak b, bool acik) {
  // Meant as a QML property writer, which cannot throw: a NirvelHatasi is logged here, while
  // `bayrakYaz` lets it reach the caller that awaits it.
  try {
    _yaz(bilgisi(b).anahtar, acik);
  } catch (const NirvelHatasi& h) {
    qCWarning(lcCekirdek).noquote() << QStringLiteral("Ayar kaydedilemedi: ") + h.mesaj;
  }
}

QCoro::Task<> Ayarlar::bayrakYaz(Bayrak b, bool acik) {
  _yaz(bilgisi(b).anahtar, acik);
  co_return;
}

int Ayarlar::yaziOlcegi() const {
  // Missing reads as 100 and out-of-range values are clamped: stored 250 gives 200, 50 gives 80,
  // and non-numeric text converts to 0, which gives 80.
  return std::clamp(_tercihler->value(kYaziOlcegi, 100).toInt(), kEnAzOlcek, kEnCokOlcek);
}

QCoro::Task<> Ayarlar::yaziOlcegiYaz(int yuzde) {
  _yaz(kYaziOlcegi, std::clamp(yuzde, kEnAzOlcek, kEnCokOlcek));
  co_return;
}

std::optional<SesModeli> Ayarlar::sesModeli() const {
  // A missing key means `small`. Writing nullopt stores "yok", which is not the same state, and
  // that text is then interpreted by `sesModeliAdindan`.
  if (!_tercihler->contains(kSesModeli)) return SesModeli::small;
  return sesModeliAdindan(_tercihler->value(kSesModeli).toString());
}

QCoro::Task<> Ayarlar::sesModeliYaz(std::optional<SesModeli> model) {
  _yaz(kSesModeli, model ? sesModeliAdi(*model) : QStringLiteral("yok"));
  co_return;
}

namespace {
// The text stored for each appearance choice; `gorunum` and both of its writers translate through
// this one table.
const std::array<std::pair<Ayarlar::GorunumTercihi, QLatin1StringView>, 3> kGorunumAdlari{{
    {Ayarlar::GorunumTercihi::Sistem, QLatin1StringView("sistem")},
    {Ayarlar::GorunumTercihi::Acik, QLatin1StringView("acik")},
    {Ayarlar::GorunumTercihi::Koyu, QLatin1StringView("koyu")},
}};
}  // namespace

Ayarlar::GorunumTercihi Ayarlar::gorunum() const {
  const QString ad = _tercihler->value(kGorunum).toString();
  for (const auto& [tercih, metin] : kGorunumAdlari)
    if (ad == metin) return tercih;
  return GorunumTercihi::Sistem;
}

QCoro::Task<> Ayarlar::gorunumYaz(GorunumTercihi tercih) {
  for (const auto& [t, metin] : kGorunumAdlari)
    if (t == tercih) _yaz(kGorunum, QString(metin));
  co_return;
}

void Ayarlar::gorunumKur(GorunumTercihi tercih) {
  try {
    for (const auto& [t, metin] : kGorunumAdlari)
      if (t == tercih) _yaz(kGorunum, QString(metin));
  } catch (const NirvelHatasi& h) {
    qCWarning(lcCekirdek).noquote() << QStringLiteral("Görünüm kaydedilemedi: ") + h.mesaj;
  }
}
