/*
 * Drives the app's self-update from a server notice to the platform installer, keeping one state
 * in _durum that QML reads through its properties. Every change goes through _durumYaz, which
 * emits durumDegisti and does nothing once kapat has run. The public entry points start coroutines
 * with gorevBaslat. _bildiri turns a newer notice into GuncellemeVar. _guncelle downloads through
 * _indir and _getir, checks the file with dosyaDogruMu and hands it to _kur over the method
 * channel. _dondu retries the installation after the user grants permission. Where a coroutine
 * uses the manager after an await, it first checks a QPointer, since the manager can be destroyed
 * while suspended.
 */
#include "guncelleme/guncelleyici.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/surum_bilgisi.h"
#include "cekirdek/zaman.h"
#include "sunucu.h"

#include <QGuiApplication>

#include <openssl/evp.h>
#include <qcorosignal.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <vector>

namespace {

// Shown for any failure whose own message is not meant for the user.
const QString kGenelHata = QStringLiteral("İndirilemedi; tekrar deneyin.");
// Reading 1 MiB at a time keeps the digest's buffer small whatever the package size.
constexpr qint64 kOkumaParcasi = 1 << 20;  // one read of the digest
// Yields every 8 MiB, so a 48213344-byte file yields five times, at 8, 16, 24, 32 and 40 MiB.
constexpr qint64 kSiraAraligi = 8 << 20;   // the event loop runs after this many bytes
// 256 KiB caps what the reply buffers in memory; readyRead drains it into the file.
constexpr qint64 kAgTamponu = 256 << 10;   // network bytes held before they are written

// Lets the event loop run once before the caller goes on.
QCoro::Task<> siraVer() {
  // A zero-interval single-shot timer fires only after the events already queued, giving the loop
  // one turn.
  QTimer t;
  t.setSingleShot(true);
  t.start(0);
  co_await qCoro(&t, &QTimer::timeout);
}

// The manager went away while a step was waiting; the step just ends.
struct Kapandi {};

}  // namespace

// The co_return makes this a coroutine, so the throw is captured in the task and reaches the
// caller where it awaits the call.
QCoro::Task<QVariant> YontemKanali::cagir(QString, QVariantMap) {
  throw KanalIsleyicisiYok{};
  co_return QVariant();
}

Guncelleyici::Guncelleyici(GuncellemeBaglami baglam, QObject* ust)
    : QObject(ust),
      _platform(baglam.platform.isEmpty() ? platformAdi() : std::move(baglam.platform)),
      _kanal(baglam.kanal ? std::move(baglam.kanal) : std::make_shared<YontemKanali>(kKanalAdi)),
      _zaman(baglam.zaman ? baglam.zaman : &Zaman::sistem()),
      _surum(std::move(baglam.surum)),
      _kok(std::move(baglam.kok)),
      _duraklamaSiniri(baglam.duraklamaSiniri.value_or(kDuraklamaSiniri)) {}

Guncelleyici::~Guncelleyici() = default;

Guncelleyici::Tur Guncelleyici::tur() const {
  return std::visit(
      [](const auto& d) {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, GuncellemeYok>) return Tur::Yok;
        if constexpr (std::is_same_v<T, GuncellemeVar>) return Tur::Var;
        if constexpr (std::is_same_v<T, GuncellemeIniyor>) return Tur::Iniyor;
        if constexpr (std::is_same_v<T, GuncellemeHazir>) return Tur::Hazir;
        return Tur::Hata;
      },
      _durum);
}

QString Guncelleyici::metin() const {
  return std::visit(
      [](const auto& d) -> QString {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, GuncellemeYok>) return {};
        if constexpr (std::is_same_v<T, GuncellemeVar>)
          return QStringLiteral("Yeni sürüm: ") + d.paket.surum;
        if constexpr (std::is_same_v<T, GuncellemeIniyor>)
          return QStringLiteral("Sürüm ") + d.paket.surum + QStringLiteral(" iniyor…");
        // While the installer waits for permission, the strip shows the hint instead of the
        // version.
        if constexpr (std::is_same_v<T, GuncellemeHazir>)
          return d.izinBekleniyor
                     ? QStringLiteral(
                           "Kurmak için açılan ayarda Nirvel Asistan'a izin verip geri "
                           "dönün.")
                     : QStringLiteral("Sürüm ") + d.paket.surum + QStringLiteral(" hazır.");
        if constexpr (std::is_same_v<T, GuncellemeHatasi>) return d.mesaj;
      },
      _durum);
}

QString Guncelleyici::dugme() const {
  return std::visit(
      [](const auto& d) -> QString {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, GuncellemeVar>) return QStringLiteral("Güncelle");
        if constexpr (std::is_same_v<T, GuncellemeHazir>) return QStringLiteral("Kur");
        if constexpr (std::is_same_v<T, GuncellemeHatasi>) return QStringLiteral("Tekrar dene");
        return {};
      },
      _durum);
}

double Guncelleyici::ilerleme() const {
  if (const auto* d = std::get_if<GuncellemeIniyor>(&_durum)) return d->ilerleme;
  return -1;
}

void Guncelleyici::_durumYaz(GuncellemeDurumu durum) {
  if (_kapandi) return;
  _durum = std::move(durum);
  emit durumDegisti();
}

void Guncelleyici::sunucuyaBaglan(Sunucu* sunucu) {
  _sunucu = sunucu;
  if (!sunucu) return;
  _abonelikler << connect(sunucu, &Sunucu::guncellemeBildirisi, this, &Guncelleyici::bildiriGeldi);
  if (qGuiApp)
    _abonelikler << connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                            [this](Qt::ApplicationState durum) {
                              if (durum == Qt::ApplicationActive) uygulamaDondu();
                            });
  // The timer is made once. On each expiry it restarts itself for the next hour, then asks the
  // server if one is still followed.
  if (!_saatlik) {
    _saatlik = _zaman->sayacYap(this);
    connect(_saatlik, &Sayac::doldu, this, [this] {
      _saatlik->baslat(kGuncellemeAraligi);
      if (_sunucu) _sunucu->yeniSurumuSor();
    });
  }
  // Starting the full interval here puts the first question an hour away; a later call restarts
  // that hour.
  _saatlik->baslat(kGuncellemeAraligi);
}

void Guncelleyici::kapat() {
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
  _abonelikler.clear();
  if (_saatlik) _saatlik->durdur();
  _kapandi = true;
  // Assigned directly because _durumYaz ignores changes once _kapandi is set, so no signal is
  // emitted for this reset.
  _durum = GuncellemeYok{};
  disconnect(this, &Guncelleyici::durumDegisti, nullptr, nullptr);
}

void Guncelleyici::bildiriGeldi(const std::optional<QString>& metin) {
  if (_platform != kAndroid) return;
  gorevBaslat(_bildiri(metin), lcGuncelleme, "Güncelleme bildirisi işlenemedi");
}

// A readable notice that offers a newer build than the installed one is offered, unless a
// download runs or a package is ready; an error or an earlier offer of another package gives way.
QCoro::Task<> Guncelleyici::_bildiri(std::optional<QString> metin) {
  if (_platform != kAndroid || _kapandi || !metin || metin->trimmed().isEmpty()) co_return;
  QPointer<Guncelleyici> ben(this);
  QString neden;
  const auto paket = GuncellemePaketi::coz(*metin, &neden);
  if (!paket) {
    qCWarning(lcGuncelleme).noquote().nospace() << "Güncelleme bildirisi okunamadı: " << neden;
    co_return;
  }
  auto okuma = _paketDerlemesi();
  const int kurulu = co_await std::move(okuma);
  if (!ben || _kapandi) co_return;
  // Both sides are compared modulo 1000. Notice 1037 gives 37 and installed 2036 gives 36, so 37 >
  // 36 offers it; an installed 37 or higher does not.
  if (paket->derleme % 1000 <= kurulu) co_return;
  // A running download or a ready package is never replaced by a new offer.
  if (std::holds_alternative<GuncellemeIniyor>(_durum) ||
      std::holds_alternative<GuncellemeHazir>(_durum))
    co_return;
  // The same package offered again, or the one whose download failed, leaves the state and its
  // error message as they are; a different package replaces either.
  if (const auto* v = std::get_if<GuncellemeVar>(&_durum); v && v->paket == *paket) co_return;
  if (const auto* h = std::get_if<GuncellemeHatasi>(&_durum); h && h->paket == *paket) co_return;
  _durumYaz(GuncellemeVar{*paket});
}

void Guncelleyici::guncelle() { gorevBaslat(_guncelle(), lcGuncelleme, "Güncelleme yapılamadı"); }

QCoro::Task<> Guncelleyici::_guncelle() {
  QPointer<Guncelleyici> ben(this);
  if (const auto* hazir = std::get_if<GuncellemeHazir>(&_durum)) {
    // Copied before the await, since a state change while suspended would leave hazir pointing
    // into a replaced alternative.
    const GuncellemePaketi paket = hazir->paket;
    const QString yol = hazir->yol;
    try {
      auto kurulum = _kur(paket, yol);
      co_await std::move(kurulum);
    } catch (const std::exception& h) {
      // Not the host's error report: the state stays, "Kur" can be pressed again.
      qCWarning(lcGuncelleme).noquote().nospace() << "Kurulum istenemedi: " << h.what();
    }
    co_return;
  }
  std::optional<GuncellemePaketi> paket;
  if (const auto* v = std::get_if<GuncellemeVar>(&_durum)) paket = v->paket;
  if (const auto* h = std::get_if<GuncellemeHatasi>(&_durum)) paket = h->paket;
  if (!paket) co_return;

  QString mesaj;
  try {
    auto indirme = _indir(*paket);
    const QString yol = co_await std::move(indirme);
    if (!ben || _kapandi) co_return;
    // The verified path is recorded first; _kur then replaces this state with its own outcome.
    _durumYaz(GuncellemeHazir{*paket, yol, false});
    auto kurulum = _kur(*paket, yol);
    co_await std::move(kurulum);
    co_return;
  } catch (const Kapandi&) {
    co_return;
  } catch (const GuncellemeBildirisiHatasi& h) {
    // Mismatch messages are written for the user and shown as they are; any other failure shows
    // only the generic text.
    qCWarning(lcGuncelleme).noquote().nospace() << "Güncelleme indirilemedi: " << h.mesaj;
    mesaj = h.mesaj;
  } catch (const std::exception& h) {
    qCWarning(lcGuncelleme).noquote().nospace() << "Güncelleme indirilemedi: " << h.what();
    mesaj = kGenelHata;
  }
  if (!ben) co_return;
  _durumYaz(GuncellemeHatasi{*paket, mesaj});
}

void Guncelleyici::uygulamaDondu() { gorevBaslat(_dondu(), lcGuncelleme, "Kurulum sürdürülemedi"); }

QCoro::Task<> Guncelleyici::_dondu() {
  // Only a ready package whose installer asked for permission is resumed; other returns to the
  // foreground do nothing.
  const auto* hazir = std::get_if<GuncellemeHazir>(&_durum);
  if (!hazir || !hazir->izinBekleniyor || _kapandi) co_return;
  QPointer<Guncelleyici> ben(this);
  const GuncellemePaketi paket = hazir->paket;
  const QString yol = hazir->yol;
  try {
    // The host answers whether installs are now allowed. A missing or false answer leaves the hint
    // in place.
    auto soru = _kanal->cagir(QStringLiteral("kurmaIzniVar"), {});
    const bool izin = (co_await std::move(soru)).toBool();
    if (!ben || _kapandi || !izin) co_return;
    auto kurulum = _kur(paket, yol);
    co_await std::move(kurulum);
  } catch (const std::exception& h) {
    // The permission question or the installer failed otherwise: the hint stays.
    qCWarning(lcGuncelleme).noquote().nospace() << "Kurulum izni sorulamadı: " << h.what();
  }
}

int Guncelleyici::derlemeCoz(const QString& derleme) {
  const QString d = derleme.trimmed();
  if (d.isEmpty()) return 0;
  int kalan = 0;
  for (QChar c : d) {
    if (c < u'0' || c > u'9') return 0;
    // Reducing at every digit keeps the value below 1000 for any length: "2036" runs 2, 20, 203,
    // 36.
    kalan = (kalan * 10 + (c.unicode() - u'0')) % 1000;
  }
  return kalan;
}

QCoro::Task<int> Guncelleyici::_paketDerlemesi() {
  auto okuma = surumOku(_surum);
  const auto bilgi = co_await std::move(okuma);
  // Without version information the installed build counts as 0, so any notice whose build modulo
  // 1000 is above 0 is offered.
  co_return bilgi ? derlemeCoz(bilgi->derleme) : 0;
}

QCoro::Task<QString> Guncelleyici::_klasor() {
  // A context root replaces the app data folder; either way the packages live in its "guncelleme"
  // subfolder.
  const QString kok =
      _kok.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : _kok;
  co_return kok + QStringLiteral("/guncelleme");
}

QCoro::Task<bool> Guncelleyici::dosyaDogruMu(QString dosya, GuncellemePaketi paket) {
  const QFileInfo bilgi(dosya);
  if (!bilgi.isFile() || bilgi.size() != paket.boyut) co_return false;
  QFile f(dosya);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) co_return false;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ozet(EVP_MD_CTX_new(),
                                                                     &EVP_MD_CTX_free);
  if (!ozet || EVP_DigestInit_ex(ozet.get(), EVP_sha256(), nullptr) != 1) co_return false;
  std::vector<char> tampon(kOkumaParcasi);
  qint64 toplam = 0;
  qint64 sonSira = 0;
  for (;;) {
    const qint64 n = f.read(tampon.data(), kOkumaParcasi);
    if (n < 0) co_return false;
    if (n == 0) break;
    if (EVP_DigestUpdate(ozet.get(), tampon.data(), static_cast<size_t>(n)) != 1) co_return false;
    toplam += n;
    if (toplam - sonSira >= kSiraAraligi) {
      sonSira = toplam;
      co_await siraVer();
    }
  }
  if (toplam != paket.boyut) co_return false;  // the file changed while it was read
  unsigned char sonuc[EVP_MAX_MD_SIZE];
  unsigned int uzunluk = 0;
  if (EVP_DigestFinal_ex(ozet.get(), sonuc, &uzunluk) != 1) co_return false;
  const QString hesaplanan = QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(sonuc), static_cast<int>(uzunluk)).toHex());
  co_return hesaplanan == paket.sha256;
}

QCoro::Task<QString> Guncelleyici::_indir(GuncellemePaketi paket) {
  QPointer<Guncelleyici> ben(this);
  auto klasorGorevi = _klasor();
  const QString klasor = co_await std::move(klasorGorevi);
  if (!ben) throw Kapandi{};
  if (!QDir().mkpath(klasor)) throw NirvelHatasi(QStringLiteral("Klasör açılamadı: ") + klasor);
  // Example: build 1037 and a URL ending in nirvel-asistan.apk give
  // "<folder>/1037-nirvel-asistan.apk".
  const QString hedef = klasor + QLatin1Char('/') + QString::number(paket.derleme) +
                        QLatin1Char('-') + paket.dosyaAdi();

  auto onceki = dosyaDogruMu(hedef, paket);
  if (co_await std::move(onceki)) co_return hedef;
  if (!ben) throw Kapandi{};

  // The body is written beside the target and renamed only after it verifies, so the target name
  // never holds an unchecked file.
  const QString kismi = hedef + QStringLiteral(".part");
  _durumYaz(GuncellemeIniyor{paket, 0});
  auto getirme = _getir(paket, kismi);
  co_await std::move(getirme);
  if (!ben) throw Kapandi{};

  auto denetim = dosyaDogruMu(kismi, paket);
  const bool dogru = co_await std::move(denetim);
  if (!ben) throw Kapandi{};
  if (!dogru) {
    QFile::remove(kismi);
    throw GuncellemeBildirisiHatasi(QStringLiteral("İndirilen dosya bildiriyle uyuşmuyor."));
  }
  // QFile::rename does not overwrite, so an existing target must be removed first.
  if (QFileInfo::exists(hedef) && !QFile::remove(hedef))
    throw NirvelHatasi(QStringLiteral("Eski dosya silinemedi: ") + hedef);
  if (!QFile::rename(kismi, hedef))
    throw NirvelHatasi(QStringLiteral("Dosya yeniden adlandırılamadı: ") + kismi);

  // Only the new package stays: older packages, stale partial files, anything else.
  const QDir dizin(klasor);
  const auto girdiler =
      dizin.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& g : girdiler) {
    if (g.absoluteFilePath() == QFileInfo(hedef).absoluteFilePath()) continue;
    // A link to a folder is removed as a link, so the folder it points to is not emptied.
    const bool silindi = g.isDir() && !g.isSymLink()
                             ? QDir(g.absoluteFilePath()).removeRecursively()
                             : QFile::remove(g.absoluteFilePath());
    if (!silindi)
      qCWarning(lcGuncelleme).noquote().nospace()
          << "Eski güncelleme dosyası silinemedi: " << g.filePath();
  }
  co_return hedef;
}

// Steps 6 to 10 of a download: the body goes into `kismi` from its start, piece by piece.
QCoro::Task<> Guncelleyici::_getir(GuncellemePaketi paket, QString kismi) {
  QPointer<Guncelleyici> ben(this);
  // Owned by the manager: if it goes away mid-download, the transfer goes with it.
  auto* istemci = new QNetworkAccessManager(this);
  // The guard schedules the manager's deletion on every way out of this coroutine, a thrown error
  // included.
  auto istemciKapat = qScopeGuard([istemci] { istemci->deleteLater(); });

  QNetworkRequest istek(paket.url);
  istek.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* cevap = istemci->get(istek);
  cevap->setReadBufferSize(kAgTamponu);

  // The lambdas below hold references to this state. It lives in the coroutine frame, which stays
  // alive until the coroutine ends.
  struct Durum {
    QFile dosya;
    qint64 toplam = 0;
    bool baglandi = false;
    bool zamanAsimi = false;
    std::exception_ptr hata;
  } d;
  d.dosya.setFileName(kismi);
  const auto durumKodu = [cevap] {
    return cevap->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  };

  // 20 s to make the connection; then the pause limit up to the headers and between pieces.
  Sayac* sayac = _zaman->sayacYap(cevap);
  // On expiry the reply is aborted, which ends it with finished; zamanAsimi tells that abort apart
  // from a network failure.
  QObject::connect(sayac, &Sayac::doldu, cevap, [&d, cevap] {
    d.zamanAsimi = true;
    cevap->abort();
  });
  sayac->baslat(kBaglantiSiniri);
  // Any sign of life switches from the 20 s connection limit to the pause limit and restarts it,
  // so a steady transfer never expires.
  const auto canli = [&, sayac] {
    d.baglandi = true;
    sayac->baslat(_duraklamaSiniri);
  };
  QObject::connect(cevap, &QNetworkReply::requestSent, cevap, canli);
  QObject::connect(cevap, &QNetworkReply::metaDataChanged, cevap, canli);

  const auto parcaGeldi = [&, this, ben] {
    if (d.hata) return;
    try {
      // Before headers arrive the code reads 0; anything but 200 is drained and discarded.
      if (durumKodu() != 200) {
        cevap->readAll();  // a redirect's or an error's body is not the package
        return;
      }
      // The file is opened on the first piece of a 200 reply; Truncate drops anything left by an
      // earlier attempt.
      if (!d.dosya.isOpen() && !d.dosya.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw NirvelHatasi(QStringLiteral("Dosya yazılamadı: ") + d.dosya.errorString());
      const QByteArray parca = cevap->readAll();
      if (parca.isEmpty()) return;
      d.toplam += parca.size();
      // The download stops as soon as it has more bytes than the notice states.
      if (d.toplam > paket.boyut)
        throw GuncellemeBildirisiHatasi(QStringLiteral("Dosya bildiridekinden büyük."));
      if (d.dosya.write(parca) != parca.size())
        throw NirvelHatasi(QStringLiteral("Dosya yazılamadı: ") + d.dosya.errorString());
      // Progress is the bytes so far over the notice's size: 24106672 of 48213344 gives 0.5.
      if (ben)
        _durumYaz(GuncellemeIniyor{
            paket, static_cast<double>(d.toplam) / static_cast<double>(paket.boyut)});
    } catch (...) {
      // Exceptions cannot leave a Qt slot, so the first one is kept and the reply is aborted.
      // Later pieces are ignored, and the error is rethrown when the coroutine ends.
      d.hata = std::current_exception();
      cevap->abort();
    }
  };
  QObject::connect(cevap, &QNetworkReply::readyRead, cevap, [&, canli, parcaGeldi] {
    canli();
    parcaGeldi();
  });

  // A reply that has already finished never emits finished again, so it is awaited only while
  // running.
  if (!cevap->isFinished()) {
    auto bitis = qCoro(cevap, &QNetworkReply::finished);
    co_await std::move(bitis);
  }
  sayac->durdur();
  // After this no slot of the reply runs; the direct call below takes whatever stayed in the
  // buffer.
  QObject::disconnect(cevap, nullptr, nullptr, nullptr);
  if (!d.hata && !d.zamanAsimi && cevap->error() == QNetworkReply::NoError) parcaGeldi();

  const int kod = durumKodu();
  std::exception_ptr sonuc = d.hata;
  // Errors are chosen in order: a kept exception, a timeout, an HTTP status other than 200, a
  // network error, then failure to create the file. A status of 0 means none was received.
  if (!sonuc && d.zamanAsimi)
    sonuc = std::make_exception_ptr(
        NirvelHatasi(d.baglandi ? QStringLiteral("Sunucu veri göndermeyi bıraktı.")
                                : QStringLiteral("Sunucuya 20 saniyede bağlanılamadı.")));
  if (!sonuc && kod != 0 && kod != 200)
    sonuc = std::make_exception_ptr(
        NirvelHatasi(QStringLiteral("Sunucu ") + QString::number(kod) + QStringLiteral(" döndü.")));
  if (!sonuc && cevap->error() != QNetworkReply::NoError)
    sonuc = std::make_exception_ptr(NirvelHatasi(cevap->errorString()));
  // An empty body still leaves an (empty) partial file for the check that follows.
  if (!sonuc && !d.dosya.isOpen() && !d.dosya.open(QIODevice::WriteOnly | QIODevice::Truncate))
    sonuc = std::make_exception_ptr(
        NirvelHatasi(QStringLiteral("Dosya yazılamadı: ") + d.dosya.errorString()));

  if (d.dosya.isOpen()) {
    const bool yazildi = d.dosya.flush();
    d.dosya.close();
    if (!sonuc && !yazildi)
      sonuc = std::make_exception_ptr(NirvelHatasi(QStringLiteral("Dosya yazılamadı: ") + kismi));
  }
  cevap->deleteLater();
  if (sonuc) std::rethrow_exception(sonuc);
}

QCoro::Task<> Guncelleyici::_kur(GuncellemePaketi paket, QString yol) {
  QPointer<Guncelleyici> ben(this);
  try {
    auto cagri = _kanal->cagir(QStringLiteral("apkKur"), {{QStringLiteral("yol"), yol}});
    const QVariant sonuc = co_await std::move(cagri);
    if (!ben) co_return;
    // An answer of "izin" means the installer first needs the user's permission, so the strip
    // shows the hint until _dondu resumes.
    _durumYaz(GuncellemeHazir{paket, yol, sonuc.toString() == QLatin1String("izin")});
  } catch (const PlatformHatasi& h) {
    // Only the host's own failure becomes an error state here; other exceptions go to the caller.
    qCWarning(lcGuncelleme).noquote().nospace() << "Kurulum ekranı açılamadı: " << h.mesaj;
    if (!ben) co_return;
    _durumYaz(GuncellemeHatasi{paket, QStringLiteral("Kurulum ekranı açılamadı: ") + h.mesaj});
  }
}
