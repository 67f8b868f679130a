/*
 * Tests the store that finds, downloads, resumes, checks and removes whisper model files, using a
 * local nginx (plain and TLS), a scripted TCP peer for faults nginx cannot produce, and a fake
 * clock for timeouts. Each test function gets a fresh, not yet created model folder and a new
 * store, while both nginx servers and their served files last for the whole run. Downloads run as
 * coroutines through Indirme, so a test can feed, hold back, cancel or advance time while one is
 * in flight. Failures are compared as text made by hataMetni, where a trailing star matches any
 * rest.
 */
#include "destek/gorev.h"
#include "destek/sahte_model.h"
#include "destek/sahte_zaman.h"
#include "destek/test_sertifikalari.h"
#include "destek/yerel_nginx.h"
#include "ses/model_deposu.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The exact size the store expects for the tiny model, checked in modeller; sparse files of this
// size count as a finished tiny model.
constexpr qint64 tinyBoyutu = 77691713;
// 1600000 bytes is a little over three times 512 KiB, so a full download gives several progress
// reports.
constexpr qint64 kaynakBoyutu = 1600000;  // the file nginx serves

// `n` bytes that differ with `tohum`; from 100 kB on they begin as a tiny model's header (the
// download is checked to be that model), the rest the tensor's data.
QByteArray veri(qint64 n, quint32 tohum = 1) {
  // Left uninitialized because the loop below writes every byte.
  QByteArray b(n, Qt::Uninitialized);
  // The seed is scaled so neighbouring tohum values start from far apart states; unsigned
  // arithmetic wraps modulo 2^32, so the same n and tohum always give the same bytes.
  quint32 x = tohum * 2654435761u;
  for (qint64 i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    // Each byte is the top 8 bits of the 32-bit state after one multiply-and-add step.
    b[i] = char(x >> 24);
  }
  // Smaller buffers stay pure pseudo-random bytes, so the header is only present from 100000 bytes
  // on.
  if (n >= 100000) {
    const QByteArray bas = sahteModelBasi(SesModeli::tiny, n);
    // replace with a range of the same length keeps the buffer exactly n bytes long.
    b.replace(0, bas.size(), bas);
  }
  return b;
}

QByteArray ozet(const QByteArray& b) {
  // Lowercase hex of the SHA-256, the form placed in the announced etag.
  return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

// What the model hub announces for a large file, on its redirect to the file store.
QByteArray duyuru(const QByteArray& b) {
  // Each header ends in CRLF so the result can be passed as the `ek` of BetikliHttp::baslik; the
  // digest is wrapped in double quotes like an etag.
  return "X-Linked-Etag: \"" + ozet(b) + "\"\r\nX-Linked-Size: " + QByteArray::number(b.size()) +
         "\r\n";
}
QString nginxDuyurusu(const QByteArray& b) {
  // The nginx form of duyuru: the single-quoted value keeps the double quotes, so nginx sends the
  // same quoted digest and size headers.
  return u"add_header X-Linked-Etag '\"%1\"'; add_header X-Linked-Size %2;"_qs.arg(
      QString::fromLatin1(ozet(b)), QString::number(b.size()));
}

void yaz(const QString& yol, const QByteArray& icerik) {
  // Parent folders are made first because the model folder of a test does not exist yet.
  QDir().mkpath(QFileInfo(yol).path());
  QFile f(yol);
  // A failed check returns only from this helper; the calling test keeps running with the failure
  // already recorded.
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(icerik), icerik.size());
}

// A file of `boyut` bytes that takes no disk space (model sizes without model downloads).
void seyrekYaz(const QString& yol, qint64 boyut) {
  QDir().mkpath(QFileInfo(yol).path());
  QFile f(yol);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Growing an empty file with resize leaves a hole, so even model-sized files cost no real disk
  // space where the file system supports it.
  QVERIFY(f.resize(boyut));
}

qint64 boyut(const QString& yol) {
  QFileInfo b(yol);
  // -1 tells an absent file from an empty one, which matters where a test expects a zero-byte
  // partial file to remain.
  return b.exists() ? b.size() : -1;
}

QByteArray oku(const QString& yol) {
  QFile f(yol);
  // An unreadable or absent file reads as empty, so comparisons against real content fail instead
  // of crashing.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The failure as the setup screen tells the kinds apart.
QString hataMetni(std::exception_ptr h) {
  // No exception means success and gives an empty string, which tests compare with QString() or an
  // empty pattern.
  if (!h) return {};
  try {
    // Clauses are tried in order, so the first matching type names the failure; an exception
    // matching none of them leaves this function.
    std::rethrow_exception(h);
  } catch (const ModelHatasi& e) {
    return QStringLiteral("ModelHatasi: ") + e.mesaj;
  } catch (const ModelIptalEdildi&) {
    return QStringLiteral("ModelIptalEdildi");
  } catch (const NirvelHatasi& e) {
    return QStringLiteral("NirvelHatasi: ") + e.mesaj;
  } catch (const std::exception& e) {
    return QStringLiteral("başka: ") + QString::fromUtf8(e.what());
  }
}

// "metin*" matches any text that begins with "metin".
bool uyar(const QString& gercek, const QString& kalip) {
  // For example, pattern "ModelHatasi: Bağlantı kurulamadı: *" matches any text with that prefix,
  // while an empty pattern only matches the empty text of a success.
  return kalip.endsWith(u'*') ? gercek.startsWith(kalip.chopped(1)) : gercek == kalip;
}

// A download started and watched without blocking, so a test can act while it runs.
struct Indirme {
  // Every progress report in arrival order, appended before raporda is called.
  QList<ModelIlerlemesi> raporlar;
  // Optional hook run after each report is stored, letting a test react at a precise point, for
  // example feeding the rest of a body.
  std::function<void(const ModelIlerlemesi&)> raporda;
  // Asked by the store whether to cancel; left empty, the download is never cancelled.
  std::function<bool()> iptalMi;
  // Set only once the task has ended, together with yol and hata; tests read those two only after
  // bekle returns true.
  bool bitti = false;
  QString yol;
  std::exception_ptr hata;
  // Keeps the coroutine's task object alive for as long as this Indirme exists.
  QCoro::Task<> gorev;

  // A test that fails mid-download leaves the task running; it must not touch this then.
  std::shared_ptr<bool> canli = std::make_shared<bool>(true);
  // Clearing the shared flag tells the running coroutine and both callbacks that this object is
  // gone, so they stop writing through the raw pointer.
  ~Indirme() { *canli = false; }

  // The coroutine gets a raw this plus the shared flag; the flag, not the pointer, decides whether
  // it may write back.
  void baslat(ModelDeposu& depo, SesModeli model) { gorev = calistir(this, canli, &depo, model); }
  static QCoro::Task<> calistir(Indirme* i, std::shared_ptr<bool> canli, ModelDeposu* d,
                                SesModeli m) {
    // Results are kept in locals first so nothing is written into the Indirme until the flag has
    // been checked.
    QString yol;
    std::exception_ptr hata;
    try {
      // Made apart from the co_await: GCC 12 destroys temporaries there twice.
      auto gorev = d->whisperIndir(
          m,
          [i, canli](const ModelIlerlemesi& r) {
            if (!*canli) return;
            i->raporlar << r;
            if (i->raporda) i->raporda(r);
          },
          [i, canli] { return *canli && i->iptalMi && i->iptalMi(); });
      yol = co_await std::move(gorev);
    } catch (...) {
      // Any failure is stored rather than rethrown so the test can compare it through hataMetni.
      hata = std::current_exception();
    }
    // The Indirme may have been destroyed while the download ran; then the pointer is dangling and
    // nothing is written.
    if (!*canli) co_return;
    i->yol = yol;
    i->hata = hata;
    i->bitti = true;
  }
  // The coroutine only advances while events run, so this spins the event loop in 20 ms slices
  // until bitti is set or ms elapse, and returns false on timeout.
  bool bekle(int ms = 5000) {
    QDeadlineTimer son(ms);
    while (!bitti && !son.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return bitti;
  }
};

// A scripted HTTP peer for the faults a real file server does not make.
class BetikliHttp : public QObject {
 public:
  // Called once per connection when the full request header block has arrived; it may answer and
  // close, or keep the socket open and silent.
  std::function<void(QTcpSocket*, const QByteArray&)> betik;
  // Raw text of each complete request, one per connection, in arrival order.
  QList<QByteArray> istekler;
  // Becomes null once the last socket is deleted after disconnecting, which lets yavasGovde notice
  // the peer has gone.
  QPointer<QTcpSocket> son;

  BetikliHttp() {
    // Port 0 lets the system pick a free port, read back through port().
    _sunucu.listen(QHostAddress::LocalHost, 0);
    connect(&_sunucu, &QTcpServer::newConnection, this, [this] {
      while (auto* s = _sunucu.nextPendingConnection()) {
        son = s;
        // Each connection gets its own heap buffer, freed when its socket is destroyed.
        auto* tampon = new QByteArray;
        connect(s, &QObject::destroyed, [tampon] { delete tampon; });
        // Deleting the socket after disconnect is what clears `son`.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s, tampon] {
          // Once a request ended in a blank line, later bytes are ignored, so betik runs at most
          // once per connection.
          if (tampon->endsWith("\r\n\r\n")) return;  // request already answered
          *tampon += s->readAll();
          // A request counts as complete only when the buffered bytes end with the blank line;
          // these requests have no body.
          if (!tampon->endsWith("\r\n\r\n")) return;
          istekler << *tampon;
          if (betik) betik(s, *tampon);
        });
      }
    });
  }
  quint16 port() const { return _sunucu.serverPort(); }

  static QByteArray baslik(int kod, const QByteArray& ek) {
    // Only 206 and 302 get their own reason phrase; every other code is sent with "OK".
    const QByteArray neden = kod == 206 ? "Partial Content" : kod == 302 ? "Found" : "OK";
    // `ek` must consist of whole CRLF-ended header lines; "Connection: close" lets a body without
    // Content-Length end when the socket closes.
    return "HTTP/1.1 " + QByteArray::number(kod) + " " + neden + "\r\n" + ek +
           "Connection: close\r\n\r\n";
  }

 private:
  QTcpServer _sunucu;
};

}  // namespace

// Fixture shared by all test functions: nginx servers and served files are set up once, while init
// gives every function a fresh folder and drops the old store.
class TstModelDeposu : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();

  void ilerleme_data();
  void ilerleme();
  void modeller_data();
  void modeller();
  void aynaSunucu_data();
  void aynaSunucu();
  void eskiDosyalar();
  void silKismiyiBirakir();
  void varsaIndirmez();

  void nginxIleIndir_data();
  void nginxIleIndir();
  void iptalVeDevam();
  void hatalar_data();
  void hatalar();
  void zamanAsimi_data();
  void zamanAsimi();
  void kaldigiYerdenRaporlar();
  void uzunluksuzCevap();
  void dogrulama_data();
  void dogrulama();
  void kaldigiYerDenetimi_data();
  void kaldigiYerDenetimi();
  void ikiIndirmeAyniDosya();
  void iptalHemenEtkiler();
  void yavasGovde_data();
  void yavasGovde();
  void httpsAyna_data();
  void httpsAyna();

 private:
  // Replaces any previous store; the returned pointer stays valid until the next call to depo or
  // to init.
  ModelDeposu* depo(quint16 port, const QString& depoYolu = QStringLiteral("ggerganov/whisper.cpp"),
                    const QString& sema = QStringLiteral("http"));
  // Path of the partial download: the model's file name with ".indiriliyor" added, where small
  // uses the q8_0 file name instead of its plain model name.
  QString kismi(SesModeli m = SesModeli::tiny) const {
    return _klasor + QStringLiteral("/") +
           (m == SesModeli::small ? QStringLiteral("ggml-small-q8_0.bin")
                                  : QStringLiteral("ggml-%1.bin").arg(sesModeliAdi(m))) +
           QStringLiteral(".indiriliyor");
  }

  // Holds the files both nginx servers serve for the whole run.
  QTemporaryDir _kok;  // what nginx serves
  QByteArray _kaynak;
  YerelNginx _nginx;
  YerelNginx _tlsNginx;  // the same files over https
  // Recreated by init, so each test function starts with no model folder at all.
  std::unique_ptr<QTemporaryDir> _gecici;
  QString _klasor;  // the model folder of each test, not created beforehand
  // One fake clock for every store a test builds; tests advance it to reach 30 s limits without
  // real waiting.
  SahteZaman _zaman;
  std::unique_ptr<ModelDeposu> _depo;
};

void TstModelDeposu::initTestCase() {
  // Generated once; the served copies and later comparisons use this same content.
  _kaynak = veri(kaynakBoyutu);
  // Three repository paths, each serving both model file names with the same 1600000 bytes.
  for (const char* yol : {"ggerganov/whisper.cpp", "yoksay", "buyuk"})
    for (const char* ad : {"ggml-tiny.bin", "ggml-small-q8_0.bin"})
      yaz(_kok.path() + "/" + yol + "/resolve/main/" + ad, _kaynak);
  // Under buyuk the tiny file becomes 4 MiB (4 << 20 = 4194304 bytes), so a download cancelled
  // after its first report leaves a partial file well short of the end.
  yaz(_kok.path() + "/buyuk/resolve/main/ggml-tiny.bin", veri(4 << 20, 2));
  // A host that ignores "Range" and always sends the whole file.
  // A redirect to the real file (as the public host sends to its file store) and a loop.
  // Each file comes with its digest, as the hub announces it; without one a download must have
  // the model's exact size, which these small files do not.
  const QString duyuruKaynak = nginxDuyurusu(_kaynak);
  // %1 puts the digest headers of _kaynak into several locations, %2 those of the 4 MiB file under
  // buyuk; dongu redirects every path to /dongu/x, itself included, without end.
  QVERIFY2(_nginx.baslat(_kok.path(),
                         u"location /ggerganov/ { %1 }\n"
                         "location /yoksay/ { max_ranges 0; %1 }\n"
                         "location /yonlen/ { rewrite ^/yonlen/(.*)$ "
                         "/ggerganov/whisper.cpp/$1 redirect; %1 }\n"
                         "location /buyuk/ { %2 }\n"
                         "location /dongu/ { rewrite ^ /dongu/x redirect; }"_qs.arg(
                             duyuruKaynak, nginxDuyurusu(veri(4 << 20, 2)))),
           qPrintable(_nginx.hata()));
  // The test CA goes into the default SSL configuration before any store exists, so https requests
  // to _tlsNginx verify against it.
  auto& sertifikalar = TestSertifikalari::hepsi();
  auto ssl = QSslConfiguration::defaultConfiguration();
  ssl.addCaCertificates(sertifikalar.caDosyasi());
  QSslConfiguration::setDefaultConfiguration(ssl);
  // The TLS server serves the same folder; its asagi location redirects from https to the plain
  // http port of _nginx.
  _tlsNginx.tlsKullan(sertifikalar.yol(u"sunucu.crt"_qs), sertifikalar.yol(u"sunucu.key"_qs));
  QVERIFY2(
      _tlsNginx.baslat(_kok.path(),
                       u"location /ggerganov/ { %1 }\n"
                       "location /asagi/ { return 302 "
                       "http://127.0.0.1:%2/ggerganov/whisper.cpp/resolve/main/ggml-tiny.bin; }"_qs
                           .arg(duyuruKaynak)
                           .arg(_nginx.port())),
      qPrintable(_tlsNginx.hata()));
}

void TstModelDeposu::init() {
  // The old store is destroyed before the temporary folder it used is replaced.
  _depo.reset();
  _gecici = std::make_unique<QTemporaryDir>();
  // Only the path is chosen; the folder is left uncreated so the store has to make it.
  _klasor = _gecici->path() + QStringLiteral("/Nirvel/modeller");
}

ModelDeposu* TstModelDeposu::depo(quint16 port, const QString& depoYolu, const QString& sema) {
  _depo = std::make_unique<ModelDeposu>(
      ModelKaynagi{QStringLiteral("127.0.0.1:%1").arg(port), depoYolu, sema}, _klasor, _zaman);
  return _depo.get();
}

void TstModelDeposu::ilerleme_data() {
  QTest::addColumn<qint64>("inen");
  QTest::addColumn<qint64>("toplam");
  QTest::addColumn<QString>("ozet");
  QTest::addColumn<double>("oran");  // -1: none

  // One MB here is 1048576 bytes.
  const qint64 mb = 1048576;
  QTest::newRow("5 / 252") << 5 * mb << 252 * mb << u"5 / 252 MB"_qs << 5.0 / 252;
  // A total of 0 or below counts as unknown: the summary shows only the downloaded amount and
  // there is no ratio.
  QTest::newRow("toplam bilinmiyor") << 5 * mb << qint64(0) << u"5 MB"_qs << -1.0;
  QTest::newRow("toplam eksi") << 5 * mb << qint64(-1) << u"5 MB"_qs << -1.0;
  // Half a MB rounds up: 524288 bytes shows as 1 and 1572864 as 2, while the ratio stays exactly
  // 1/3.
  QTest::newRow("yarım yukarı") << mb / 2 << 3 * mb / 2 << u"1 / 2 MB"_qs << 1.0 / 3;
  // 524287 bytes is just under half a MB and shows as 0; with a total of 1 byte the ratio 524287
  // is capped at 1.0.
  QTest::newRow("yarımın altı aşağı") << mb / 2 - 1 << qint64(1) << u"0 / 0 MB"_qs << 1.0;
  // 77691713 / 1048576 is about 74.09, shown as 74.
  QTest::newRow("sıfır") << qint64(0) << tinyBoyutu << u"0 / 74 MB"_qs << 0.0;
}

void TstModelDeposu::ilerleme() {
  QFETCH(qint64, inen);
  QFETCH(qint64, toplam);
  QFETCH(QString, ozet);
  QFETCH(double, oran);
  const ModelIlerlemesi r{QStringLiteral("İndiriliyor"), inen, toplam};
  QCOMPARE(r.ozet(), ozet);
  if (oran < 0)
    QVERIFY(!r.oran());
  else
    QCOMPARE(r.oran().value(), oran);
  // A default-built report already carries the "İndiriliyor" state.
  QCOMPARE(ModelIlerlemesi{}.durum, u"İndiriliyor"_qs);
}

void TstModelDeposu::modeller_data() {
  QTest::addColumn<SesModeli>("model");
  QTest::addColumn<QString>("dosya");
  QTest::addColumn<qint64>("beklenen");
  QTest::addColumn<QString>("gosterilen");

  QTest::newRow("tiny") << SesModeli::tiny << u"ggml-tiny.bin"_qs << tinyBoyutu << u"74"_qs;
  // 147951465 / 1048576 is about 141.1, and 264464607 below is about 252.2, shown as 141 and 252.
  QTest::newRow("base") << SesModeli::base << u"ggml-base.bin"_qs << qint64(147951465) << u"141"_qs;
  QTest::newRow("small") << SesModeli::small << u"ggml-small-q8_0.bin"_qs << qint64(264464607)
                         << u"252"_qs;
}

void TstModelDeposu::modeller() {
  QFETCH(SesModeli, model);
  QFETCH(QString, dosya);
  QFETCH(qint64, beklenen);
  QFETCH(QString, gosterilen);

  QCOMPARE(whisperBoyutu(model), beklenen);
  QCOMPARE(ModelIlerlemesi::_mb(beklenen), gosterilen);

  // A default-built store uses the application's local data folder and the public hub address.
  const ModelDeposu varsayilan;
  QCOMPARE(varsayilan.whisperKlasoru(),
           QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
  QCOMPARE(varsayilan._whisperAdresi(model),
           u"https://huggingface.co/ggerganov/whisper.cpp/resolve/main/"_qs + dosya);

  // Present from 90 % of the expected size, rounded up to whole bytes.
  auto* d = depo(1);
  const QString yol = _klasor + u'/' + dosya;
  QCOMPARE(d->whisperKlasoru(), _klasor);
  QVERIFY(!d->whisperYolu(model));
  // sinir is the 90 % threshold rounded up: for tiny, 77691713 × 9 = 699225417, plus 9 and divided
  // by 10 gives 69922542.
  const qint64 sinir = (beklenen * 9 + 9) / 10;
  // Confirms sinir really is that ceiling: it reaches 90 % while one byte less does not.
  QVERIFY(sinir * 10 >= beklenen * 9 && (sinir - 1) * 10 < beklenen * 9);
  // One byte under the threshold is not yet a model.
  seyrekYaz(yol, sinir - 1);
  QVERIFY(!d->whisperYolu(model));
  seyrekYaz(yol, sinir);
  QCOMPARE(d->whisperYolu(model), std::optional<QString>(yol));
  // A partial download alone is not a model.
  QFile::rename(yol, yol + u".indiriliyor"_qs);
  QVERIFY(!d->whisperYolu(model));
}

void TstModelDeposu::aynaSunucu_data() {
  // Each row sets this variable before a default store is built.
  QTest::addColumn<QByteArray>("ortam");  // HF_ENDPOINT
  QTest::addColumn<QString>("adres");     // of tiny

  const QString genel =
      u"https://huggingface.co/ggerganov/whisper.cpp/resolve/main/ggml-tiny.bin"_qs;
  QTest::newRow("yok") << QByteArray() << genel;
  // Blank values are trimmed to nothing and keep the public host.
  QTest::newRow("boşluk") << QByteArray("  ") << genel;
  QTest::newRow("yerel")
      << QByteArray("http://127.0.0.1:8080")
      << u"http://127.0.0.1:8080/ggerganov/whisper.cpp/resolve/main/ggml-tiny.bin"_qs;
  // Surrounding spaces are trimmed and the trailing slash does not double up.
  QTest::newRow("yol ve bölü")
      << QByteArray(" https://ayna.example/hf/ ")
      << u"https://ayna.example/hf/ggerganov/whisper.cpp/resolve/main/ggml-tiny.bin"_qs;
  // Anything that is not an http(s) base address keeps the public host.
  QTest::newRow("şemasız") << QByteArray("ayna.example") << genel;
  QTest::newRow("ftp") << QByteArray("ftp://ayna.example") << genel;
  QTest::newRow("sorgulu") << QByteArray("https://ayna.example/?a=b") << genel;
}

void TstModelDeposu::aynaSunucu() {
  QFETCH(QByteArray, ortam);
  QFETCH(QString, adres);
  const QByteArray onceki = qgetenv("HF_ENDPOINT");
  // Restores the old value even when the comparison below fails.
  const auto geriAl = qScopeGuard([&] { qputenv("HF_ENDPOINT", onceki); });
  qputenv("HF_ENDPOINT", ortam);
  // A warning is expected only where a non-blank value was rejected and the public host is kept.
  if (!ortam.trimmed().isEmpty() && adres.startsWith(u"https://huggingface.co"_qs))
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"HF_ENDPOINT geçersiz.*"_qs));
  QCOMPARE(ModelDeposu()._whisperAdresi(SesModeli::tiny), adres);
}

void TstModelDeposu::eskiDosyalar() {
  auto* d = depo(1);
  // Older small builds, removable only once the current small model is present.
  const QStringList eskiler{_klasor + u"/ggml-small.bin"_qs, _klasor + u"/ggml-small-q5_1.bin"_qs};
  for (const auto& y : eskiler) yaz(y, "eski");
  // Another model's file, which must survive the clean-up.
  yaz(_klasor + u"/ggml-tiny.bin"_qs, "baska");

  // Without a usable current small model the old builds are all the user has.
  d->eskiDosyalariSil();
  for (const auto& y : eskiler) QVERIFY(QFile::exists(y));
  // Half the expected size is below the 90 % threshold, so the small model is not present yet.
  seyrekYaz(_klasor + u"/ggml-small-q8_0.bin"_qs, 264464607 / 2);
  d->eskiDosyalariSil();
  for (const auto& y : eskiler) QVERIFY(QFile::exists(y));

  // At full size the current small model counts, so the old builds go.
  seyrekYaz(_klasor + u"/ggml-small-q8_0.bin"_qs, 264464607);
  d->eskiDosyalariSil();
  for (const auto& y : eskiler) QVERIFY(!QFile::exists(y));
  QVERIFY(QFile::exists(_klasor + u"/ggml-tiny.bin"_qs));
  QVERIFY(QFile::exists(_klasor + u"/ggml-small-q8_0.bin"_qs));
  // A second run with nothing to remove must not fail.
  d->eskiDosyalariSil();  // nothing left to remove
}

void TstModelDeposu::silKismiyiBirakir() {
  auto* d = depo(1);
  const QString yol = _klasor + u"/ggml-base.bin"_qs;
  seyrekYaz(yol, 147951465);
  // The partial download's content must stay untouched by removing the model.
  yaz(yol + u".indiriliyor"_qs, "yarim");
  d->whisperSil(SesModeli::base);
  QVERIFY(!QFile::exists(yol));
  QCOMPARE(oku(yol + u".indiriliyor"_qs), QByteArray("yarim"));
  d->whisperSil(SesModeli::base);  // absent: nothing to do
}

void TstModelDeposu::varsaIndirmez() {
  BetikliHttp sunucu;
  auto* d = depo(sunucu.port());
  const QString yol = _klasor + u"/ggml-tiny.bin"_qs;
  // A sparse file of the full tiny size counts as the finished model.
  seyrekYaz(yol, tinyBoyutu);
  QCOMPARE(bitir(d->whisperIndir(SesModeli::tiny)), yol);
  // Gives any stray connection a chance to reach the scripted peer before checking that none came.
  QCoreApplication::processEvents();
  QVERIFY(sunucu.istekler.isEmpty());
}

void TstModelDeposu::nginxIleIndir_data() {
  QTest::addColumn<QString>("depoYolu");
  QTest::addColumn<SesModeli>("model");
  // Content written as the partial file before the download starts.
  QTest::addColumn<QByteArray>("onceki");     // partial file before, empty: none
  QTest::addColumn<qint64>("seyrekOnceki");   // or a sparse partial of this size
  // Expected new nginx access log lines, each as status, Range header and path.
  QTest::addColumn<QStringList>("istekler");  // access log lines
  // Lower bound for the downloaded count in the first progress report.
  QTest::addColumn<qint64>("ilkRaporEnAz");

  const QString yol = u"/ggerganov/whisper.cpp/resolve/main/"_qs;
  const QString tiny = u"200 \"-\" "_qs + yol + u"ggml-tiny.bin"_qs;
  QTest::newRow("baştan") << u"ggerganov/whisper.cpp"_qs << SesModeli::tiny << QByteArray()
                          << qint64(0) << QStringList{tiny} << qint64(524288);
  QTest::newRow("small dosya adı")
      << u"ggerganov/whisper.cpp"_qs << SesModeli::small << QByteArray() << qint64(0)
      << QStringList{u"200 \"-\" "_qs + yol + u"ggml-small-q8_0.bin"_qs} << qint64(524288);
  // From offset 1000 the first report still waits for 512 KiB present.
  QTest::newRow("kaldığı yerden") << u"ggerganov/whisper.cpp"_qs << SesModeli::tiny
                                  << veri(kaynakBoyutu).left(1000) << qint64(0)
                                  << QStringList{u"206 \"bytes=1000-\" "_qs + yol +
                                                 u"ggml-tiny.bin"_qs}
                                  << qint64(524288);
  // The range survives the redirect.
  QTest::newRow("yönlendirme")
      << u"yonlen"_qs << SesModeli::tiny << veri(kaynakBoyutu).left(1000) << qint64(0)
      << QStringList{u"302 \"bytes=1000-\" /yonlen/resolve/main/ggml-tiny.bin"_qs,
                     u"206 \"bytes=1000-\" "_qs + yol + u"ggml-tiny.bin"_qs}
      << qint64(524288);
  // The host sends everything again: the partial file starts over and inen from 0.
  QTest::newRow("Range yok sayılır")
      << u"yoksay"_qs << SesModeli::tiny << QByteArray(1000, 'x') << qint64(0)
      << QStringList{u"200 \"bytes=1000-\" /yoksay/resolve/main/ggml-tiny.bin"_qs}
      << qint64(524288);
  // A partial file as long as the model is stale: deleted, and no range asked.
  QTest::newRow("uzun kısmi silinir")
      << u"ggerganov/whisper.cpp"_qs << SesModeli::tiny << QByteArray() << tinyBoyutu
      << QStringList{tiny} << qint64(524288);
  // The partial file is longer than what the host has, yet shorter than the model: 416 would
  // come back on every try, so the partial file is dropped and the download starts over.
  QTest::newRow("416 baştan başlar")
      << u"ggerganov/whisper.cpp"_qs << SesModeli::tiny << veri(2000000, 7) << qint64(0)
      << QStringList{u"416 \"bytes=2000000-\" "_qs + yol + u"ggml-tiny.bin"_qs, tiny}
      << qint64(524288);
}

void TstModelDeposu::nginxIleIndir() {
  QFETCH(QString, depoYolu);
  QFETCH(SesModeli, model);
  QFETCH(QByteArray, onceki);
  QFETCH(qint64, seyrekOnceki);
  QFETCH(QStringList, istekler);
  QFETCH(qint64, ilkRaporEnAz);

  auto* d = depo(_nginx.port(), depoYolu);
  // A written partial file and a sparse one are alternative setups; each row uses at most one.
  if (!onceki.isEmpty()) yaz(kismi(model), onceki);
  if (seyrekOnceki) seyrekYaz(kismi(model), seyrekOnceki);
  // The access log is shared with earlier tests, so only lines after this index are compared.
  const int oncekiIstek = _nginx.istekler().size();

  Indirme i;
  i.baslat(*d, model);
  QVERIFY(i.bekle());
  // completeBaseName drops the last suffix, so "ggml-tiny.bin.indiriliyor" gives the final
  // "ggml-tiny.bin".
  const QString yol = _klasor + u'/' + QFileInfo(kismi(model)).completeBaseName();
  // _kaynak is at least 100000 bytes, so it starts with a tiny header even under the small file's
  // name.
  if (model == SesModeli::small) {
    // The host's file is a tiny model: whole and with the announced digest, yet not the small
    // one, so it is refused and the partial file removed.
    QCOMPARE(hataMetni(i.hata),
             u"ModelHatasi: İndirilen dosya whisper small modeli değil ve silindi. İndir'e basarak yeniden "
             "indirin; sorun sürerse başka bir sunucu deneyin."_qs);
    QVERIFY(!QFile::exists(kismi(model)));
    QVERIFY(!QFile::exists(yol));
    QCOMPARE(_nginx.istekler().mid(oncekiIstek), istekler);
    return;
  }
  QCOMPARE(hataMetni(i.hata), QString());
  QCOMPARE(i.yol, yol);
  QVERIFY(oku(yol) == _kaynak);
  QVERIFY(!QFile::exists(kismi(model)));
  QCOMPARE(_nginx.istekler().mid(oncekiIstek), istekler);

  // At most one report per 512 KiB of growth, plus the final one.
  QVERIFY(i.raporlar.size() >= 2);
  // Even when resuming from 1000 the first report comes only once 512 KiB are present.
  QVERIFY(i.raporlar.first().inen >= ilkRaporEnAz);
  for (int k = 0; k < i.raporlar.size(); ++k) {
    QCOMPARE(i.raporlar[k].durum, u"İndiriliyor"_qs);
    QCOMPARE(i.raporlar[k].toplam, kaynakBoyutu);
    // Only middle reports are checked for spacing; the first follows its own bound and the last
    // may come sooner.
    if (k > 0 && k + 1 < i.raporlar.size())
      QVERIFY(i.raporlar[k].inen - i.raporlar[k - 1].inen >= 524288);
  }
  // The last report shows the whole 1600000 bytes.
  QCOMPARE(i.raporlar.last().inen, kaynakBoyutu);
}

void TstModelDeposu::iptalVeDevam() {
  auto* d = depo(_nginx.port(), u"buyuk"_qs);
  const QByteArray kaynak = veri(4 << 20, 2);

  Indirme ilk;
  // Cancellation is asked for as soon as the first report arrives.
  ilk.iptalMi = [&ilk] { return !ilk.raporlar.isEmpty(); };
  ilk.baslat(*d, SesModeli::tiny);
  QVERIFY(ilk.bekle());
  QCOMPARE(hataMetni(ilk.hata), u"ModelIptalEdildi"_qs);
  const qint64 kalan = boyut(kismi());
  // The partial file keeps at least the first report's 512 KiB and stays shorter than the 4 MiB
  // source.
  QVERIFY2(kalan >= 524288 && kalan < kaynak.size(), qPrintable(QString::number(kalan)));
  QVERIFY(!QFile::exists(_klasor + u"/ggml-tiny.bin"_qs));
  // A cancelled download leaves no model under its final name.
  QVERIFY(!d->whisperYolu(SesModeli::tiny));

  Indirme ikinci;
  ikinci.baslat(*d, SesModeli::tiny);
  QVERIFY(ikinci.bekle());
  QCOMPARE(hataMetni(ikinci.hata), QString());
  QVERIFY(oku(ikinci.yol) == kaynak);
  // The resume asks for exactly the bytes after what the partial file holds.
  QCOMPARE(_nginx.istekler().last(),
           u"206 \"bytes=%1-\" /buyuk/resolve/main/ggml-tiny.bin"_qs.arg(kalan));
  // The resumed part counts in inen and toplam.
  QVERIFY(ikinci.raporlar.first().inen > kalan);
  QCOMPARE(ikinci.raporlar.first().toplam, qint64(kaynak.size()));
}

void TstModelDeposu::hatalar_data() {
  // dolu is also used: the partial file is a link to /dev/full.
  QTest::addColumn<QString>("kaynak");  // nginx, kesik (scripted short body), kapali, tls, dosya
  QTest::addColumn<QString>("depoYolu");
  QTest::addColumn<qint64>("oncekiKismi");  // -1: none
  QTest::addColumn<QString>("hata");
  QTest::addColumn<qint64>("sonrakiKismi");

  const QString sunucu = u"ModelHatasi: Sunucu %1 döndü. İnternet bağlantısını kontrol edin."_qs;
  QTest::newRow("404") << u"nginx"_qs << u"yok"_qs << qint64(-1) << sunucu.arg(404) << qint64(-1);
  // A full disk: the partial file goes, or it would keep the disk full.
  QTest::newRow("disk dolu") << u"dolu"_qs << u"ggerganov/whisper.cpp"_qs << qint64(-1)
                             << u"ModelHatasi: Model dosyası yazılamadı (*"_qs << qint64(-1);
  // Connection refused keeps an earlier 5000-byte partial file unchanged.
  QTest::newRow("bağlantı reddedildi") << u"kapali"_qs << QString() << qint64(5000)
                                       << u"ModelHatasi: Bağlantı kurulamadı: *"_qs << qint64(5000);
  // The scripted peer promises 1000000 bytes, sends 300000 and closes; those bytes stay for a
  // later resume.
  QTest::newRow("gövde yarıda kesildi") << u"kesik"_qs << QString() << qint64(-1)
                                        << u"ModelHatasi: İndirme kesildi: *"_qs << qint64(300000);
  // The dongu location redirects to itself without end.
  QTest::newRow("yönlendirme döngüsü") << u"nginx"_qs << u"dongu"_qs << qint64(-1)
                                       << u"ModelHatasi: İndirme kesildi: *"_qs << qint64(-1);
  QTest::newRow("TLS başarısız") << u"tls"_qs << QString() << qint64(-1) << u"NirvelHatasi: *"_qs
                                 << qint64(-1);
  QTest::newRow("klasör açılamaz")
      << u"dosya"_qs << QString() << qint64(-1)
      << u"NirvelHatasi: Model klasörü oluşturulamadı: *"_qs << qint64(-1);
}

void TstModelDeposu::hatalar() {
  QFETCH(QString, kaynak);
  QFETCH(QString, depoYolu);
  QFETCH(qint64, oncekiKismi);
  QFETCH(QString, hata);
  QFETCH(qint64, sonrakiKismi);

  BetikliHttp betik;
  // Used only when no other peer is chosen below, that is for kesik.
  betik.betik = [](QTcpSocket* s, const QByteArray&) {
    s->write(BetikliHttp::baslik(200, "Content-Length: 1000000\r\n"));
    s->write(veri(300000));
    s->disconnectFromHost();
  };
  quint16 port = betik.port();
  QString sema = u"http"_qs;
  if (kaynak == u"nginx") port = _nginx.port();
  if (kaynak == u"tls") {  // TLS spoken to a plain HTTP port: the handshake fails
    port = _nginx.port();
    sema = u"https"_qs;
  }
  if (kaynak == u"kapali") {
    // The server is destroyed at the end of this block, so nothing listens on the port it held.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    port = s.serverPort();
  }
  if (kaynak == u"dosya") {
    // A plain file where the Nirvel folder should be keeps the model folder from being made.
    yaz(_gecici->path() + u"/Nirvel"_qs, "bir dosya, klasör değil");
  }
  if (kaynak == u"dolu") {
    port = _nginx.port();
    QDir().mkpath(_klasor);
    // Every write through this link fails because /dev/full reports no space; the expected size -1
    // means the link was removed.
    QVERIFY(QFile::link(u"/dev/full"_qs, kismi()));
  }
  // "r" is any repository path; the scripted peer ignores the path it is asked for.
  auto* d = depo(port, depoYolu.isEmpty() ? u"r"_qs : depoYolu, sema);
  if (oncekiKismi >= 0) yaz(kismi(), veri(oncekiKismi));
  // Read before the download so an unchanged partial file can be compared byte for byte.
  const QByteArray onceki = oncekiKismi >= 0 ? oku(kismi()) : QByteArray();  // not /dev/full

  Indirme i;
  i.baslat(*d, SesModeli::tiny);
  QVERIFY(i.bekle());
  QVERIFY2(uyar(hataMetni(i.hata), hata), qPrintable(hataMetni(i.hata)));
  QCOMPARE(boyut(kismi()), sonrakiKismi);
  // When the size did not change, the content must not have changed either.
  if (sonrakiKismi == oncekiKismi && oncekiKismi >= 0) QVERIFY(oku(kismi()) == onceki);
  // The cut body is kept exactly as received.
  if (kaynak == u"kesik") QVERIFY(oku(kismi()) == veri(300000));
  QVERIFY(!QFile::exists(_klasor + u"/ggml-tiny.bin"_qs));
}

void TstModelDeposu::zamanAsimi_data() {
  QTest::addColumn<bool>("baslikGelir");
  QTest::addColumn<QString>("hata");
  QTest::newRow("hiç yanıt yok")
      << false << u"ModelHatasi: Bağlantı kurulamadı: Sunucu 30 saniye içinde yanıt vermedi."_qs;
  QTest::newRow("gövde durdu")
      << true << u"ModelHatasi: İndirme kesildi: Sunucu 30 saniyedir veri göndermiyor."_qs;
}

void TstModelDeposu::zamanAsimi() {
  QFETCH(bool, baslikGelir);
  QFETCH(QString, hata);

  BetikliHttp betik;
  // Without headers the peer stays silent; with them it sends 600000 of 2000000 bytes and then
  // holds the socket open.
  betik.betik = [baslikGelir](QTcpSocket* s, const QByteArray&) {
    if (baslikGelir)
      s->write(BetikliHttp::baslik(200, "Content-Length: 2000000\r\n") + veri(600000));
  };
  auto* d = depo(betik.port());
  Indirme i;
  i.baslat(*d, SesModeli::tiny);
  // Waits until the request has arrived so the silent wait starts from a known point.
  QTRY_COMPARE(betik.istekler.size(), 1);
  // 600000 bytes pass 512 KiB, so exactly one report arrives before the peer stalls.
  if (baslikGelir) QTRY_COMPARE(i.raporlar.size(), 1);
  // 29 fake seconds stay under the 30 s limit, so the download keeps waiting.
  _zaman.ilerlet(std::chrono::seconds(29));
  QCoreApplication::processEvents();
  QVERIFY(!i.bitti);
  // The 30th second reaches the limit and the download ends with the row's error.
  _zaman.ilerlet(std::chrono::seconds(1));
  QVERIFY(i.bekle());
  QCOMPARE(hataMetni(i.hata), hata);
  // A stalled body keeps its 600000 bytes for resuming; with no answer at all no partial file is
  // made.
  QCOMPARE(boyut(kismi()), baslikGelir ? qint64(600000) : qint64(-1));
}

void TstModelDeposu::kaldigiYerdenRaporlar() {
  // 206 from offset 1000000 with 5000000 more: total 6000000, and the first chunk is reported
  // at once. The host holds the rest back until that report arrives.
  BetikliHttp betik;
  const QByteArray tum = veri(6000000, 3);
  // Only 1000 bytes of the range go out at first.
  betik.betik = [&tum](QTcpSocket* s, const QByteArray&) {
    s->write(BetikliHttp::baslik(206,
                                 "Content-Length: 5000000\r\n"
                                 "Content-Range: bytes 1000000-5999999/6000000\r\n" +
                                     duyuru(tum)) +
             tum.mid(1000000, 1000));
  };
  auto* d = depo(betik.port());
  yaz(kismi(), tum.left(1000000));
  Indirme i;
  i.raporda = [&](const ModelIlerlemesi& r) {
    // Acts on the first report only; the list already holds it when this hook runs.
    if (i.raporlar.size() != 1) return;
    // The 1000000 bytes already on disk count too: 1000000 + 1000 = 1001000.
    QCOMPARE(r.inen, qint64(1001000));
    // The rest is sent only from inside this hook, so the test passes only if the first report
    // comes before more data.
    betik.son->write(tum.mid(1001000));
    betik.son->disconnectFromHost();
  };
  i.baslat(*d, SesModeli::tiny);
  QVERIFY(i.bekle());
  QCOMPARE(hataMetni(i.hata), QString());
  // The Range header starts at the partial file's length.
  QVERIFY(betik.istekler.value(0).contains("\r\nRange: bytes=1000000-\r\n"));
  QCOMPARE(i.raporlar.first().inen, qint64(1001000));
  QCOMPARE(i.raporlar.first().toplam, qint64(6000000));
  QCOMPARE(i.raporlar.last().inen, qint64(6000000));
  QVERIFY(oku(i.yol) == tum);
}

void TstModelDeposu::uzunluksuzCevap() {
  BetikliHttp betik;
  betik.betik = [](QTcpSocket* s, const QByteArray&) {
    // No Content-Length: the body ends when the socket closes, with the digest and size announced.
    s->write(BetikliHttp::baslik(200, duyuru(veri(700000, 4))) + veri(700000, 4));
    s->disconnectFromHost();
  };
  auto* d = depo(betik.port());
  Indirme i;
  i.baslat(*d, SesModeli::tiny);
  QVERIFY(i.bekle());
  QCOMPARE(hataMetni(i.hata), QString());
  // 700000 bytes pass 512 KiB once, which gives one mid-download report plus the final one.
  QCOMPARE(i.raporlar.size(), 2);
  for (const auto& r : i.raporlar) {
    // Without a length header the reported total is the tiny model's expected size, so a ratio is
    // always available.
    QCOMPARE(r.toplam, tinyBoyutu);
    QVERIFY(r.oran().has_value());
  }
  QCOMPARE(i.raporlar.last().inen, qint64(700000));
  QVERIFY(oku(i.yol) == veri(700000, 4));
}

void TstModelDeposu::dogrulama_data() {
  QTest::addColumn<QByteArray>("yonlendirme");  // headers of a redirect first; empty: none
  QTest::addColumn<QByteArray>("baslik");       // headers of the file's answer
  QTest::addColumn<QByteArray>("govde");
  QTest::addColumn<QByteArray>("onceki");  // partial file before
  QTest::addColumn<QString>("hata");       // empty: the model is the body
  QTest::addColumn<qint64>("sonrakiKismi");

  const QByteArray v = veri(700000, 5);
  const QByteArray uzunluk = "Content-Length: 700000\r\n";
  const QString yarim = u"ModelHatasi: İndirme yarım kaldı: *"_qs;
  // The digest and size arrive only on the redirect and match the body that follows.
  QTest::newRow("yönlendirmedeki özet tutar")
      << duyuru(v) << uzunluk << v << QByteArray() << QString() << qint64(-1);
  // The right size with the wrong bytes fails on the digest.
  QTest::newRow("aynı boyutta bozuk içerik")
      << duyuru(v) << uzunluk << veri(700000, 6) << QByteArray()
      << u"ModelHatasi: İndirilen model bozuk çıktı*"_qs << qint64(-1);
  // No length after the redirect: the announced size caps the body.
  QTest::newRow("duyurulan boyuttan uzun gövde")
      << duyuru(v) << QByteArray() << v + veri(500000, 8) << QByteArray()
      << u"ModelHatasi: İndirme durduruldu: Sunucunun gönderdiği dosya*"_qs << qint64(-1);
  // Without a digest only the model's exact size is a finished model.
  QTest::newRow("özetsiz kısa gövde")
      << QByteArray() << QByteArray() << v << QByteArray() << yarim << qint64(700000);
  // An empty body leaves a zero-byte partial file and no model.
  QTest::newRow("Content-Length 0") << QByteArray() << QByteArray("Content-Length: 0\r\n")
                                    << QByteArray() << QByteArray() << yarim << qint64(0);
  QTest::newRow("Content-Length 1000") << QByteArray() << QByteArray("Content-Length: 1000\r\n")
                                       << veri(1000) << QByteArray() << yarim << qint64(1000);
  // Negative or malformed lengths are not used; the 1000 bytes read until close stay as the
  // partial file.
  QTest::newRow("Content-Length -5") << QByteArray() << QByteArray("Content-Length: -5\r\n")
                                     << veri(1000) << QByteArray() << yarim << qint64(1000);
  QTest::newRow("Content-Length 12abc") << QByteArray() << QByteArray("Content-Length: 12abc\r\n")
                                        << veri(1000) << QByteArray() << yarim << qint64(1000);
  // 90000000 is above the tiny model's 77691713, so nothing is written and no partial file
  // remains.
  const QString buyuk = u"ModelHatasi: İndirme durduruldu: Sunucu bu model için fazla büyük*"_qs;
  QTest::newRow("tavandan uzun Content-Length")
      << QByteArray() << QByteArray("Content-Length: 90000000\r\n") << QByteArray() << QByteArray()
      << buyuk << qint64(-1);
  // Added to the resume offset, this length would overflow.
  QTest::newRow("int64 sınırında Content-Length")
      << QByteArray()
      << QByteArray(
             "Content-Length: 9223372036854775000\r\n"
             "Content-Range: bytes 1000-9223372036854775806/*\r\n")
      << QByteArray() << veri(1000) << buyuk << qint64(1000);
}

void TstModelDeposu::dogrulama() {
  QFETCH(QByteArray, yonlendirme);
  QFETCH(QByteArray, baslik);
  QFETCH(QByteArray, govde);
  QFETCH(QByteArray, onceki);
  QFETCH(QString, hata);
  QFETCH(qint64, sonrakiKismi);

  BetikliHttp betik;
  betik.betik = [&](QTcpSocket* s, const QByteArray& istek) {
    // Any request not yet at /cdn/ gets the redirect; the follow-up request to /cdn/x gets the
    // file's answer.
    if (!yonlendirme.isEmpty() && !istek.startsWith("GET /cdn/")) {
      s->write(BetikliHttp::baslik(302, "Location: /cdn/x\r\n" + yonlendirme));
    } else {
      // A Content-Range header turns the answer into a 206.
      const int kod = baslik.contains("Content-Range") ? 206 : 200;
      s->write(BetikliHttp::baslik(kod, baslik) + govde);
    }
    // Every answer closes the connection, which ends a body without a length.
    s->disconnectFromHost();
  };
  auto* d = depo(betik.port());
  if (!onceki.isEmpty()) yaz(kismi(), onceki);
  Indirme i;
  i.baslat(*d, SesModeli::tiny);
  QVERIFY(i.bekle());
  QVERIFY2(uyar(hataMetni(i.hata), hata), qPrintable(hataMetni(i.hata)));
  const QString model = _klasor + u"/ggml-tiny.bin"_qs;
  if (hata.isEmpty())
    QVERIFY(oku(model) == govde);
  else
    QVERIFY(!QFile::exists(model));
  QCOMPARE(boyut(kismi()), sonrakiKismi);
}

void TstModelDeposu::kaldigiYerDenetimi_data() {
  QTest::addColumn<QByteArray>("aralik");  // Content-Range of the 206; empty: none
  QTest::addColumn<qint64>("aralikBasi");  // where the 206's body starts in the file
  QTest::addColumn<int>("istekSayisi");

  // Appending this to the partial file would shift the model by 4000 bytes.
  QTest::newRow("başka yerden") << QByteArray("bytes 5000-699999/700000") << qint64(5000) << 2;
  // Without Content-Range the offset cannot be checked, so the store retries without Range: two
  // requests.
  QTest::newRow("Content-Range yok") << QByteArray() << qint64(1000) << 2;
  // The whole file in a 206 is written from the start.
  QTest::newRow("bütün dosya") << QByteArray("bytes 0-699999/700000") << qint64(0) << 1;
}

void TstModelDeposu::kaldigiYerDenetimi() {
  QFETCH(QByteArray, aralik);
  QFETCH(qint64, aralikBasi);
  QFETCH(int, istekSayisi);

  const QByteArray v = veri(700000, 9);
  BetikliHttp betik;
  betik.betik = [&](QTcpSocket* s, const QByteArray& istek) {
    // Every Range request gets a 206 whose body starts at aralikBasi, whatever range was asked.
    if (istek.contains("\r\nRange: ")) {
      QByteArray ek = duyuru(v);
      if (!aralik.isEmpty()) ek += "Content-Range: " + aralik + "\r\n";
      s->write(BetikliHttp::baslik(206, ek) + v.mid(aralikBasi));
    } else {
      s->write(BetikliHttp::baslik(200, duyuru(v)) + v);
    }
    s->disconnectFromHost();
  };
  auto* d = depo(betik.port());
  // A 1000-byte partial file makes the first request ask for bytes=1000-.
  yaz(kismi(), v.left(1000));
  Indirme i;
  i.baslat(*d, SesModeli::tiny);
  QVERIFY(i.bekle());
  QCOMPARE(hataMetni(i.hata), QString());
  QVERIFY(oku(i.yol) == v);
  QCOMPARE(betik.istekler.size(), istekSayisi);
  QVERIFY(betik.istekler.first().contains("\r\nRange: bytes=1000-\r\n"));
  // A retry asks for the whole file with no Range header.
  if (istekSayisi > 1) QVERIFY(!betik.istekler.last().contains("\r\nRange: "));
}

// Two windows on one home folder: the second download must not write the same partial file.
void TstModelDeposu::ikiIndirmeAyniDosya() {
  const QByteArray v = veri(2000000, 10);
  BetikliHttp betik;
  betik.betik = [&](QTcpSocket* s, const QByteArray&) {
    // Sends 600000 of 2000000 bytes and holds the rest until the test writes it.
    s->write(BetikliHttp::baslik(200, "Content-Length: 2000000\r\n" + duyuru(v)) + v.left(600000));
  };
  auto* d = depo(betik.port());
  // A second store on the same folder and clock, as a second window would have.
  ModelDeposu ikinciDepo(ModelKaynagi{u"127.0.0.1:%1"_qs.arg(betik.port()), u"r"_qs, u"http"_qs},
                         _klasor, _zaman);
  Indirme ilk;
  ilk.baslat(*d, SesModeli::tiny);
  // Waiting for a report makes sure the first download is writing its partial file.
  QTRY_VERIFY(!ilk.raporlar.isEmpty());

  Indirme ikinci;
  ikinci.baslat(ikinciDepo, SesModeli::tiny);
  // The second download has to fail within one real second, without waiting for the first.
  QVERIFY(ikinci.bekle(1000));
  QVERIFY2(uyar(hataMetni(ikinci.hata),
                u"ModelHatasi: Bu model şu anda başka bir Nirvel penceresinde indiriliyor*"_qs),
           qPrintable(hataMetni(ikinci.hata)));
  // The refused download sent no request of its own.
  QCOMPARE(betik.istekler.size(), 1);

  // Releasing the held bytes lets the first download finish unharmed.
  betik.son->write(v.mid(600000));
  betik.son->disconnectFromHost();
  QVERIFY(ilk.bekle());
  QCOMPARE(hataMetni(ilk.hata), QString());
  QVERIFY(oku(ilk.yol) == v);
}

// "Vazgeç" while the host sends nothing: the download ends without waiting for a byte.
void TstModelDeposu::iptalHemenEtkiler() {
  BetikliHttp betik;
  betik.betik = [](QTcpSocket* s, const QByteArray&) {
    // After 600000 bytes the peer stays silent with the socket open.
    s->write(BetikliHttp::baslik(200, "Content-Length: 2000000\r\n") + veri(600000));
  };
  auto* d = depo(betik.port());
  Indirme i;
  bool iptal = false;
  i.iptalMi = [&iptal] { return iptal; };
  i.baslat(*d, SesModeli::tiny);
  QTRY_COMPARE(i.raporlar.size(), 1);
  iptal = true;
  // 250 fake milliseconds let the store see the cancel while no byte arrives.
  _zaman.ilerlet(std::chrono::milliseconds(250));
  QVERIFY(i.bekle(1000));
  QCOMPARE(hataMetni(i.hata), u"ModelIptalEdildi"_qs);
  // Cancelling keeps what arrived for a later resume.
  QCOMPARE(boyut(kismi()), qint64(600000));
}

void TstModelDeposu::yavasGovde_data() {
  QTest::addColumn<int>("parca");  // bytes sent every 29 s
  QTest::addColumn<bool>("biter");
  // A byte now and then resets the 30 s limit for ever; the rate floor ends it.
  QTest::newRow("damla") << 1 << true;
  QTest::newRow("yavaş ama sürüyor") << 70000 << false;
}

void TstModelDeposu::yavasGovde() {
  QFETCH(int, parca);
  QFETCH(bool, biter);

  BetikliHttp betik;
  betik.betik = [parca](QTcpSocket* s, const QByteArray&) {
    s->write(BetikliHttp::baslik(200, "Content-Length: 2000000\r\n") + veri(parca));
  };
  auto* d = depo(betik.port());
  Indirme i;
  bool iptal = false;
  i.iptalMi = [&iptal] { return iptal; };
  // Start of fake time, to bound how long the slow body may last.
  const auto basta = _zaman.simdi();
  i.baslat(*d, SesModeli::tiny);
  QTRY_COMPARE(betik.istekler.size(), 1);
  // Real wait for the first chunk to be read.
  QTest::qWait(50);  // the first bytes arrive
  // Up to five rounds of 29 fake seconds, each followed by one more chunk.
  for (int k = 0; k < 5 && !i.bitti; ++k) {
    _zaman.ilerlet(std::chrono::seconds(29));
    // Stops once the download ended or the peer's socket is gone.
    if (i.bitti || !betik.son) break;
    // Seeds differ per round; the content does not matter, only its amount.
    betik.son->write(veri(parca, k + 2));
    betik.son->flush();
    QTest::qWait(50);
  }
  QCOMPARE(i.bitti, biter);
  if (biter) {
    QCOMPARE(hataMetni(i.hata),
             u"ModelHatasi: İndirme kesildi: Bağlantı çok yavaş; son bir dakikada neredeyse hiç "
             "veri gelmedi. İnternet bağlantınızı kontrol edip yeniden indirin."_qs);
    // The rate floor ends a trickle within 90 fake seconds.
    QVERIFY(_zaman.simdi() - basta <= std::chrono::seconds(90));
  } else {
    iptal = true;
    _zaman.ilerlet(std::chrono::milliseconds(250));
    QVERIFY(i.bekle(1000));
    // One chunk in the first answer plus five from the loop: 6 × 70000 = 420000 bytes.
    QCOMPARE(boyut(kismi()), qint64(6 * parca));
  }
}

void TstModelDeposu::httpsAyna_data() {
  QTest::addColumn<QString>("depoYolu");
  QTest::addColumn<QString>("hata");
  QTest::newRow("ayna") << u"ggerganov/whisper.cpp"_qs << QString();
  // Never from https down to plain http, not even to the same files.
  QTest::newRow("http'ye yönlendirme")
      << u"asagi"_qs << u"ModelHatasi: İndirme kesildi: Sunucu güvenli (https)*"_qs;
}

void TstModelDeposu::httpsAyna() {
  QFETCH(QString, depoYolu);
  QFETCH(QString, hata);
  auto* d = depo(_tlsNginx.port(), depoYolu, u"https"_qs);
  // Counted before the download to tell whether any request reached the plain http server.
  const int oncekiDuz = _nginx.istekler().size();
  Indirme i;
  i.baslat(*d, SesModeli::tiny);
  QVERIFY(i.bekle());
  QVERIFY2(uyar(hataMetni(i.hata), hata), qPrintable(hataMetni(i.hata)));
  if (hata.isEmpty()) QVERIFY(oku(i.yol) == _kaynak);
  // Neither row may reach the plain server: the mirror is served over TLS and the https-to-http
  // redirect is not followed.
  QCOMPARE(_nginx.istekler().size(), oncekiDuz);
  // Every row has to talk to the TLS server at least once.
  QVERIFY(!_tlsNginx.istekler().isEmpty());
}

QTEST_GUILESS_MAIN(TstModelDeposu)
#include "tst_model_deposu.moc"
