/*
 * Records the microphone into memory and turns one utterance into text with the local whisper
 * engine. basla moves the stage from bos to hazirlaniyor to dinliyor and subscribes to the stream.
 * Each arriving chunk is appended to _pcm and its level is emitted. bitir drains the stream,
 * releases the recorder, and transcribes the audio only if it is long and loud enough. It then
 * cleans the text and applies the term dictionary. iptal discards everything, and kapat cancels
 * and stops all further events. Stage changes are stored at once, but their signals are delivered
 * later.
 */
#include "dikte.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/olay.h"
#include "cekirdek/zaman.h"
#include "ses/metin_temizle.h"
#include "ses/model_deposu.h"
#include "ses/sozluk.h"
#include "ses/wav.h"
#include "ses/whisper_yerel.h"

#include <unistd.h>
#include <QAudioSource>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QStandardPaths>
#include <cmath>

// The engine comes with the app itself: missing, the installation is damaged.
const QString kKonusmaKutuphanesiYok = QStringLiteral(
    "Konuşma tanıma kütüphanesi yüklenemedi, bu yüzden dikte çalışmıyor. Nirvel Asistan "
    "paketini yeniden kurun.");
const QString kSesModeliYok =
    QStringLiteral("Seçili ses modeli bu bilgisayarda yok. Ayarlar'daki ses kurulumundan indirin.");
const QString kSesCevrilemedi = QStringLiteral(
    "Ses yazıya çevrilemedi. Bilgisayarın belleği yetmemiş olabilir; Ayarlar'dan daha küçük bir "
    "model seçin.");

namespace {

// Turns a device error into a Turkish phrase for logs and exception text; NoError gives an empty
// string.
QString aygitHatasi(QAudio::Error e) {
  switch (e) {
    case QAudio::NoError:
      return {};
    case QAudio::OpenError:
      return QStringLiteral("ses aygıtı açılamadı");
    case QAudio::IOError:
      return QStringLiteral("ses aygıtından okunamadı");
    case QAudio::UnderrunError:
      return QStringLiteral("ses verisi yetişmedi");
    case QAudio::FatalError:
      return QStringLiteral("ses sisteminde giderilemeyen bir hata oluştu");
  }
  // Reached only by enum values the switch does not list.
  return QStringLiteral("bilinmeyen ses hatası");
}

}  // namespace

// Uses the shared engine instance and a model store with its default settings.
MikrofonDiktesi::MikrofonDiktesi(bool whisperKullan_, SesModeli model_, QObject* ust)
    : Dikte(whisperKullan_, model_, ust),
      _depo(new ModelDeposu(this)),
      _whisper(WhisperYerel::ornek()) {}

MikrofonDiktesi::MikrofonDiktesi(bool whisperKullan_, SesModeli model_, const QString& modelKlasoru,
                                 WhisperYerel& whisper, QObject* ust)
    : Dikte(whisperKullan_, model_, ust),
      _depo(new ModelDeposu(ModelKaynagi{}, modelKlasoru, Zaman::sistem(), this)),
      _whisper(whisper) {}

// The signals are blocked first so nothing emitted during teardown reaches a listener.
// Subscription and recorder are then released before the sources are deleted.
MikrofonDiktesi::~MikrofonDiktesi() {
  // Destroying an audio source runs the event loop: it must happen while this recorder is still
  // whole (not inside ~QObject, where queued events would reach a half-destroyed object), and
  // nothing emitted meanwhile may reach a listener that is already gone.
  blockSignals(true);
  _aboneligiBirak();
  _kaydediciyiBirak();
  qDeleteAll(findChildren<QAudioSource*>(Qt::FindDirectChildrenOnly));
  QCoreApplication::removePostedEvents(this);
}

// The chunk is read as little-endian 16-bit samples, and a trailing odd byte is ignored. A steady
// amplitude of 4096 gives 4096/32768×4 = 0.5, and 8192 or more clamps to 1.
double MikrofonDiktesi::_rms(QByteArrayView parca) {
  // Fewer than one whole sample gives 0, which also keeps the division below away from zero.
  if (parca.size() < 2) return 0;
  const qsizetype n = parca.size() / 2;
  const auto* b = reinterpret_cast<const uchar*>(parca.data());
  double toplam = 0;
  for (qsizetype i = 0; i < n; ++i) {
    // Combining low and high bytes and then narrowing to qint16 restores the sign: bytes 0x00 0x80
    // give -32768.
    const double o = static_cast<qint16>(b[2 * i] | (b[2 * i + 1] << 8));
    toplam += o * o;
  }
  return std::clamp(std::sqrt(toplam / n) / 32768.0 * 4.0, 0.0, 1.0);
}

// The stage changes even after closing, so simdikiAsama stays accurate; only the signal is
// withheld.
void Dikte::_asamaYaz(DikteAsamasi a) {
  _asama = a;
  if (!_kapali) sonraYay(this, [this, a] { emit asama(a); });
}

void Dikte::_seviyeYay(double s) {
  if (!_kapali) sonraYay(this, [this, s] { emit seviye(s); });
}

void MikrofonDiktesi::_parcaGeldi(const QByteArray& parca) {
  if (parca.isEmpty()) return;
  _pcm.append(parca);
  _seviyeYay(_rms(parca));
}

// Clearing _akis makes a readyRead already queued do nothing, since the handler checks it.
void MikrofonDiktesi::_aboneligiBirak() {
  QObject::disconnect(_abonelik);
  _abonelik = {};
  _akis = nullptr;
}

// The recorder is disconnected from this first so its stateChanged handler cannot run while it
// stops. It is deleted later, not immediately.
void MikrofonDiktesi::_kaydediciyiBirak() {
  if (!_kaydedici) return;
  _kaydedici->disconnect(this);
  _kaydedici->stop();
  _kaydedici->deleteLater();
  _kaydedici = nullptr;
}

// Always false when whisper is off, whatever models are installed.
QCoro::Task<bool> MikrofonDiktesi::hazirMi() {
  co_return whisperKullan && _depo->whisperYolu(model).has_value();
}

QCoro::Task<> MikrofonDiktesi::basla() {
  // Calling it while closed or outside the bos stage returns without error.
  if (_kapaliMi() || simdikiAsama() != DikteAsamasi::bos) co_return;
  // Said before anything is recorded: without the library the words would be lost.
  if (whisperKullan) {
    // The library is checked before the stage changes, so a broken install fails before anything
    // is recorded.
    if (const auto sorun = _whisper.kutuphaneSorunu()) {
      qCWarning(lcSes).noquote() << QStringLiteral("Konuşma kütüphanesi yüklenemedi: ") + *sorun;
      throw DikteHatasi(kKonusmaKutuphanesiYok);
    }
  }
  _asamaYaz(DikteAsamasi::hazirlaniyor);
  try {
    // There is no permission prompt for the microphone here: having an input device is the grant.
    const QList<QAudioDevice> aygitlar = QMediaDevices::audioInputs();
    if (aygitlar.isEmpty())
      throw DikteHatasi(QStringLiteral("Mikrofon açılamadı: bilgisayarda ses giriş aygıtı yok."));
    QAudioDevice aygit = QMediaDevices::defaultAudioInput();
    // If the system reports no default input, the first listed device is used.
    if (aygit.isNull()) aygit = aygitlar.first();

    // Cleared here so a new recording never starts with audio from an earlier one.
    _pcm.clear();

    QAudioFormat bicim;
    bicim.setSampleRate(16000);
    bicim.setChannelCount(1);
    bicim.setSampleFormat(QAudioFormat::Int16);
    if (!aygit.isFormatSupported(bicim))
      throw NirvelHatasi(QStringLiteral("mikrofon 16 kHz tek kanal 16 bit kaydı desteklemiyor"));

    _kaydedici = new QAudioSource(aygit, bicim, this);
    // About 50 ms a chunk, so the level follows the voice.
    _kaydedici->setBufferSize(1600);
    // Stream errors are logged; the recording goes on with what arrives.
    connect(_kaydedici, &QAudioSource::stateChanged, this, [this] {
      if (_kaydedici && _kaydedici->error() != QAudio::NoError &&
          simdikiAsama() == DikteAsamasi::dinliyor)
        qCWarning(lcSes).noquote()
            << QStringLiteral("Mikrofon akışı hatası: ") + aygitHatasi(_kaydedici->error());
    });
    QIODevice* akis = _kaydedici->start();
    // A null stream or an error right after start counts as failure to open.
    if (!akis || _kaydedici->error() != QAudio::NoError)
      throw NirvelHatasi(aygitHatasi(_kaydedici->error()));
    _akis = akis;
    _abonelik = connect(akis, &QIODevice::readyRead, this, [this] {
      if (_akis) _parcaGeldi(_akis->readAll());
    });
    _asamaYaz(DikteAsamasi::dinliyor);
  } catch (const DikteHatasi&) {
    _aboneligiBirak();
    _kaydediciyiBirak();
    _asamaYaz(DikteAsamasi::bos);
    throw;
  } catch (const std::exception& e) {
    _aboneligiBirak();
    _kaydediciyiBirak();
    _asamaYaz(DikteAsamasi::bos);
    throw DikteHatasi(QStringLiteral("Mikrofon açılamadı: ") + QString::fromUtf8(e.what()));
  }
}

// Outside the dinliyor stage this returns an empty string. On every path the stage goes back to
// bos and the level to 0 before any error is rethrown.
QCoro::Task<QString> MikrofonDiktesi::bitir() {
  if (simdikiAsama() != DikteAsamasi::dinliyor) co_return QString();
  _asamaYaz(DikteAsamasi::cevriliyor);
  QString sonuc;
  std::exception_ptr hata;
  try {
    // What the device already holds still belongs to the recording.
    if (_akis) _parcaGeldi(_akis->readAll());
    if (_kaydedici) _kaydedici->stop();
    _aboneligiBirak();
    _kaydediciyiBirak();

    // _pcm is left empty, so a later recording starts clean even if transcription throws.
    const QByteArray pcm = std::exchange(_pcm, {});
    // Recordings shorter than 0.3 s or without speech return an empty string without
    // transcription.
    if (pcm.size() >= 9600 && konusmaVarMi(pcm)) {  // 0.3 s at 32000 bytes a second
      QString temiz;
      if (whisperKullan) {
        // Named before awaiting: GCC 12 destroys by-value coroutine arguments twice otherwise.
        auto ver = _whisperaVer(pcm);
        const std::optional<QString> ham = co_await std::move(ver);
        // None means the engine failed for a reason other than the missing library; that case
        // throws inside _whisperaVer.
        if (!ham) throw DikteHatasi(kSesCevrilemedi);
        temiz = whisperMetniniTemizle(*ham);
      }
      sonuc = NirvelSozlugu::duzelt(temiz.trimmed());
    }
  } catch (...) {
    hata = std::current_exception();
  }
  _asamaYaz(DikteAsamasi::bos);
  _seviyeYay(0);
  if (hata) std::rethrow_exception(hata);
  co_return sonuc;
}

// The PCM is written as a WAV file to the temp folder, flushed and synced to disk, and then handed
// to the engine with its sample count, pcm.size()/2. A missing model throws before any file is
// written.
QCoro::Task<std::optional<QString>> MikrofonDiktesi::_whisperaVer(QByteArray pcm) {
  const QString gecici = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  if (gecici.isEmpty()) throw NirvelHatasi(QStringLiteral("Geçici klasör bulunamadı."));
  // A fixed name: each recording overwrites the previous one, and it is always deleted.
  const QString wavYolu = QDir(gecici).filePath(QStringLiteral("dikte.wav"));
  const std::optional<QString> modelYolu = _depo->whisperYolu(model);
  if (!modelYolu) throw DikteHatasi(kSesModeliYok);
  std::optional<QString> metin;
  bool kutuphaneYok = false;
  try {
    {
      QDir().mkpath(gecici);
      QFile dosya(wavYolu);
      if (!dosya.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw NirvelHatasi(QStringLiteral("ses dosyası açılamadı: ") + dosya.errorString());
      const QByteArray wav = wavYap(pcm);
      if (dosya.write(wav) != wav.size() || !dosya.flush() || ::fsync(dosya.handle()) != 0)
        throw NirvelHatasi(QStringLiteral("ses dosyası yazılamadı: ") + dosya.errorString());
      dosya.close();

      auto cevir = _whisper.cevir(*modelYolu, pcm.size() / 2, wavYolu);
      const WhisperSonucu r = co_await std::move(cevir);
      qCInfo(lcSes).noquote() << QStringLiteral(
                                     "whisper %1: %2, bağlam %3, yükleme %4 ms, çözümleme %5 ms "
                                     "(encode %6, decode %7)")
                                     .arg(sesModeliAdi(model), etiket(r.kutuphane))
                                     .arg(r.audioCtx)
                                     .arg(std::llround(r.loadMs))
                                     .arg(std::llround(r.fullMs))
                                     .arg(std::llround(r.encodeMs()))
                                     .arg(std::llround(r.decodeMs()));
      metin = r.metin;
    }
  } catch (const WhisperKutuphaneYok& e) {
    qCWarning(lcSes).noquote() << QStringLiteral("whisper başarısız: ") +
                                      QString::fromUtf8(e.what());
    kutuphaneYok = true;
  } catch (const std::exception& e) {
    qCWarning(lcSes).noquote() << QStringLiteral("whisper başarısız: ") +
                                      QString::fromUtf8(e.what());
  }
  // Runs after both success and failure, so the temporary recording never stays on disk.
  if (QFile::exists(wavYolu)) QFile::remove(wavYolu);
  if (kutuphaneYok) throw DikteHatasi(kKonusmaKutuphanesiYok);
  co_return metin;
}

// Does nothing in the bos stage. Release errors are logged rather than thrown, so cancelling
// always ends with no audio, level 0 and the bos stage.
QCoro::Task<> MikrofonDiktesi::iptal() {
  if (simdikiAsama() == DikteAsamasi::bos) co_return;
  try {
    _aboneligiBirak();
    if (_kaydedici) _kaydedici->reset();  // drops what the device still holds
    _kaydediciyiBirak();
  } catch (const std::exception& e) {
    qCWarning(lcSes).noquote() << QStringLiteral("Kayıt iptal edilirken: ") +
                                      QString::fromUtf8(e.what());
  }
  _pcm.clear();
  _seviyeYay(0);
  _asamaYaz(DikteAsamasi::bos);
}

QCoro::Task<> MikrofonDiktesi::kapat() {
  auto iptalEt = iptal();
  co_await std::move(iptalEt);
  // Runs even when iptal returned early, so no recorder outlives closing. After _kapandi, no stage
  // or level event is delivered.
  _kaydediciyiBirak();
  _kapandi();
}
