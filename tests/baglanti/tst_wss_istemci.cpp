/*
 * Exercises WssIstemci against three kinds of peer. A shared Python WebSocket server is started
 * once for the test case, a Qt server (TestWssSunucusu) covers refusals and interoperability, and
 * BozukSunucu sends bytes a correct server never would. Every client made by yeni is built on one
 * SahteZaman, so keep-alive and connect limits are driven by ilerlet instead of real waiting.
 * Failures arrive through hataOldu as a WssHatasi, whose tur and HTTP status the tests compare;
 * messages arrive through metinGeldi and ikiliGeldi.
 */
#include <baglanti/wss_istemci.h>
#include <destek/sahte_zaman.h>
#include <destek/test_sertifikalari.h>
#include <destek/python_wss_sunucusu.h>
#include <destek/test_wss_sunucusu.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

// Lets WssHataTuru be a data column in tlsHatalari_data and be compared with QTEST.
Q_DECLARE_METATYPE(WssHataTuru)

namespace {

// A hand-rolled peer for what well-behaved servers never send: it answers the upgrade request
// with `yanit` ("%ACCEPT%" replaced by the correct key answer), then sends `sonra`.
class BozukSunucu : public QObject {
 public:
  // Listening on port 0 takes any free local port, which url() reports. With cevapVer false the
  // peer accepts TCP and then never answers, which stalls a handshake.
  BozukSunucu(QByteArray yanit, QByteArray sonra, bool cevapVer = true)
      : _yanit(std::move(yanit)), _sonra(std::move(sonra)) {
    _sunucu.listen(QHostAddress::LocalHost, 0);
    connect(&_sunucu, &QTcpServer::newConnection, this, [this, cevapVer] {
      // nextPendingConnection makes the socket a child of the server, so it lives as long as
      // BozukSunucu.
      QTcpSocket* s = _sunucu.nextPendingConnection();
      if (!cevapVer) return;
      connect(s, &QIODevice::readyRead, this, [this, s] {
        _istek += s->readAll();
        // Data is gathered until the blank line that ends the HTTP headers, and the answer is
        // written at most once per server.
        if (!_istek.contains("\r\n\r\n") || _cevaplandi) return;
        _cevaplandi = true;
        QByteArray anahtar;
        // The header name is matched lowercased; mid(18) skips the 18 characters of
        // "sec-websocket-key:", and trimmed() drops the space and the trailing \r.
        for (const QByteArray& satir : _istek.split('\n'))
          if (satir.toLower().startsWith("sec-websocket-key:")) anahtar = satir.mid(18).trimmed();
        // The accept value is the key plus the fixed WebSocket GUID, SHA-1 hashed and base64
        // encoded, as the handshake requires.
        const QByteArray kabul =
            QCryptographicHash::hash(anahtar + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                     QCryptographicHash::Sha1)
                .toBase64();
        // The placeholder is replaced in a copy, so _yanit stays a template; _sonra goes out in
        // the same write, right behind the response.
        s->write(QByteArray(_yanit).replace("%ACCEPT%", kabul) + _sonra);
      });
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(_sunucu.serverPort())); }

 private:
  QTcpServer _sunucu;
  QByteArray _yanit, _sonra, _istek;
  bool _cevaplandi = false;
};

const QByteArray k101 =
    "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Accept: %ACCEPT%\r\n\r\n";

QSslConfiguration kimlikli(const QString& ad = "istemci") {
  QSslConfiguration c = varsayilanTlsYapilandirmasi();
  const auto& s = TestSertifikalari::hepsi();
  istemciKimligiEkle(c, s.oku(ad + ".crt"), s.oku(ad + ".key"));
  return c;
}

}  // namespace

class WssIstemciTesti : public QObject {
  Q_OBJECT

  std::unique_ptr<PythonSunucusu> _py;
  // One fake clock for every client a test makes; the keep-alive and connect limits below move
  // only when ilerlet is called.
  SahteZaman _zaman;

  std::unique_ptr<WssIstemci> yeni() { return std::make_unique<WssIstemci>(_zaman); }

  // Opens a client to the shared Python peer and waits until it is open.
  std::unique_ptr<WssIstemci> acik() {
    auto w = yeni();
    QSignalSpy acildi(w.get(), &WssIstemci::acildi);
    w->ac(_py->url(), kimlikli());
    // On timeout it only warns and still returns the client, leaving the failure to the caller's
    // checks.
    if (!acildi.wait(5000)) qWarning("açılmadı");
    return w;
  }

  // Returns the payload of the first hataOldu within 5 s, or a placeholder error with status -1
  // when none came.
  static WssHatasi hataBekle(WssIstemci* w) {
    QSignalSpy hata(w, &WssIstemci::hataOldu);
    if (!hata.wait(5000)) return WssHatasi{WssHataTuru::Diger, "HATA YOK", -1};
    return hata.first().first().value<WssHatasi>();
  }

 private slots:
  void initTestCase() {
    qRegisterMetaType<WssHatasi>();
    // Set before the Python peer and any client are created, pointing at the test CA bundle.
    qputenv("SSL_CERT_FILE", TestSertifikalari::hepsi().caDosyasi().toLocal8Bit());
    _py = std::make_unique<PythonSunucusu>();
  }
  void cleanupTestCase() { _py.reset(); }

  // Round trips through a peer that rejects unmasked client frames: every length encoding in
  // both directions, text and binary; frames written before the upgrade go out in order.
  void yanki_data() {
    QTest::addColumn<bool>("ikili");
    QTest::addColumn<int>("boyut");
    // The sizes straddle the frame length encodings. Up to 125 fits the 7-bit field, 126 to 65535
    // need the 16-bit extension, and 65536 and 3 MiB need the 64-bit one.
    for (int n : {0, 125, 126, 65535, 65536, 3 * 1024 * 1024}) {
      QTest::addRow("metin %d", n) << false << n;
      QTest::addRow("ikili %d", n) << true << n;
    }
  }
  void yanki() {
    QFETCH(bool, ikili);
    QFETCH(int, boyut);
    auto w = yeni();
    QSignalSpy metin(w.get(), &WssIstemci::metinGeldi);
    QSignalSpy veri(w.get(), &WssIstemci::ikiliGeldi);
    // Nothing waits for acildi, so both frames are written while the upgrade may still be under
    // way, and they must arrive in sending order.
    w->ac(_py->url(), kimlikli());
    QByteArray yuk(boyut, Qt::Uninitialized);
    for (int i = 0; i < boyut; ++i) yuk[i] = char('a' + i % 26);
    // "ğ" is two bytes in UTF-8, so for sizes of 2 or more it replaces the first two letters and
    // the length stays boyut. The text then carries a multibyte character.
    yuk.replace(0, qMin(boyut, 2), "ğ");
    if (ikili) {
      QVERIFY(w->ikiliGonder(yuk));
      QVERIFY(w->ikiliGonder("ikinci"));
      QTRY_COMPARE_WITH_TIMEOUT(veri.size(), 2, 5000);
      QCOMPARE(veri[0][0].toByteArray(), yuk);
      QCOMPARE(veri[1][0].toByteArray(), QByteArray("ikinci"));
    } else {
      const QString m = QString::fromUtf8(yuk);
      QVERIFY(w->metinGonder(m));
      QVERIFY(w->metinGonder("ikinci"));
      QTRY_COMPARE_WITH_TIMEOUT(metin.size(), 2, 5000);
      QCOMPARE(metin[0][0].toString(), m);
      QCOMPARE(metin[1][0].toString(), QString("ikinci"));
    }
  }

  void sunucudanGelenler() {
    auto w = acik();
    QSignalSpy metin(w.get(), &WssIstemci::metinGeldi);
    QSignalSpy veri(w.get(), &WssIstemci::ikiliGeldi);
    // These are commands to the Python peer. The checks expect "parçalı mesaj" back for "parcali",
    // a 200000-character text for "buyuk:200000", and a 70000-byte binary message for
    // "ikili-buyuk:70000".
    w->metinGonder("parcali");
    w->metinGonder("buyuk:200000");
    w->metinGonder("ikili-buyuk:70000");
    QTRY_COMPARE_WITH_TIMEOUT(metin.size(), 2, 5000);
    QCOMPARE(metin[0][0].toString(), QString("parçalı mesaj"));
    QCOMPARE(metin[1][0].toString().size(), 200000);
    QVERIFY(metin[1][0].toString().startsWith("0123456789abcdef0123"));
    QTRY_COMPARE(veri.size(), 1);
    QCOMPARE(veri[0][0].toByteArray().size(), 70000);
  }

  void pingPong() {
    auto w = acik();
    QSignalSpy metin(w.get(), &WssIstemci::metinGeldi);
    QSignalSpy pong(w.get(), &WssIstemci::pongGeldi);
    w->metinGonder("ping");  // the server pings us, then reports our pong
    QTRY_COMPARE(metin.size(), 1);
    QCOMPARE(metin[0][0].toString(), QString("pong-geldi"));
    QVERIFY(w->pingGonder("merhaba"));
    QTRY_COMPARE(pong.size(), 1);
    QCOMPARE(pong[0][0].toByteArray(), QByteArray("merhaba"));

    // Keep-alive: pings every 15 s keep an answering peer open.
    QSignalSpy hata(w.get(), &WssIstemci::hataOldu);
    // Each 15 s step brings one keep-alive ping; each answered pong adds to the one from
    // "merhaba", so the count goes 2, 3, 4.
    for (int i = 0; i < 3; ++i) {
      _zaman.ilerlet(15s);
      QTRY_COMPARE(pong.size(), 2 + i);
    }
    QCOMPARE(hata.size(), 0);
    QCOMPARE(w->durum(), WssIstemci::Durum::Acik);
  }

  // The peer completes the upgrade and then stays silent, so no pong ever returns.
  void yanitsizPingBaglantiyiBitirir() {
    BozukSunucu sessiz(k101, {});
    auto w = yeni();
    QSignalSpy acildi(w.get(), &WssIstemci::acildi);
    QSignalSpy hata(w.get(), &WssIstemci::hataOldu);
    w->ac(sessiz.url());
    QVERIFY(acildi.wait(5000));
    _zaman.ilerlet(15s);  // first ping goes out
    // A short real wait lets the first ping be written before the clock moves on.
    QTest::qWait(20);
    QCOMPARE(hata.size(), 0);
    _zaman.ilerlet(14999ms);
    QCOMPARE(hata.size(), 0);
    // At 30 s of fake time the second ping falls due while the first is unanswered, and the
    // connection ends with tur Diger.
    _zaman.ilerlet(1ms);  // next ping due, the first still unanswered
    QCOMPARE(hata.size(), 1);
    QCOMPARE(hata[0][0].value<WssHatasi>().tur, WssHataTuru::Diger);
  }

  void baglanmaSuresi_data() {
    QTest::addColumn<bool>("guvenli");
    QTest::newRow("TCP sonrası sessiz") << false;
    QTest::newRow("TLS el sıkışması bitmiyor") << true;
  }
  // The peer accepts TCP but never answers, so over ws the upgrade never finishes and over wss the
  // TLS handshake never does. The connection limit is 15 s of fake time.
  void baglanmaSuresi() {
    QFETCH(bool, guvenli);
    BozukSunucu sessiz({}, {}, false);
    QUrl url = sessiz.url();
    if (guvenli) url.setScheme("wss");
    auto w = yeni();
    QSignalSpy hata(w.get(), &WssIstemci::hataOldu);
    // Sending before ac is accepted and queued; once the connect limit fails the client, sends are
    // refused.
    QVERIFY(w->metinGonder("kuyrukta"));
    w->ac(url);
    // Real time for the TCP connect to happen before the fake clock is moved.
    QTest::qWait(50);
    _zaman.ilerlet(14999ms);
    QCOMPARE(hata.size(), 0);
    _zaman.ilerlet(1ms);
    QCOMPARE(hata.size(), 1);
    QCOMPARE(hata[0][0].value<WssHatasi>().tur, WssHataTuru::Diger);
    QVERIFY(!w->metinGonder("sonra"));
  }

  void kapanis_data() {
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("neden");
    QTest::newRow("normal, Türkçe neden") << 1000 << QString("Sunucu bakımda, görüşürüz");
    QTest::newRow("uygulama kodu") << 4001 << QString("başka cihaz bağlandı");
    QTest::newRow("nedensiz") << 1001 << QString();
  }
  void kapanis() {
    QFETCH(int, kod);
    QFETCH(QString, neden);
    auto w = acik();
    QSignalSpy kapandi(w.get(), &WssIstemci::kapandi);
    QSignalSpy son(w.get(), &WssIstemci::sonlandi);
    // "kapat:code:reason" asks the Python peer to close with that code and reason; kapandi carries
    // both, and sonlandi follows exactly once.
    w->metinGonder(QStringLiteral("kapat:%1:%2").arg(kod).arg(neden));
    QVERIFY(kapandi.wait(5000));
    QCOMPARE(kapandi[0][0].value<quint16>(), quint16(kod));
    QCOMPARE(kapandi[0][1].toString(), neden);
    QCOMPARE(son.size(), 1);
  }

  void istemciKapatir() {
    auto w = acik();
    QSignalSpy kapandi(w.get(), &WssIstemci::kapandi);
    w->kapat(1000, "hoşça kal");
    // After kapat the client refuses new messages while it waits for the peer's close frame.
    QVERIFY(!w->metinGonder("geç"));
    QVERIFY(kapandi.wait(5000));  // the peer answered our close frame
    QCOMPARE(kapandi[0][0].value<quint16>(), quint16(1000));
  }

  void kopanBaglanti() {
    auto w = acik();
    // After the kop command the client must report an error of tur Diger.
    w->metinGonder("kop");
    QCOMPARE(hataBekle(w.get()).tur, WssHataTuru::Diger);
  }

  void bozukUtf8VeBoyutSiniri_data() {
    QTest::addColumn<QString>("komut");
    QTest::newRow("geçersiz UTF-8") << QString("bozuk-utf8");
    QTest::newRow("sınırı aşan mesaj") << QString("buyuk:5000");
  }
  void bozukUtf8VeBoyutSiniri() {
    QFETCH(QString, komut);
    auto w = acik();
    // With a 4096-byte limit, both a 5000-byte message and invalid UTF-8 text must end in an error
    // without any metinGeldi.
    w->azamiMesajBoyutuAyarla(4096);
    QSignalSpy metin(w.get(), &WssIstemci::metinGeldi);
    w->metinGonder(komut);
    QCOMPARE(hataBekle(w.get()).tur, WssHataTuru::Diger);
    QCOMPARE(metin.size(), 0);
  }

  // Each row either breaks the handshake (wrong accept value, no Upgrade header, not HTTP at all)
  // or, after a valid 101, sends one frame of the kind named by the row.
  void bozukSunucu_data() {
    QTest::addColumn<QByteArray>("yanit");
    QTest::addColumn<QByteArray>("sonra");
    QTest::newRow("yanlış Accept")
        << QByteArray(k101).replace("%ACCEPT%", "yanlis") << QByteArray();
    QTest::newRow("Upgrade başlığı yok")
        << QByteArray("HTTP/1.1 101 OK\r\nSec-WebSocket-Accept: %ACCEPT%\r\n\r\n") << QByteArray();
    QTest::newRow("HTTP değil") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << QByteArray();
    QTest::newRow("maskeli çerçeve") << k101
                                     << QByteArray(
                                            "\x81\x82\x01\x02\x03\x04"
                                            "ab",
                                            8);
    QTest::newRow("RSV biti") << k101
                              << QByteArray(
                                     "\xC1\x01"
                                     "a",
                                     3);
    QTest::newRow("bilinmeyen opkod") << k101
                                      << QByteArray(
                                             "\x83\x01"
                                             "a",
                                             3);
    QTest::newRow("bölünmüş ping") << k101 << QByteArray("\x09\x00", 2);
    QTest::newRow("başsız devam") << k101
                                  << QByteArray(
                                         "\x80\x01"
                                         "a",
                                         3);
    QTest::newRow("1 baytlık kapanış") << k101 << QByteArray("\x88\x01\x03", 3);
  }
  void bozukSunucu() {
    QFETCH(QByteArray, yanit);
    QFETCH(QByteArray, sonra);
    BozukSunucu b(yanit, sonra);
    auto w = yeni();
    QSignalSpy metin(w.get(), &WssIstemci::metinGeldi);
    w->ac(b.url());
    // Every row must end in tur Diger with no text delivered.
    const WssHatasi h = hataBekle(w.get());
    QCOMPARE(h.tur, WssHataTuru::Diger);
    QCOMPARE(metin.size(), 0);
  }

  // Dialling 127.0.0.1 while the URL names localhost: SNI, certificate check and Host header
  // follow the URL; the port in Host is the URL's, omitted when it is the default.
  void ipIleArama_data() {
    QTest::addColumn<int>("urlPortu");
    QTest::addColumn<QString>("host");
    QTest::newRow("varsayılan port") << 443 << QString("localhost");
    QTest::newRow("başka port") << 9 << QString("localhost:9");
  }
  void ipIleArama() {
    QFETCH(int, urlPortu);
    QFETCH(QString, host);
    auto w = yeni();
    QSignalSpy metin(w.get(), &WssIstemci::metinGeldi);
    w->ac(QUrl(QStringLiteral("wss://localhost:%1/ws").arg(urlPortu)), kimlikli(),
          UcAdresi{"127.0.0.1", _py->port});
    // The peer answers "sni" with the server name it saw and "baslik:Host" with its Host header.
    w->metinGonder("sni");
    w->metinGonder("baslik:Host");
    QTRY_COMPARE_WITH_TIMEOUT(metin.size(), 2, 5000);
    QCOMPARE(metin[0][0].toString(), QString("localhost"));
    QCOMPARE(metin[1][0].toString(), host);
  }

  // Refusals come from a proxy-style peer (Qt's QWebSocketServer behind QSslServer) that answers
  // a missing or foreign client certificate with 400: told apart from transport failures.
  void yukseltmeReddi_data() {
    QTest::addColumn<int>("reddet");
    QTest::addColumn<QString>("kimlik");
    QTest::addColumn<int>("durum");
    QTest::newRow("sertifikasız") << 0 << QString() << 400;
    QTest::newRow("yabancı sertifika") << 0 << QString("yabanci_istemci") << 400;
    QTest::newRow("yönlendirme") << 302 << QString("istemci") << 302;
    QTest::newRow("hizmet yok") << 503 << QString("istemci") << 503;
  }
  void yukseltmeReddi() {
    QFETCH(int, reddet);
    QFETCH(QString, kimlik);
    QFETCH(int, durum);
    TestWssSunucusu qt;
    // 0 leaves the refusal to the server's certificate check (400); any other value is the status
    // the server answers with.
    qt.reddet = reddet;
    auto w = yeni();
    w->ac(QUrl(qt.adres()), kimlik.isEmpty() ? varsayilanTlsYapilandirmasi() : kimlikli(kimlik));
    const WssHatasi h = hataBekle(w.get());
    QCOMPARE(h.tur, WssHataTuru::YukseltmeReddedildi);
    QCOMPARE(h.httpDurumu, durum);
    QCOMPARE(w->httpDurumu(), durum);
    // The refusal response is kept, so its status and headers can still be read from the client
    // afterwards.
    QCOMPARE(w->httpBasligi("Content-Length"), QByteArray("0"));
  }

  void qtSunucusunaBaglanir() {
    TestWssSunucusu qt;
    auto w = yeni();
    QSignalSpy acildi(w.get(), &WssIstemci::acildi);
    w->ac(QUrl(qt.adres()), kimlikli());
    QVERIFY(acildi.wait(5000));
    w->metinGonder("qt'ye merhaba");
    QTRY_COMPARE(qt.alinanlar, QStringList{"qt'ye merhaba"});
  }

  void tlsHatalari_data() {
    QTest::addColumn<QString>("sunucuSertifikasi");
    QTest::addColumn<QString>("istemciKimligi");
    QTest::addColumn<WssHataTuru>("tur");
    QTest::newRow("sunucu adı uyuşmuyor")
        << QString("yanlis_ad") << QString("istemci") << WssHataTuru::Tls;
    QTest::newRow("güvenilmeyen CA")
        << QString("yabanci_sunucu") << QString("istemci") << WssHataTuru::Tls;
    // With no client certificate the handshake fails as plain Tls, not as a refusal.
    QTest::newRow("istemci sertifikası yok") << QString("sunucu") << QString() << WssHataTuru::Tls;
    // The server's alert after it saw our certificate: this device is refused.
    QTest::newRow("yabancı istemci sertifikası")
        << QString("sunucu") << QString("yabanci_istemci") << WssHataTuru::SertifikaReddedildi;
  }
  void tlsHatalari() {
    QFETCH(QString, sunucuSertifikasi);
    QFETCH(QString, istemciKimligi);
    // A refusal is told by the alert, which the websockets peer never puts on the wire.
    const bool ret = QTest::currentDataTag() == QByteArray("yabancı istemci sertifikası");
    PythonSunucusu py(sunucuSertifikasi, true,
                      ret ? PythonSunucusu::Tur::YalnizElSikisma : PythonSunucusu::Tur::WebSocket);
    auto w = yeni();
    QSignalSpy metin(w.get(), &WssIstemci::metinGeldi);
    w->ac(py.url(),
          istemciKimligi.isEmpty() ? varsayilanTlsYapilandirmasi() : kimlikli(istemciKimligi));
    // Queued before opening; the check below requires that nothing comes back.
    w->metinGonder("sni");
    const WssHatasi h = hataBekle(w.get());
    QTEST(h.tur, "tur");
    QCOMPARE(metin.size(), 0);
  }

  void tcpBaglantisiKurulamadi() {
    QTcpServer bos;
    // A port is taken and released at once, so nothing listens there when the client dials it.
    bos.listen(QHostAddress::LocalHost, 0);
    const quint16 port = bos.serverPort();
    bos.close();
    auto w = yeni();
    w->ac(QUrl(QStringLiteral("wss://localhost:%1/ws").arg(port)), kimlikli(),
          UcAdresi{"127.0.0.1", std::nullopt});
    QCOMPARE(hataBekle(w.get()).tur, WssHataTuru::BaglantiKurulamadi);
  }

  void gecersizAdres_data() {
    QTest::addColumn<QString>("adres");
    QTest::newRow("şema") << QString("https://localhost/ws");
    QTest::newRow("boş") << QString();
  }
  void gecersizAdres() {
    QFETCH(QString, adres);
    auto w = yeni();
    QSignalSpy hata(w.get(), &WssIstemci::hataOldu);
    // Neither a non-ws scheme nor an empty URL may open, and the error still comes through the
    // signal.
    w->ac(QUrl(adres));
    QCOMPARE(hata.size(), 0);  // reported later, never inside ac()
    QCOMPARE(hataBekle(w.get()).tur, WssHataTuru::Diger);
  }

  void bozukKimlikReddedilir() {
    QSslConfiguration c = varsayilanTlsYapilandirmasi();
    // A certificate that does not parse and a key that does not parse each throw WssKimlikHatasi.
    QVERIFY_THROWS_EXCEPTION(WssKimlikHatasi, istemciKimligiEkle(c, "sertifika değil", "x"));
    const auto& s = TestSertifikalari::hepsi();
    QVERIFY_THROWS_EXCEPTION(WssKimlikHatasi,
                             istemciKimligiEkle(c, s.oku("istemci.crt"), "anahtar değil"));
    // A fresh default configuration is still built after the failed calls.
    QVERIFY(!varsayilanTlsYapilandirmasi().isNull());
  }
};

QTEST_GUILESS_MAIN(WssIstemciTesti)
#include "tst_wss_istemci.moc"
