#include "whisper_yerel.h"

#include "cekirdek/gunluk.h"

#include <dlfcn.h>
#include <qcorosignal.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QRegularExpression>
#include <QThread>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace std::chrono_literals;

namespace {

constexpr auto kCevirSiniri = 150s;
constexpr auto kBosBekleme = 180s;
constexpr auto kArkaPlanBekleme = 45s;

QLatin1String dosyaAdi(WhisperKutuphane kutuphane) {
  switch (kutuphane) {
    case WhisperKutuphane::temel:
      return QLatin1String("libnirvel-whisper.so");
    case WhisperKutuphane::yerlesik:
      break;
  }
  return QLatin1String("libnirvel-ses-motoru.so");
}

// When both are installed our engine answers: on this project's benchmark (README, "Local
// speech") it transcribes faster than libwhisper with the same models and threads, loads faster
// and takes no more memory. libwhisper's layer remains for distributions that ship it.
constexpr WhisperKutuphane kTercih[] = {WhisperKutuphane::yerlesik, WhisperKutuphane::temel};

using IstekFonksiyonu = char* (*)(const char*);

// Frees a malloc'd buffer when the scope ends, whatever happened before.
struct Serbest {
  void* p;
  ~Serbest() { std::free(p); }
};

QString jsonMetni(const QString& s) {
  const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(a.mid(1, a.size() - 2));
}

QString metinHali(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble());
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.isArray())
    return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
  if (v.isObject())
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
  return {};
}

// A present key of another type than agreed makes the answer unreadable.
void turDenetle(const QJsonObject& cevap, const char* anahtar, QJsonValue::Type tur) {
  const QJsonValue v = cevap.value(QLatin1String(anahtar));
  if (v.isUndefined() || v.isNull() || v.type() == tur) return;
  throw WhisperCagriHatasi(
      QStringLiteral("whisper yanıtında \"%1\" beklenmeyen türde").arg(QLatin1String(anahtar)));
}

double sayi(const QJsonObject& cevap, const char* anahtar) {
  return cevap.value(QLatin1String(anahtar)).toDouble(0);
}

// A count that does not fit an int says nothing we can show; converting it would be undefined.
int tamSayi(const QJsonObject& cevap, const char* anahtar) {
  const double d = std::trunc(sayi(cevap, anahtar));
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(d);
}

// The app is paused when none of its own windows is on screen. Popups, tool tips and the like
// do not count; a window that is merely inactive (behind another one) does.
bool pencereYok() {
  for (QWindow* p : QGuiApplication::topLevelWindows()) {
    const Qt::WindowType tur = p->type();
    if ((tur == Qt::Window || tur == Qt::Dialog) && p->isVisible() &&
        !(p->windowStates() & Qt::WindowMinimized))
      return false;
  }
  return true;
}

}  // namespace

// A result that completes once and that any number of waiters can await.
class WhisperYerel::Bekleyen : public QObject {
  Q_OBJECT
 public:
  bool tamam = false;
  void tamamla() {
    if (tamam) return;
    tamam = true;
    emit tamamlandi();
  }
 signals:
  void tamamlandi();
};

// One native call on its worker; the fields are written by the worker before it ends and read
// on the event loop only after completion.
class WhisperYerel::Is : public WhisperYerel::Bekleyen {
 public:
  QJsonObject cevap;
  QString hata;
  bool basarili = false;
};

QString etiket(WhisperKutuphane kutuphane) {
  switch (kutuphane) {
    case WhisperKutuphane::temel:
      return QStringLiteral("temel");
    case WhisperKutuphane::yerlesik:
      return QStringLiteral("yerleşik motor");
  }
  return {};
}

WhisperYerel& WhisperYerel::ornek() {
  // Lives as long as the process; never destroyed, as a worker may still be in the library.
  static auto* o = new WhisperYerel(varsayilanKutuphaneYolu(), Zaman::sistem(), nullptr,
                                     destekledigiEnIyi());
  return *o;
}

WhisperYerel::WhisperYerel(QString kutuphaneYolu, Zaman& zaman, QObject* ust,
                           WhisperKutuphane kutuphane)
    : QObject(ust),
      _kutuphaneYolu(std::move(kutuphaneYolu)),
      _kutuphane(kutuphane),
      _zaman(zaman),
      _kuyrukSonu(std::make_shared<Bekleyen>()) {
  _kuyrukSonu->tamam = true;
}

WhisperYerel::~WhisperYerel() = default;

std::optional<QString> WhisperYerel::kutuphaneSorunu() const {
  QLibrary kutuphane(_kutuphaneYolu);
  if (kutuphane.load()) return std::nullopt;
  return kutuphane.errorString();
}

QString WhisperYerel::kutuphaneYolu(WhisperKutuphane kutuphane) {
  const QLatin1String ad = dosyaAdi(kutuphane);
  const QStringList dizinler =
      qEnvironmentVariable("LD_LIBRARY_PATH").split(u':', Qt::SkipEmptyParts);
  for (const QString& d : dizinler) {
    const QFileInfo f(d + u'/' + ad);
    if (f.exists()) return f.absoluteFilePath();
  }
  Dl_info bilgi{};
  if (dladdr(reinterpret_cast<void*>(&WhisperYerel::kutuphaneYolu), &bilgi) && bilgi.dli_fname) {
    const QString yol =
        QFileInfo(QString::fromLocal8Bit(bilgi.dli_fname)).absolutePath() + u'/' + ad;
    if (QFileInfo::exists(yol)) return yol;
  }
  // Left to the loader's own search (an already loaded copy, the system folders).
  return ad;
}

QString WhisperYerel::varsayilanKutuphaneYolu() { return kutuphaneYolu(destekledigiEnIyi()); }

int WhisperYerel::baglamKareleri(qint64 ornekSayisi) {
  const qint64 kare = (std::max<qint64>(ornekSayisi, 0) * 50 + 15999) / 16000;
  if (kare >= 350) return 1500;
  return static_cast<int>(std::clamp<qint64>(kare + 400, 700, 1500));
}

WhisperKutuphane WhisperYerel::otomatikKutuphane() { return destekledigiEnIyi(); }

WhisperKutuphane WhisperYerel::destekledigiEnIyi() {
  // Decided once: a library that loads stays loaded for the life of the process anyway.
  static const WhisperKutuphane en = [] {
    for (const WhisperKutuphane k : kTercih)
      if (QLibrary(kutuphaneYolu(k)).load()) return k;
    return kTercih[0];  // none loads: the one whose absence the user is told about
  }();
  return en;
}

QByteArray WhisperYerel::_istekMetni(const QString& modelYolu, const QString& wavYolu, int baglam) {
  // Written by hand: the library expects its keys in this order.
  const QString m = QStringLiteral(
                        "{\"@type\":\"getTextFromWavFile\",\"threads\":4,\"is_verbose\":false,"
                        "\"is_translate\":false,\"language\":\"tr\",\"is_special_tokens\":false,"
                        "\"is_no_timestamps\":true,\"split_on_word\":false,\"diarize\":false,"
                        "\"model\":%1,\"audio\":%2,\"suppress_non_speech_tokens\":true,"
                        "\"keep_model_loaded\":true,\"audio_ctx\":%3,\"no_fallback\":true,"
                        "\"decode_no_timestamps\":false,\"flash_attn\":true}")
                        .arg(jsonMetni(modelYolu), jsonMetni(wavYolu), QString::number(baglam));
  return m.toUtf8();
}

QHash<QString, double> WhisperYerel::_sureleriAyikla(const QString& rapor) {
  static const QRegularExpression desen(
      QStringLiteral(R"((mel|sample|encode|decode|batchd|prompt|total) time\s*=\s*([\d.]+) ms)"));
  QHash<QString, double> sureler;
  for (auto it = desen.globalMatch(rapor); it.hasNext();) {
    const auto m = it.next();
    bool tamam = false;
    const double d = m.captured(2).toDouble(&tamam);
    sureler.insert(m.captured(1), tamam ? d : 0);
  }
  return sureler;
}

QCoro::Task<> WhisperYerel::_bekle(std::shared_ptr<Bekleyen> b) {
  if (!b->tamam) co_await qCoro(b.get(), &Bekleyen::tamamlandi);
}

std::shared_ptr<WhisperYerel::Is> WhisperYerel::_izoleCalistir(QByteArray istek) {
  auto is = std::make_shared<Is>();
  struct Veri {
    QJsonObject cevap;
    QString hata;
    bool basarili = false;
  };
  auto veri = std::make_shared<Veri>();
  QThread* isci = QThread::create([veri, yol = _kutuphaneYolu, istek] {
    try {
      veri->cevap = _istekYap(yol, istek);
      veri->basarili = true;
    } catch (const std::exception& e) {
      veri->hata = QString::fromUtf8(e.what());
    } catch (...) {
      veri->hata = QStringLiteral("bilinmeyen hata");
    }
  });
  // The context is the thread object itself, so completion is seen even after every waiter is gone.
  connect(isci, &QThread::finished, isci, [isci, is, veri] {
    is->cevap = std::move(veri->cevap);
    is->hata = std::move(veri->hata);
    is->basarili = veri->basarili;
    isci->deleteLater();
    is->tamamla();
  });
  isci->start();
  return is;
}

QJsonObject WhisperYerel::_istekYap(const QString& kutuphaneYolu, const QByteArray& istek) {
  QLibrary kutuphane(kutuphaneYolu);
  if (!kutuphane.load() && !kutuphane.load())
    throw WhisperKutuphaneYok(QStringLiteral("whisper kütüphanesi açılamadı: ") +
                              kutuphane.errorString());
  auto fonksiyon = reinterpret_cast<IstekFonksiyonu>(kutuphane.resolve("request"));
  if (!fonksiyon)
    throw WhisperCagriHatasi(QStringLiteral("whisper kütüphanesinde \"request\" yok: ") +
                             kutuphane.errorString());

  // The library must not keep this buffer: it is ours and freed right after the call.
  Serbest istekTamponu{std::malloc(istek.size() + 1)};
  if (!istekTamponu.p) throw std::bad_alloc();
  std::memcpy(istekTamponu.p, istek.constData(), istek.size());
  static_cast<char*>(istekTamponu.p)[istek.size()] = '\0';

  char* cevapTamponu = fonksiyon(static_cast<const char*>(istekTamponu.p));
  if (!cevapTamponu) throw WhisperCagriHatasi(QStringLiteral("whisper yanıt vermedi"));
  Serbest cevapSahibi{cevapTamponu};  // declared after the request: freed first

  return _cevapOku(QByteArray(cevapTamponu));
}

QJsonObject WhisperYerel::_cevapOku(const QByteArray& cevap) {
  QJsonParseError hata{};
  const QJsonDocument belge = QJsonDocument::fromJson(cevap, &hata);
  if (hata.error != QJsonParseError::NoError)
    throw WhisperCagriHatasi(QStringLiteral("whisper yanıtı okunamadı: ") + hata.errorString());
  if (!belge.isObject())
    throw WhisperCagriHatasi(QStringLiteral("whisper yanıtı bir JSON nesnesi değil"));
  return belge.object();
}

WhisperSonucu WhisperYerel::_sonucOku(const QJsonObject& c) {
  turDenetle(c, "text", QJsonValue::String);
  turDenetle(c, "audio_ctx", QJsonValue::Double);
  turDenetle(c, "load_ms", QJsonValue::Double);
  turDenetle(c, "full_ms", QJsonValue::Double);
  turDenetle(c, "timings_log", QJsonValue::String);
  turDenetle(c, "system_info", QJsonValue::String);

  const QJsonValue metin = c.value(QLatin1String("text"));
  if (!metin.isString()) {
    // A blank message says no more than none: the user still gets a text.
    const QString mesaj = metinHali(c.value(QLatin1String("message"))).trimmed();
    throw WhisperHatasi(mesaj.isEmpty() ? QStringLiteral("bilinmeyen hata") : mesaj);
  }

  WhisperSonucu s;
  s.metin = metin.toString();
  s.audioCtx = tamSayi(c, "audio_ctx");
  s.loadMs = sayi(c, "load_ms");
  s.fullMs = sayi(c, "full_ms");
  s.sureler = _sureleriAyikla(c.value(QLatin1String("timings_log")).toString());
  return s;
}

QCoro::Task<WhisperSonucu> WhisperYerel::cevir(QString modelYolu, qint64 ornekSayisi,
                                               QString wavYolu) {
  const WhisperKutuphane v = _kutuphane;
  const QByteArray istek = _istekMetni(modelYolu, wavYolu, baglamKareleri(ornekSayisi));

  auto onceki = _kuyrukSonu;
  auto benim = std::make_shared<Bekleyen>();
  _kuyrukSonu = benim;

  _sayaciDurdur();
  if (!_gozlemciKurulu) _gozlemciKur();

  // Tasks are named before they are awaited: GCC 12 destroys by-value arguments of a coroutine
  // called inside a co_await expression twice.
  auto oncekiBitti = _bekle(onceki);
  co_await std::move(oncekiBitti);
  if (!_yukluler.contains(v)) _yukluler.append(v);

  auto is = _izoleCalistir(istek);
  connect(is.get(), &Bekleyen::tamamlandi, benim.get(), &Bekleyen::tamamla);

  if (!is->tamam) {
    Bekleyen bitis;
    std::unique_ptr<Sayac> sinir(_zaman.sayacYap(nullptr));
    connect(sinir.get(), &Sayac::doldu, &bitis, &Bekleyen::tamamla);
    connect(is.get(), &Bekleyen::tamamlandi, &bitis, &Bekleyen::tamamla);
    sinir->baslat(kCevirSiniri);
    co_await qCoro(&bitis, &Bekleyen::tamamlandi);
  }
  if (!is->tamam) throw WhisperZamanAsimi(QStringLiteral("whisper 150 saniyede yanıt vermedi"));
  if (!is->basarili) throw WhisperCagriHatasi(is->hata);

  WhisperSonucu s = _sonucOku(is->cevap);
  _sayaciYenidenKur(kBosBekleme);
  s.kutuphane = v;
  co_return s;
}

QCoro::Task<> WhisperYerel::serbestBirak() {
  _sayaciDurdur();
  auto kuyrukBitti = _bekle(_kuyrukSonu);
  co_await std::move(kuyrukBitti);
  const auto kopya = std::exchange(_yukluler, {});
  for (const WhisperKutuphane v : kopya) {
    auto is = _izoleCalistir(QByteArrayLiteral("{\"@type\":\"releaseModel\"}"));
    auto isBitti = _bekle(is);
    co_await std::move(isBitti);
    if (!is->basarili)
      qCWarning(lcSes).noquote() << QStringLiteral("whisper belleği boşaltılamadı (") + etiket(v) +
                                        QStringLiteral("): ") + is->hata;
  }
}

void WhisperYerel::_gozlemciKur() {
  _gozlemciKurulu = true;
  auto* uygulama = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!uygulama) {
    qCWarning(lcSes).noquote() << "Uygulama durumu izlenemedi: grafik uygulama nesnesi yok";
    return;
  }
  // Windows that exist now are followed through their signal; later ones announce themselves
  // with their first Show event.
  for (QWindow* p : QGuiApplication::topLevelWindows()) _pencereyiIzle(p);
  uygulama->installEventFilter(this);
  _duraklatildi = pencereYok();
}

bool WhisperYerel::eventFilter(QObject* nesne, QEvent* olay) {
  if (olay->type() == QEvent::Show && nesne->isWindowType()) {
    _pencereyiIzle(static_cast<QWindow*>(nesne));
    _gorunurlukDegisti();
  }
  return false;
}

void WhisperYerel::_pencereyiIzle(QWindow* pencere) {
  // Minimising, hiding and showing all pass through the window's visibility, whether the window
  // system reported them or the program asked for them.
  connect(pencere, &QWindow::visibilityChanged, this, &WhisperYerel::_gorunurlukDegisti,
          Qt::UniqueConnection);
}

void WhisperYerel::_gorunurlukDegisti() {
  const bool duraklatildi = pencereYok();
  if (duraklatildi == _duraklatildi) return;
  _duraklatildi = duraklatildi;
  if (_yukluler.isEmpty()) return;
  _sayaciYenidenKur(duraklatildi ? kArkaPlanBekleme : kBosBekleme);
}

void WhisperYerel::_sayaciYenidenKur(std::chrono::milliseconds sure) {
  _sayaciDurdur();
  _bosSayaci = _zaman.sayacYap(this);
  connect(_bosSayaci, &Sayac::doldu, this, [this] { serbestBirak(); });
  _bosSayaci->baslat(sure);
}

void WhisperYerel::_sayaciDurdur() {
  if (!_bosSayaci) return;
  _bosSayaci->durdur();
  _bosSayaci->deleteLater();
  _bosSayaci = nullptr;
}

#include "whisper_yerel.moc"
