// The update manager on the platform that installs packages: notices, download from a real HTTP
// server on loopback, verification, the installer channel. And on the desktop: nothing at all.
#include <cekirdek/surum_bilgisi.h>
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <destek/yerel_nginx.h>
#include <guncelleme/guncelleyici.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The host's side of "nirvel/guncelleme", answering as the test says.
class BetikliKanal : public YontemKanali {
 public:
  // Registers under the manager's own channel name, so the manager's calls land here.
  BetikliKanal() : YontemKanali(Guncelleyici::kKanalAdi) {}
  // Each call is logged as "method path", with the path empty when none is given, and tests
  // compare these literally (for example "kurmaIzniVar " with its trailing space). kurmaIzniVar
  // answers izinVar and never throws. Any other method throws when kurHatasi is set, and otherwise
  // returns the next scripted result, or "acildi" once the script is used up.
  QCoro::Task<QVariant> cagir(QString yontem, QVariantMap arguman) override {
    cagrilar << yontem + QLatin1Char(' ') + arguman.value(QStringLiteral("yol")).toString();
    if (yontem == QLatin1String("kurmaIzniVar")) co_return izinVar;
    if (kurHatasi) throw PlatformHatasi(QStringLiteral("KURULAMADI"), *kurHatasi);
    co_return kurSonuclari.isEmpty() ? QStringLiteral("acildi") : kurSonuclari.takeFirst();
  }
  QStringList cagrilar;
  QStringList kurSonuclari;
  std::optional<QString> kurHatasi;
  bool izinVar = false;
};

// Gives the lower-case hex SHA-256, the form a correct notice carries.
QString ozet(const QByteArray& veri) {
  return QString::fromLatin1(QCryptographicHash::hash(veri, QCryptographicHash::Sha256).toHex());
}

// Writes a notice as compact JSON; the tests vary one field at a time to reach each rejection.
QString bildiriMetni(const QString& surum, qint64 derleme, const QString& url, qint64 boyut,
                     const QString& sha256) {
  return QString::fromUtf8(QJsonDocument(QJsonObject{{"surum", surum},
                                                     {"derleme", derleme},
                                                     {"url", url},
                                                     {"boyut", boyut},
                                                     {"sha256", sha256}})
                               .toJson(QJsonDocument::Compact));
}

// Builds deterministic, non-uniform bytes so a given size always has the same digest: byte i is
// (i*131+7) mod 251, giving 7, 138 and 18 for i = 0, 1 and 2.
QByteArray paketIcerigi(int boyut) {
  QByteArray b(boyut, Qt::Uninitialized);
  for (int i = 0; i < boyut; ++i) b[i] = static_cast<char>((i * 131 + 7) % 251);
  return b;
}

// Answers every request with a 200 header and half of the promised body, then says nothing.
class DuranSunucu : public QTcpServer {
 public:
  // Replies once per connection, the first time a read contains the blank line that ends the
  // header; the "yanitlandi" property blocks later replies. The socket stays open, so the client
  // stalls at half, for example 50000 of 100000 bytes.
  explicit DuranSunucu(qint64 boyut) : _boyut(boyut) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          if (!s->readAll().contains("\r\n\r\n") || s->property("yanitlandi").toBool()) return;
          s->setProperty("yanitlandi", true);
          s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                   QByteArray::number(_boyut) + "\r\n\r\n" + QByteArray(_boyut / 2, 'x'));
        });
      }
    });
  }

 private:
  qint64 _boyut;
};

}  // namespace

class GuncelleyiciTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _www;
  YerelNginx _nginx;
  SahteZaman _zaman;

  // One manager on the installing platform, installed build 36, with its own download folder.
  struct Kurulum {
    QTemporaryDir kok;
    std::shared_ptr<BetikliKanal> kanal = std::make_shared<BetikliKanal>();
    std::unique_ptr<Guncelleyici> g;
    QList<Guncelleyici::Tur> gecis;  // every state kind set, in order
    QString klasor() const { return kok.filePath("guncelleme"); }
    // Hidden entries are listed too, so a leftover .part or dot file would show up.
    QStringList dosyalar() const {
      return QDir(klasor()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
  };
  // Each manager gets a fresh folder and channel but shares the class's fake clock. Every
  // durumDegisti appends the new kind to gecis, giving tests the whole sequence of transitions.
  std::unique_ptr<Kurulum> kurulum() {
    auto k = std::make_unique<Kurulum>();
    k->g = std::make_unique<Guncelleyici>(
        GuncellemeBaglami{.zaman = &_zaman,
                          .platform = Guncelleyici::kAndroid,
                          .kanal = k->kanal,
                          .surum = []() -> QCoro::Task<std::optional<SurumBilgisi>> {
                            co_return SurumBilgisi{QStringLiteral("2.0.0"), QStringLiteral("36")};
                          },
                          .kok = k->kok.path()});
    connect(k->g.get(), &Guncelleyici::durumDegisti, k->g.get(),
            [k = k.get()] { k->gecis << k->g->tur(); });
    return k;
  }

  // Serves `icerik` as `ad` and gives the notice of a package of `boyut` bytes with `sha256`.
  QString yayinla(const QString& ad, const QByteArray& icerik) {
    QFile f(_www.filePath(ad));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(icerik);
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(_nginx.port()).arg(ad);
  }

  static void teklifEt(Guncelleyici& g, const QString& metin) {
    // Feeds the notice straight to the coroutine and requires an offer, the starting point of
    // every download test.
    bitir(g._bildiri(metin));
    QCOMPARE(g.tur(), Guncelleyici::Tur::Var);
  }

 private slots:
  void initTestCase() {
    QVERIFY(_www.isValid());
    // nginx serves _www for the whole class; if it is missing or fails to start, its reason
    // becomes the failure message.
    QVERIFY2(_nginx.baslat(_www.path()), qPrintable(_nginx.hata()));
  }

  // The installed build is its digits modulo 1000: "1037" and "37" both give 37, "2015" gives 15,
  // and anything that is not a plain integer, empty included, gives 0.
  void kuruluDerleme_data() {
    QTest::addColumn<QString>("derleme");
    QTest::addColumn<int>("beklenen");
    QTest::newRow("37") << "37" << 37;
    QTest::newRow("1037") << "1037" << 37;
    QTest::newRow("2015") << "2015" << 15;
    QTest::newRow("ondalık değil") << "1.0-beta" << 0;
    QTest::newRow("boş") << "" << 0;
  }
  void kuruluDerleme() {
    QFETCH(QString, derleme);
    QFETCH(int, beklenen);
    Guncelleyici g({.surum = [derleme]() -> QCoro::Task<std::optional<SurumBilgisi>> {
      co_return SurumBilgisi{QStringLiteral("2.0.0"), derleme};
    }});
    QCOMPARE(bitir(g._paketDerlemesi()), beklenen);
  }

  // Installed build 36: only a notice whose build modulo 1000 is greater offers an update.
  void bildiri_data() {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<Guncelleyici::Tur>("tur");
    const QString url = QStringLiteral("https://indir.example/nirvel.apk");
    // The digest has the right length; its value does not matter here, since nothing is
    // downloaded.
    const QString sha(64, QLatin1Char('a'));
    QTest::newRow("daha yeni") << bildiriMetni("2.0.0", 37, url, 10, sha) << Guncelleyici::Tur::Var;
    QTest::newRow("1037 de 37") << bildiriMetni("2.0.0", 1037, url, 10, sha)
                                << Guncelleyici::Tur::Var;
    QTest::newRow("aynı derleme") << bildiriMetni("2.0.0", 36, url, 10, sha)
                                  << Guncelleyici::Tur::Yok;
    // 2036 modulo 1000 is 36, equal to the installed build, so it is not newer.
    QTest::newRow("2036 eski sayılır")
        << bildiriMetni("2.0.0", 2036, url, 10, sha) << Guncelleyici::Tur::Yok;
    // Text that is not JSON, a digest of the wrong length and a URL with no file name are each
    // rejected and leave Yok.
    QTest::newRow("JSON değil") << "güncelleme var" << Guncelleyici::Tur::Yok;
    QTest::newRow("özet eksik") << bildiriMetni("2.0.0", 37, url, 10, "abc")
                                << Guncelleyici::Tur::Yok;
    QTest::newRow("dosya adı yok")
        << bildiriMetni("2.0.0", 37, "https://indir.example/", 10, sha) << Guncelleyici::Tur::Yok;
  }
  void bildiri() {
    QFETCH(QString, metin);
    QFETCH(Guncelleyici::Tur, tur);
    auto k = kurulum();
    // Each row gets its own manager, so an earlier offer never carries over.
    bitir(k->g->_bildiri(metin));
    QCOMPARE(k->g->tur(), tur);
  }

  void masaustundeBildiriYokSayilir() {
    // Default-constructed, the manager's platform is this build's own, checked here to be linux.
    Guncelleyici g;
    QCOMPARE(g.platform(), QStringLiteral("linux"));
    QSignalSpy degisim(&g, &Guncelleyici::durumDegisti);
    // Goes through the public entry point, then waits 50 ms so that any queued work would have run
    // before the changes are counted.
    g.bildiriGeldi(
        bildiriMetni("2.0.0", 999, "https://indir.example/nirvel.apk", 10, QString(64, 'a')));
    QTest::qWait(50);
    QCOMPARE(degisim.count(), 0);
    QCOMPARE(g.tur(), Guncelleyici::Tur::Yok);
    QCOMPARE(g.metin(), QString());
  }

  // Served bytes against the notice's size and digest.
  void indirme_data() {
    QTest::addColumn<int>("sunulan");
    QTest::addColumn<int>("boyut");
    QTest::addColumn<QString>("sha");  // "" = the right digest, "BUYUK" = it in upper case
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<bool>("kismiKalir");
    const QString uyusmuyor = QStringLiteral("İndirilen dosya bildiriyle uyuşmuyor.");
    // One byte over is caught while downloading and keeps the partial file. One byte short, or a
    // wrong digest even if only upper-cased, is caught at verification and removes it. A 404
    // leaves no partial file.
    QTest::newRow("bir bayt fazla") << 4097 << 4096 << ""
                                    << "Dosya bildiridekinden büyük." << true;
    QTest::newRow("bir bayt eksik") << 4095 << 4096 << "" << uyusmuyor << false;
    QTest::newRow("yanlış özet") << 4096 << 4096 << QString(64, 'b') << uyusmuyor << false;
    QTest::newRow("büyük harfli özet") << 4096 << 4096 << "BUYUK" << uyusmuyor << false;
    QTest::newRow("404") << -1 << 4096 << ""
                         << "İndirilemedi; tekrar deneyin." << false;
  }
  void indirme() {
    QFETCH(int, sunulan);
    QFETCH(int, boyut);
    QFETCH(QString, sha);
    QFETCH(QString, mesaj);
    QFETCH(bool, kismiKalir);
    const QByteArray dogru = paketIcerigi(boyut);
    // The file name comes from the row tag with spaces turned into dashes, for example
    // "bir-bayt-fazla.apk", so rows never share a file.
    const QString ad = QStringLiteral("%1.apk").arg(QTest::currentDataTag()).replace(' ', '-');
    // A negative sunulan points at a file that was never published, so nginx answers 404.
    const QString url = sunulan < 0
                            ? QStringLiteral("http://127.0.0.1:%1/yok.apk").arg(_nginx.port())
                            : yayinla(ad, paketIcerigi(sunulan));
    // The digest is always that of the expected content, so a served file of another size fails it
    // as well.
    if (sha.isEmpty()) sha = ozet(dogru);
    if (sha == QLatin1String("BUYUK")) sha = ozet(dogru).toUpper();
    auto k = kurulum();
    teklifEt(*k->g, bildiriMetni("2.0.0", 37, url, boyut, sha));

    bitir(k->g->_guncelle());
    QCOMPARE(k->g->tur(), Guncelleyici::Tur::Hata);
    QCOMPARE(k->g->metin(), mesaj);
    QCOMPARE(k->g->dugme(), QStringLiteral("Tekrar dene"));
    // The partial file is named build, dash, file name, then .part, for example
    // "37-bir-bayt-fazla.apk.part".
    QCOMPARE(
        QFileInfo::exists(k->klasor() + QStringLiteral("/37-") + QUrl(url).fileName() + ".part"),
        kismiKalir);
    // No failing download reaches the installer channel.
    QVERIFY(k->kanal->cagrilar.isEmpty());
  }

  // A good download ends with the package alone in the folder and the installer asked.
  void basariliIndirmeKlasordeTekDosyaBirakir() {
    const QByteArray icerik = paketIcerigi(300000);
    const QString url = yayinla(QStringLiteral("nirvel.apk"), icerik);
    auto k = kurulum();
    // Plants leftovers of every kind: an older package, a stale partial of this very build and a
    // nested folder. All of them must be gone afterwards.
    QVERIFY(QDir().mkpath(k->klasor() + "/eski/alt"));
    for (const QString ad : {"12-nirvel.apk", "37-nirvel.apk.part", "eski/alt/x"}) {
      QFile f(k->klasor() + '/' + ad);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("eski");
    }
    teklifEt(*k->g, bildiriMetni("2.0.0", 37, url, icerik.size(), ozet(icerik)));
    QCOMPARE(k->g->metin(), QStringLiteral("Yeni sürüm: 2.0.0"));
    QCOMPARE(k->g->dugme(), QStringLiteral("Güncelle"));

    bitir(k->g->_guncelle());
    const QString hedef = k->klasor() + QStringLiteral("/37-nirvel.apk");
    // Only the finished package remains, named build, dash, file name.
    QCOMPARE(k->dosyalar(), QStringList{"37-nirvel.apk"});
    QVERIFY(k->gecis.contains(Guncelleyici::Tur::Iniyor));
    QCOMPARE(k->gecis.last(), Guncelleyici::Tur::Hazir);
    // The installer is asked exactly once, with the package's full path.
    QCOMPARE(k->kanal->cagrilar, QStringList{"apkKur " + hedef});
    QCOMPARE(k->g->metin(), QStringLiteral("Sürüm 2.0.0 hazır."));
    QCOMPARE(k->g->dugme(), QStringLiteral("Kur"));
    QCOMPARE(std::get<GuncellemeHazir>(k->g->durum()).yol, hedef);
  }

  void varOlanDosyaYenidenKullanilir() {
    const QByteArray icerik = paketIcerigi(5000);
    const QString url = yayinla(QStringLiteral("hazir.apk"), icerik);
    auto k = kurulum();
    QVERIFY(QDir().mkpath(k->klasor()));
    QFile f(k->klasor() + QStringLiteral("/37-hazir.apk"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(icerik);
    f.close();
    teklifEt(*k->g, bildiriMetni("2.0.0", 37, url, icerik.size(), ozet(icerik)));

    bitir(k->g->_guncelle());
    // The states go Var from the offer, then Hazir twice and never Iniyor. The file already in
    // place is checked and reused, and nginx's access log shows no request for it.
    QCOMPARE(k->gecis, (QList<Guncelleyici::Tur>{Guncelleyici::Tur::Var, Guncelleyici::Tur::Hazir,
                                                 Guncelleyici::Tur::Hazir}));
    QVERIFY(_nginx.istekler().filter("hazir.apk").isEmpty());
    QCOMPARE(k->kanal->cagrilar.size(), 1);
  }

  // A body that stops arriving ends after the pause limit, measured on the test's clock.
  void duranIndirme() {
    DuranSunucu sunucu(100000);
    QVERIFY(sunucu.listen(QHostAddress::LocalHost));
    auto k = kurulum();
    teklifEt(*k->g,
             bildiriMetni("2.0.0", 37,
                          QStringLiteral("http://127.0.0.1:%1/nirvel.apk").arg(sunucu.serverPort()),
                          100000, QString(64, 'a')));
    auto gorev = k->g->_guncelle();
    // Waits on real time until half the body has arrived, so the stall starts from a known point.
    QTRY_VERIFY(k->g->ilerleme() >= 0.5);
    // The pause limit is counted on the fake clock: 1 ms short of it the manager is still
    // downloading, and the last millisecond ends the download.
    _zaman.ilerlet(Guncelleyici::kDuraklamaSiniri - 1ms);
    QCOMPARE(k->g->tur(), Guncelleyici::Tur::Iniyor);
    _zaman.ilerlet(1ms);
    // The task finishes only after the fake-clock timeout has fired.
    bitir(std::move(gorev));
    QCOMPARE(k->g->metin(), QStringLiteral("İndirilemedi; tekrar deneyin."));
  }

  // "izin": the hint with "Kur"; back in the app, the installer is asked again only once
  // installs are allowed.
  void izinVeDonus() {
    const QByteArray icerik = paketIcerigi(2000);
    const QString url = yayinla(QStringLiteral("izin.apk"), icerik);
    auto k = kurulum();
    // The first install answers "izin", which puts the manager into waiting for permission as the
    // checks below show; the second answers "acildi".
    k->kanal->kurSonuclari = {"izin", "acildi"};
    teklifEt(*k->g, bildiriMetni("2.0.0", 37, url, icerik.size(), ozet(icerik)));
    bitir(k->g->_guncelle());
    QVERIFY(std::get<GuncellemeHazir>(k->g->durum()).izinBekleniyor);
    QCOMPARE(k->g->metin(),
             QStringLiteral("Kurmak için açılan ayarda Nirvel Asistan'a izin verip geri dönün."));
    QCOMPARE(k->g->dugme(), QStringLiteral("Kur"));

    // Returning while permission is still missing asks only kurmaIzniVar and does not install.
    bitir(k->g->_dondu());
    QCOMPARE(k->kanal->cagrilar.size(), 2);  // apkKur, kurmaIzniVar (false)
    QVERIFY(std::get<GuncellemeHazir>(k->g->durum()).izinBekleniyor);

    k->kanal->izinVar = true;
    // With permission now given, the return asks kurmaIzniVar again and then apkKur with the same
    // path, making the four calls below.
    bitir(k->g->_dondu());
    const QString yol = k->klasor() + QStringLiteral("/37-izin.apk");
    QCOMPARE(k->kanal->cagrilar,
             (QStringList{"apkKur " + yol, "kurmaIzniVar ", "kurmaIzniVar ", "apkKur " + yol}));
    QVERIFY(!std::get<GuncellemeHazir>(k->g->durum()).izinBekleniyor);
    QCOMPARE(k->g->metin(), QStringLiteral("Sürüm 2.0.0 hazır."));

    bitir(k->g->_dondu());  // no longer waiting: nothing is asked
    QCOMPARE(k->kanal->cagrilar.size(), 4);
  }

  void kurulumEkraniAcilamaz() {
    const QByteArray icerik = paketIcerigi(2000);
    const QString url = yayinla(QStringLiteral("hata.apk"), icerik);
    auto k = kurulum();
    // A thrown channel error makes the install fail, and its message is appended to the text shown
    // to the user.
    k->kanal->kurHatasi = QStringLiteral("Paket yükleyici bulunamadı");
    teklifEt(*k->g, bildiriMetni("2.0.0", 37, url, icerik.size(), ozet(icerik)));
    bitir(k->g->_guncelle());
    QCOMPARE(k->g->tur(), Guncelleyici::Tur::Hata);
    QCOMPARE(k->g->metin(), QStringLiteral("Kurulum ekranı açılamadı: Paket yükleyici bulunamadı"));
    QCOMPARE(k->g->dugme(), QStringLiteral("Tekrar dene"));
  }
};

// No GUI application object is created; the manager and its downloads run without windows.
QTEST_GUILESS_MAIN(GuncelleyiciTesti)
#include "tst_guncelleyici.moc"
