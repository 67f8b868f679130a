// Link chaos soak: the real server link (`Sunucu`) and chat controller against the development
// server, through cycles of random faults: server killed, connection half-open (no data, no
// FIN), upgrade refused with 503, TLS handshake cut, drop in the middle of an answer, drop
// while a correction is pending. After every fault it checks that the draft typed in the box
// is still there, every correction came back, no request or bubble is left streaming, and the
// link is welcomed again. A half-open link must be noticed by the keep-alive within two ping
// intervals. Open file descriptors and resident memory are printed first vs last.
//
// The clock runs faster than real time (every duration of the link divided by the scale), so
// a cycle takes about a second. Target: every cycle passes, fds equal, RSS within a few MB.
//
// Run:
//   cmake --build build --target bench_baglanti_kaosu nirvel-gelistirme-sunucusu
//   build/bench/bench_baglanti_kaosu [CYCLES=1000] [SCALE=20] [SEED]

#include <ayarlar.h>
#include <baglanti/wss_istemci.h>
#include <baglanti/wss_sunucu.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <gelistirme_ortak.h>
#include <sohbet_ekrani.h>

#include <signal.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace std::chrono;

namespace {

// Real time multiplied by `olcek`: every timer of the link fires that much sooner.
class HizliZaman : public Zaman {
 public:
  explicit HizliZaman(int olcek) : _olcek(olcek) { _saat.start(); }
  milliseconds simdi() const override { return milliseconds(_saat.elapsed() * _olcek); }
  Sayac* sayacYap(QObject* sahip) override { return new HizliSayac(sahip, _olcek); }

 private:
  class HizliSayac : public Sayac {
   public:
    HizliSayac(QObject* sahip, int olcek) : Sayac(sahip), _olcek(olcek) {
      _z.setSingleShot(true);
      connect(&_z, &QTimer::timeout, this, &Sayac::doldu);
    }
    void baslat(milliseconds sure) override { _z.start(sure / _olcek); }
    void durdur() override { _z.stop(); }
    bool calisiyor() const override { return _z.isActive(); }

   private:
    QTimer _z;
    int _olcek;
  };
  QElapsedTimer _saat;
  int _olcek;
};

// The development server as a child that can be killed and started again on the same port.
class GelistirmeSureci {
 public:
  ~GelistirmeSureci() { oldur(); }
  bool baslat() {
    _surec = std::make_unique<QProcess>();
    _surec->start(QCoreApplication::applicationDirPath() +
                      "/../tools/gelistirme_sunucusu/nirvel-gelistirme-sunucusu",
                  {"--port", QString::number(port)});
    if (!_surec->waitForStarted(5000)) return false;
    return satirBekle("HAZIR ", 10000) && (port = quint16(_son.mid(6).toUInt())) != 0;
  }
  void oldur() {
    if (!_surec) return;
    ::kill(pid_t(_surec->processId()), SIGKILL);
    _surec->waitForFinished(5000);
    _surec.reset();
  }
  bool komut(const QByteArray& satir) {
    _surec->write(satir + "\n");
    return satirBekle("TAMAM", 5000);
  }
  quint16 port = 0;

 private:
  bool satirBekle(const QString& bas, int ms) {
    return QTest::qWaitFor(
        [&] {
          while (_surec->canReadLine()) {
            const QString s = QString::fromUtf8(_surec->readLine()).trimmed();
            if (s.startsWith(bas)) {
              _son = s;
              return true;
            }
          }
          return false;
        },
        ms);
  }
  std::unique_ptr<QProcess> _surec;
  QString _son;
};

int acikDosyalar() { return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot).size()); }

long rssKb() {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& s : f.readAll().split('\n'))
    if (s.startsWith("VmRSS:")) return s.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

const char* const kHatalar[] = {"öldür", "yarım açık", "503", "TLS", "cevap ortasında", "düzeltme"};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_LOGGING_RULES", "*.info=false");
  QGuiApplication uygulama(argc, argv);
  const int donguler = argc > 1 ? atoi(argv[1]) : 1000;
  const int olcek = argc > 2 ? atoi(argv[2]) : 20;
  QRandomGenerator rastgele(argc > 3 ? uint(atoi(argv[3])) : 13);

  QTemporaryDir klasor;
  qputenv("NIRVEL_GELISTIRME_KLASORU", klasor.path().toLocal8Bit());
  gelistirmeCasiniHazirla();
  qputenv("SSL_CERT_FILE", (klasor.path() + "/guven.pem").toLocal8Bit());
  GelistirmeSureci sunucu;
  if (!sunucu.baslat()) {
    std::fprintf(stderr, "geliştirme sunucusu başlamadı\n");
    return 2;
  }
  const QString adres = QStringLiteral("wss://localhost:%1/ws").arg(sunucu.port);

  HizliZaman zaman(olcek);
  auto ayarlar = bitir(
      Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                     std::make_unique<QSettings>(klasor.filePath("t.ini"), QSettings::IniFormat)));
  const auto [sertifika, anahtar] = istemciKimligiVer("kaos");
  bitir(ayarlar->eslestirmeKaydet("k", "a1b2c3d4e5f6", anahtar, sertifika, adres));
  auto* baglanti = new WssSunucu(zaman);
  SohbetEkraniDurumu d(ayarlar.get(), baglanti);
  int kopmalar = 0;
  milliseconds kopmaAni{-1};
  QObject::connect(baglanti, &Sunucu::koptu, [&] {
    ++kopmalar;
    kopmaAni = zaman.simdi();
  });
  d.basla();

  int bekleyenDuzeltme = 0, biten = 0;
  auto duzeltmeIste = [&]() -> QCoro::Task<> {
    ++bekleyenDuzeltme;
    auto g = baglanti->duzeltmeIste(QStringLiteral("bu gün excel dosyası"));
    co_await std::move(g);
    --bekleyenDuzeltme;
    ++biten;
  };
  auto akanVar = [&] {
    for (const auto& m : d.konusma()->mesajlar()->hepsi())
      if (m->akiyor) return true;
    return false;
  };

  int hatalar[6] = {}, basarisiz = 0;
  milliseconds enUzunYarimAcik{0};
  // fds and RSS after the first cycle, after 50 (caches warm) and after the last.
  QList<QPair<int, long>> olcumler;
  QElapsedTimer sure;
  sure.start();
  const milliseconds yarimAcikSiniri = 2 * WssIstemci::kPingAraligi + WssIstemci::kPingAraligi / 2;

  for (int i = 1; i <= donguler; ++i) {
    auto hata = [&](const char* neden) {
      ++basarisiz;
      std::printf("döngü %d (%s): %s\n", i, kHatalar[(i - 1) % 6], neden);
    };
    if (!QTest::qWaitFor([&] { return d.girdi()->gonderilebilir(); }, 20000)) {
      hata("bağlantı geri gelmedi");
      break;
    }
    d._yeniKonusma();
    const int tur = int(rastgele.bounded(6));
    ++hatalar[tur];
    const int onceKopma = kopmalar;

    // An answer in flight for the faults that cut the link while streaming.
    const bool cevapli = tur == 4 || rastgele.bounded(2);
    if (cevapli) {
      sunucu.komut(tur == 4 ? "ara 20" : "ara 200");
      d.girdi()->kutuDegistir(QStringLiteral("Raporları taşı %1").arg(i));
      d._gonder();
    }
    const QString taslak = QStringLiteral("yazılmakta olan taslak %1").arg(i);
    d.girdi()->kutuDegistir(taslak);

    switch (tur) {
      case 0:
        sunucu.oldur();
        QTest::qWait(int(rastgele.bounded(50, 400)));
        if (!sunucu.baslat()) return hata("sunucu yeniden başlamadı"), 2;
        break;
      case 1: {
        const milliseconds bas = zaman.simdi();
        if (rastgele.bounded(2)) duzeltmeIste();
        sunucu.komut("sessiz");
        if (!QTest::qWaitFor([&] { return kopmalar > onceKopma; }, 20000)) {
          hata("yarım açık bağlantı fark edilmedi");
          break;
        }
        const milliseconds gecen = kopmaAni - bas;
        enUzunYarimAcik = std::max(enUzunYarimAcik, gecen);
        if (gecen > yarimAcikSiniri) hata("yarım açık bağlantı geç fark edildi");
        break;
      }
      case 2:
      case 3:
        sunucu.komut(tur == 2 ? "reddet 503" : "tls bozuk");
        sunucu.komut("kes");
        QTest::qWait(int(rastgele.bounded(100, 600)));
        sunucu.komut(tur == 2 ? "reddet 0" : "tls duzgun");
        break;
      case 4:
        QTest::qWaitFor(
            [&] {
              return d.konusma()->mesajlar()->hepsi().size() > 1 &&
                     !d.konusma()->mesajlar()->hepsi().back()->metin.isEmpty();
            },
            3000);
        sunucu.komut("kes");
        break;
      case 5:
        duzeltmeIste();
        duzeltmeIste();
        sunucu.komut("kes");
        break;
    }

    if (!QTest::qWaitFor([&] { return d.girdi()->gonderilebilir() && bekleyenDuzeltme == 0; },
                         20000))
      hata(bekleyenDuzeltme ? "düzeltme bırakılmadı" : "bağlantı geri gelmedi");
    if (cevapli && !QTest::qWaitFor([&] { return !d.konusma()->calisiyor() && !akanVar(); }, 5000))
      hata("istek akıyor olarak kaldı");
    if (d.girdi()->metin() != taslak) hata("kutudaki taslak kayboldu");
    d.girdi()->kutuDegistir(QString());

    if (i == 1 || i == 50 || i == donguler) {
      QTest::qWait(100);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      olcumler.append({acikDosyalar(), rssKb()});
    }
    if (i % 100 == 0)
      std::printf("%d döngü, %lld s, fd %d, RSS %ld KB\n", i, sure.elapsed() / 1000, acikDosyalar(),
                  rssKb());
    std::fflush(stdout);
  }
  d.sunucu()->kapat();

  std::printf("\n%d döngü, %lld s, ölçek %d, başarısız %d\n", donguler, sure.elapsed() / 1000,
              olcek, basarisiz);
  for (int t = 0; t < 6; ++t) std::printf("  %-16s %d\n", kHatalar[t], hatalar[t]);
  std::printf("düzeltmeler: %d istendi, %d bitti\n", biten + bekleyenDuzeltme, biten);
  std::printf("yarım açık en geç %lld ms (ölçekli) içinde fark edildi, sınır %lld ms\n",
              qint64(enUzunYarimAcik.count()), qint64(yarimAcikSiniri.count()));
  std::printf("açık dosya / RSS (döngü 1, 50, son):");
  for (const auto& [fd, rss] : olcumler) std::printf("  %d / %ld KB", fd, rss);
  std::printf("\n");
  return basarisiz == 0 ? 0 : 1;
}
