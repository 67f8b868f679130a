/*
 * Tests the WssSunucu client through its Sunucu interface against local test servers, a Python TLS
 * server and a fake clock. init builds a fresh clock, client, event recorder and test server for
 * each test, and cleanup destroys them. Kayit turns every signal into one text line, so a test can
 * compare whole event sequences. SahteZaman exposes the pending reconnect delay through
 * siradakiSure and fires it with ilerlet, so back-off is checked without real waiting. The helpers
 * basla, karsilan and durumBekle start the client, complete the hello/welcome exchange and wait
 * for a settled status.
 */
#include <baglanti/wss_sunucu.h>
#include <cekirdek/surum_bilgisi.h>
#include <destek/gorev.h>
#include <destek/python_wss_sunucusu.h>
#include <destek/sahte_zaman.h>
#include <destek/test_sertifikalari.h>
#include <destek/test_wss_sunucusu.h>
#include <main.h>

#include <QJsonArray>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Status texts the client shows; the tests compare them character for character, including the
// ellipsis and the curly quotes.
const QString kBaglaniyor = "Bağlanıyor…";
const QString kUlasilamadi = "Sunucuya ulaşılamadı. Adres doğru mu, sunucu açık mı?";
const QString kEslesmemis =
    "Bu bilgisayar henüz eşleştirilmemiş. Üstteki “Yeniden eşleştir” ile eşleştirin.";
const QString kSertifikaReddi =
    "Sunucu bu bilgisayarın sertifikasını kabul etmedi. Üstteki “Yeniden eşleştir” ile bu "
    "bilgisayarı yeniden eşleştirin.";

// The listener binds an ephemeral localhost port and is destroyed on return, so the returned port
// has nothing listening while the test uses it.
quint16 kapaliPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

QString adresi(quint16 port) { return QStringLiteral("wss://localhost:%1/ws").arg(port); }

// Every event of a Sunucu as one line, in delivery order.
class Kayit : public QObject {
 public:
  // Each lambda uses this as its context object, so the connections end when the recorder is
  // destroyed; bitti's bool prints as 0 or 1, an absent confirm prints an empty action and an
  // absent update offer prints "-".
  explicit Kayit(Sunucu* s) {
    connect(s, &Sunucu::durum, this, [this](const QString& m) { olaylar << "durum:" + m; });
    connect(s, &Sunucu::parca, this,
            [this](const Parca& p) { olaylar << "parca:" + p.istekId + ":" + p.metin; });
    connect(s, &Sunucu::bitti, this, [this](const Bitis& b) {
      olaylar << QStringLiteral("bitti:%1:%2:%3").arg(b.istekId, b.metin).arg(b.iptal);
    });
    connect(s, &Sunucu::hata, this, [this](const QString& m) { olaylar << "hata:" + m; });
    connect(s, &Sunucu::baglandi, this, [this] { olaylar << "baglandi"; });
    connect(s, &Sunucu::koptu, this, [this] { olaylar << "koptu"; });
    connect(s, &Sunucu::pcDegisti, this, [this] { olaylar << "pcDegisti"; });
    connect(s, &Sunucu::gucDegisti, this, [this](const GucDurumu& g) {
      olaylar << "guc:" + g.state + ":" + g.confirm.value_or(GucOnayi{}).action;
    });
    connect(s, &Sunucu::guncellemeBildirisi, this, [this](const std::optional<QString>& m) {
      olaylar << "guncelleme:" + m.value_or("-");
    });
  }
  // Returns the lines recorded so far and empties the list, so the next comparison sees only new
  // events.
  QStringList al() { return std::exchange(olaylar, {}); }
  QStringList olaylar;
};

}  // namespace

class SunucuTesti : public QObject {
  Q_OBJECT

  std::unique_ptr<SahteZaman> _zaman;
  // Built on *_zaman, so the clock must outlive the client; cleanup therefore resets _zaman last.
  std::unique_ptr<Sunucu> _s;
  std::unique_ptr<Kayit> _k;
  std::unique_ptr<TestWssSunucusu> _t;
  SertifikaCifti _kimlik;

  // Token, client name and device id are fixed; kimlikli chooses between the client certificate
  // pair loaded in initTestCase and no certificate.
  void basla(const QString& adres, bool kimlikli = true,
             std::optional<QString> yerelUc = std::nullopt) {
    _s->basla(adres, "anahtar-1", "Test Masaüstü", "a1b2c3d4e5f6",
              kimlikli ? std::optional(_kimlik) : std::nullopt, yerelUc);
  }

  // Started against the test server, hello received, welcome sent and handled.
  bool karsilan(const QJsonObject& karsilama = {{"type", "welcome"}}) {
    // The first frame the server receives is the hello, so a non-empty alinanlar means the client
    // is waiting for the welcome.
    basla(_t->adres());
    if (!QTest::qWaitFor([&] { return !_t->alinanlar.isEmpty(); }, 5000)) return false;
    _t->gonder(karsilama);
    // The update-offer event is the last one a welcome produces (see karsilamaVeKopma), so it
    // marks the welcome as fully handled; false means either wait timed out after 5 s.
    return QTest::qWaitFor([&] { return !_k->olaylar.filter("guncelleme:").isEmpty(); }, 5000);
  }

  // Waits for the next status text, returns it.
  QString durumBekle() {
    (void)QTest::qWaitFor(
        [&] {
          _zaman->ilerlet(0ms);  // an immediate retry after a local-endpoint attempt
          // The connecting text is skipped, so the wait ends only on an outcome such as a refusal
          // or a drop.
          for (const QString& o : _k->olaylar)
            if (o.startsWith("durum:") && o != "durum:" + kBaglaniyor) return true;
          return false;
        },
        5000);
    // Takes the newest status line; when no status arrived, the index is -1 and value() returns an
    // empty string, which fails the caller's comparison instead of crashing.
    return _k->olaylar.filter("durum:").value(_k->olaylar.filter("durum:").size() - 1);
  }

 private slots:
  void initTestCase() {
    // Points the TLS stack at the test CA before any connection, so the test servers' certificates
    // verify.
    qputenv("SSL_CERT_FILE", TestSertifikalari::hepsi().caDosyasi().toLocal8Bit());
    _kimlik = TestSertifikalari::hepsi().cift("istemci");
  }
  void init() {
    _zaman = std::make_unique<SahteZaman>();
    _s = std::make_unique<WssSunucu>(*_zaman);
    _k = std::make_unique<Kayit>(_s.get());
    _t = std::make_unique<TestWssSunucusu>();
  }
  // The client is closed before anything it signals to or reads time from is destroyed.
  void cleanup() {
    _s->kapat();
    _s.reset();
    _k.reset();
    _t.reset();
    _zaman.reset();
  }

  void ulasilamayanSunucuGeriCekilme() {
    basla(adresi(kapaliPort()));
    QTRY_COMPARE(_k->olaylar, (QStringList{"durum:" + kBaglaniyor, "durum:" + kUlasilamadi}));
    _k->al();
    // Retry delays grow 1, 2, 4 s and then stay at 5 s; one millisecond short of each delay
    // nothing happens, and the last millisecond starts the next attempt.
    for (int saniye : {1, 2, 4, 5, 5, 5}) {
      QCOMPARE(_zaman->siradakiSure(), std::optional(std::chrono::milliseconds(saniye * 1000)));
      _zaman->ilerlet(std::chrono::milliseconds(saniye * 1000 - 1));
      QCOMPARE(_k->al(), QStringList{});
      _zaman->ilerlet(1ms);
      QTRY_COMPARE(_k->olaylar, (QStringList{"durum:" + kBaglaniyor, "durum:" + kUlasilamadi}));
      _k->al();
    }
  }

  // hello first, with our identity; the welcome gives status, events, a status power request
  // and the update offer; a later drop: koptu before the server's reason, then 1 s back-off.
  void karsilamaVeKopma_data() {
    QTest::addColumn<QString>("neden");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("sunucunun nedeni")
        << QString("Sunucu yeniden başlıyor") << QString("Sunucu yeniden başlıyor");
    QTest::newRow("nedensiz") << QString() << QString("Bağlantı kapandı.");
  }
  void karsilamaVeKopma() {
    QFETCH(QString, neden);
    QFETCH(QString, beklenen);
    // Two failed attempts first, so that the counter has something to reset.
    _t->reddet = 503;
    basla(_t->adres());
    QTRY_COMPARE(_k->olaylar.size(), 2);
    _zaman->ilerlet(1s);
    QTRY_COMPARE(_k->olaylar.size(), 4);
    // A refused upgrade reports "Bağlantı koptu.", unlike the unreachable-port text.
    QCOMPARE(_k->al().last(), QString("durum:Bağlantı koptu."));
    // After two failed attempts the back-off has reached 2 s.
    QCOMPARE(_zaman->siradakiSure(), std::optional(2000ms));
    _t->reddet = 0;
    _zaman->ilerlet(2s);
    QTRY_COMPARE(_t->alinanlar.size(), 1);
    const QJsonObject hello = _t->alinanNesneler().first();
    // The hello carries token, name, version and device id exactly as passed to basla, with agent
    // false and deviceType "telefon".
    QCOMPARE(hello, (QJsonObject{{"type", "hello"},
                                 {"token", "anahtar-1"},
                                 {"clientName", "Test Masaüstü"},
                                 {"version", istemciSurumu()},
                                 {"agent", false},
                                 {"deviceId", "a1b2c3d4e5f6"},
                                 {"deviceType", "telefon"}}));
    // No welcome has arrived yet, so there is nothing to return.
    QCOMPARE(_s->karsilama(), std::nullopt);
    _t->gonder({{"type", "welcome"}, {"pcName", "Ofis"}, {"update", "{\"v\":2}"}});
    QTRY_COMPARE(_k->olaylar.size(), 5);
    QCOMPARE(_k->al(), (QStringList{"durum:" + kBaglaniyor, "durum:Bağlı", "baglandi", "pcDegisti",
                                    "guncelleme:{\"v\":2}"}));
    // After the welcome the client asks for the power state on its own, as a power-request with
    // action status and confirmed false.
    QTRY_COMPARE(_t->alinanTurler(), (QStringList{"hello", "power-request"}));
    const QJsonObject durumIstegi = _t->alinanNesneler().last();
    QCOMPARE(durumIstegi.value("action").toString(), QString("status"));
    QCOMPARE(durumIstegi.value("confirmed").toBool(true), false);
    QCOMPARE(_s->pcAdi(), QString("Ofis"));
    QVERIFY(_s->pcBagli());

    _t->kapat(QWebSocketProtocol::CloseCodeGoingAway, neden);
    QTRY_COMPARE(_k->olaylar.size(), 2);
    // koptu comes before the status text; without a server reason the fixed "Bağlantı kapandı."
    // text is shown.
    QCOMPARE(_k->al(), (QStringList{"koptu", "durum:" + beklenen}));
    QCOMPARE(_s->karsilama(), std::nullopt);
    QVERIFY(!_s->pcBagli());
    // The welcome reset the failure counter, so the delay is 1 s again even though two attempts
    // had failed before.
    QCOMPARE(_zaman->siradakiSure(), std::optional(1000ms));
  }

  void yerelUcSonraDogrudan() {
    TestWssSunucusu yerel;
    yerel.reddet = 503;
    _t->reddet = 503;
    basla(_t->adres(), true, QStringLiteral("127.0.0.1:%1").arg(yerel.port()));
    // A 0 ms delay means the direct URL is tried immediately after the failed local endpoint,
    // within the same attempt round.
    QTRY_COMPARE(_zaman->siradakiSure(), std::optional(0ms));
    QCOMPARE(yerel.denemeSayisi(), 1);
    QCOMPARE(_k->al(), QStringList{"durum:" + kBaglaniyor});  // no status text in between
    _zaman->ilerlet(0ms);
    QTRY_COMPARE(_k->olaylar.size(), 2);
    QCOMPARE(_k->al(), (QStringList{"durum:" + kBaglaniyor, "durum:Bağlantı koptu."}));
    // The direct URL was tried only after the 0 ms timer fired.
    QCOMPARE(_t->denemeSayisi(), 1);
    // One full round, local then direct, counts as one failure, hence 1 s.
    QCOMPARE(_zaman->siradakiSure(), std::optional(1000ms));
    _zaman->ilerlet(1s);
    QTRY_COMPARE(yerel.denemeSayisi(), 2);  // back to the local endpoint

    // After a welcome through the local endpoint, the route is kept for the next attempt.
    yerel.reddet = 0;
    QTRY_COMPARE(_zaman->siradakiSure(), std::optional(0ms));
    _zaman->ilerlet(0ms);
    QTRY_COMPARE(_t->denemeSayisi(), 2);
    // After the second failed round the delay is 2 s; the local endpoint then accepts as its third
    // attempt.
    QTRY_COMPARE(_zaman->siradakiSure(), std::optional(2000ms));
    _zaman->ilerlet(2s);
    QTRY_COMPARE(yerel.alinanlar.size(), 1);
    yerel.gonder({{"type", "welcome"}});
    QTRY_VERIFY(_s->karsilama().has_value());
    yerel.kapat();
    QTRY_VERIFY(!_s->karsilama().has_value());
    _zaman->ilerlet(1s);
    // The local endpoint reaches its fourth attempt while the direct count stays at 2, so after
    // the welcome the direct URL is not tried.
    QTRY_COMPARE(yerel.denemeSayisi(), 4);
    QCOMPARE(_t->denemeSayisi(), 2);
  }

  // deneme is the total number of upgrade attempts expected across both servers before the client
  // stops.
  void yukseltmeReddi_data() {
    QTest::addColumn<bool>("kimlikli");
    QTest::addColumn<bool>("yerelUcVar");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<int>("deneme");
    QTest::newRow("sertifikalı") << true << false << kSertifikaReddi << 1;
    QTest::newRow("sertifikalı, yerel uç") << true << true << kSertifikaReddi << 2;
    QTest::newRow("sertifikasız") << false << false << kEslesmemis << 1;
    // Without a certificate the local endpoint is ignored, so only the direct server sees an
    // attempt.
    QTest::newRow("sertifikasız, yerel uç yok sayılır") << false << true << kEslesmemis << 1;
  }
  void yukseltmeReddi() {
    QFETCH(bool, kimlikli);
    QFETCH(bool, yerelUcVar);
    QFETCH(QString, metin);
    QFETCH(int, deneme);
    if (kimlikli) _t->reddet = 400;  // without a certificate the server says 400 by itself
    TestWssSunucusu yerel;
    yerel.reddet = 400;
    basla(_t->adres(), kimlikli,
          yerelUcVar ? std::optional(QStringLiteral("127.0.0.1:%1").arg(yerel.port()))
                     : std::nullopt);
    QCOMPARE(durumBekle(), "durum:" + metin);
    QVERIFY(_s->kimlikReddedildi());
    // A full minute, longer than any back-off, shows that no retry is scheduled after an identity
    // refusal.
    _zaman->ilerlet(60s);
    QTest::qWait(50);
    QCOMPARE(_t->denemeSayisi() + yerel.denemeSayisi(), deneme);
    QCOMPARE(yerel.denemeSayisi(), deneme - 1);
    // Each attempt emits one connecting status, and the refusal adds one more; for deneme 2 that
    // makes 3 lines.
    QCOMPARE(_k->al().filter("durum:").size(), deneme + 1);

    // Only a new start clears the refusal.
    _t->reddet = 0;
    // kimlikReddedildi is cleared synchronously inside basla, before any connection is made.
    basla(_t->adres());
    QVERIFY(!_s->kimlikReddedildi());
    QTRY_COMPARE(_t->alinanlar.size(), 1);
  }

  // A server that refuses this computer's certificate during the TLS handshake (an alert after
  // our certificate went out) refuses this computer as HTTP 400 does: "Yeniden eşleştir".
  void tlsteSertifikaReddi() {
    // A certificate pair the Python server refuses; the scope guard restores the normal pair even
    // if a check fails early.
    _kimlik = TestSertifikalari::hepsi().cift("yabanci_istemci");
    const auto geriAl =
        qScopeGuard([this] { _kimlik = TestSertifikalari::hepsi().cift("istemci"); });
    PythonSunucusu py(QStringLiteral("sunucu"), true, PythonSunucusu::Tur::YalnizElSikisma);
    basla(py.url().toString());
    QCOMPARE(durumBekle(), "durum:" + kSertifikaReddi);
    QVERIFY(_s->kimlikReddedildi());
    _zaman->ilerlet(60s);
    QTest::qWait(50);
    // One connecting status plus the refusal text, and nothing after 60 s.
    QCOMPARE(_k->al().filter("durum:").size(), 2);  // no further attempt
  }

  // A refusal on the local endpoint followed by a welcome on the direct route: the identity
  // was accepted, so a later drop reconnects as usual.
  void yerelRedSonraKarsilama() {
    TestWssSunucusu yerel;
    yerel.reddet = 400;
    basla(_t->adres(), true, QStringLiteral("127.0.0.1:%1").arg(yerel.port()));
    // A 400 on the local endpoint marks the identity as refused, but the direct URL is still tried
    // at once.
    QTRY_COMPARE(_zaman->siradakiSure(), std::optional(0ms));
    QVERIFY(_s->kimlikReddedildi());
    _zaman->ilerlet(0ms);
    QTRY_COMPARE(_t->alinanlar.size(), 1);
    _t->gonder({{"type", "welcome"}});
    QTRY_VERIFY(_s->karsilama().has_value());
    // The welcome on the direct route clears the refusal flag.
    QVERIFY(!_s->kimlikReddedildi());
    _t->kapat();
    QTRY_VERIFY(!_s->karsilama().has_value());
    // With the refusal cleared, a drop schedules the normal 1 s retry.
    QCOMPARE(_zaman->siradakiSure(), std::optional(1000ms));
  }

  void olumculHata() {
    QVERIFY(karsilan());
    _k->al();
    _t->gonder({{"type", "error"}, {"message", "Lisans süresi doldu"}, {"fatal", true}});
    // A fatal error emits hata and also becomes the status text.
    QTRY_COMPARE(_k->olaylar,
                 (QStringList{"hata:Lisans süresi doldu", "durum:Lisans süresi doldu"}));
    _k->al();
    _t->kapat();
    QTest::qWait(100);
    _zaman->ilerlet(60s);
    // The link is gone: no longer welcomed, but no reconnect after a fatal error, and the error
    // stays the status.
    QCOMPARE(_k->al(), QStringList{"koptu"});
    QVERIFY(!_s->karsilama().has_value());
    QCOMPARE(_t->denemeSayisi(), 1);
  }

  void gelenMesajlar() {
    QVERIFY(karsilan());
    _k->al();
    _t->gonder({{"type", "delta"}, {"requestId", "r1"}, {"text", "Mer"}});
    _t->gonder({{"type", "done"}, {"requestId", "r1"}, {"text", "Merhaba"}});
    _t->gonder({{"type", "done"}, {"requestId", "r2"}, {"cancelled", true}});
    // An error without a message is reported as "Bilinmeyen hata".
    _t->gonder({{"type", "error"}});
    _t->gonder({{"type", "update-info"}, {"manifest", "m"}});
    // An update-info without a manifest is reported as no offer, recorded as "-".
    _t->gonder({{"type", "update-info"}});
    _t->gonder({{"type", "power-state"},
                {"state", "off"},
                {"confirm", QJsonObject{{"action", "turn-on"}}}});
    // Seven frames produce seven events in the order they were sent.
    QTRY_COMPARE(_k->olaylar.size(), 7);
    QCOMPARE(_k->al(), (QStringList{"parca:r1:Mer", "bitti:r1:Merhaba:0", "bitti:r2::1",
                                    "hata:Bilinmeyen hata", "guncelleme:m", "guncelleme:-",
                                    "guc:off:turn-on"}));
  }

  // Frames that are not JSON objects with a known "type" are dropped; in a known message a
  // member of the wrong type is read as absent and the message still counts.
  void yokSayilanlar() {
    QVERIFY(karsilan({{"type", "welcome"}, {"pcConnected", false}}));
    _k->al();
    // The binary frame, array, typeless, unknown-type, numeric-type and malformed frames that
    // follow produce no events.
    _t->gonderIkili(R"({"type":"error","message":"ikili"})");
    _t->gonderMetin(R"([{"type":"error"}])");
    _t->gonderMetin(R"({"message":"tipsiz"})");
    _t->gonderMetin(R"({"type":"bilinmeyen"})");
    _t->gonderMetin(R"({"type":5})");
    _t->gonderMetin("{bozuk");
    // A numeric text reads as empty but still yields a parca event.
    _t->gonderMetin(R"({"type":"delta","requestId":"r1","text":5})");
    _t->gonderMetin(R"({"type":"done","requestId":"r1","cancelled":"evet"})");
    // A second welcome is handled like the first: status, baglandi, pcDegisti and an update offer,
    // here absent because update is not a string.
    _t->gonderMetin(R"({"type":"welcome","pcName":3,"update":7})");
    // The state is missing and reads as "unknown"; confirm is absent, so the action is empty.
    _t->gonderMetin(R"({"type":"power-state","steps":"x"})");
    _t->gonderMetin(R"({"type":"update-info","manifest":{}})");
    // A non-boolean fatal reads as not fatal, so only hata is recorded and the status does not
    // change.
    _t->gonderMetin(R"({"type":"error","message":"yarım","fatal":"evet"})");
    _t->gonderMetin(R"({"type":"pc-status","connected":true,"name":7,"permissions":[]})");
    // The last frame marks the end, so the 11-event wait covers everything sent before it.
    _t->gonderMetin(R"({"type":"delta","requestId":"son","text":"."})");
    QTRY_COMPARE(_k->olaylar.size(), 11);
    QCOMPARE(_k->al(), (QStringList{"parca:r1:", "bitti:r1::0", "durum:Bağlı", "baglandi",
                                    "pcDegisti", "guncelleme:-", "guc:unknown:", "guncelleme:-",
                                    "hata:yarım", "pcDegisti", "parca:son:."}));
    // The pc-status frame reported connected after the welcome; its numeric name leaves pcAdi
    // empty.
    QVERIFY(_s->pcBagli());
    QCOMPARE(_s->pcAdi(), std::nullopt);
    QVERIFY(_s->karsilama().has_value());
    QCOMPARE(_s->karsilama()->update, std::nullopt);
  }

  void bilgisayarDurumu() {
    // Reported before the welcome: kept, but nothing is connected until welcomed.
    basla(_t->adres());
    QTRY_COMPARE(_t->alinanlar.size(), 1);
    // A pc-status before the welcome emits pcDegisti, but the getters stay empty until a welcome
    // arrives.
    _t->gonder({{"type", "pc-status"}, {"connected", true}, {"name", "Ofis"}});
    QTRY_VERIFY(_k->olaylar.contains("pcDegisti"));
    QVERIFY(!_s->pcBagli());
    QCOMPARE(_s->pcAdi(), std::nullopt);

    const QJsonArray izinler{QJsonObject{{"id", "ekran"}, {"title", "Ekran"}}};
    _t->gonder({{"type", "welcome"},
                {"pcConnected", false},
                {"pcName", "Ev"},
                {"pcPermissions", izinler}});
    QTRY_VERIFY(_s->karsilama().has_value());
    QVERIFY(!_s->pcBagli());
    // With pcConnected false, the welcome's name and permissions are not exposed.
    QCOMPARE(_s->pcAdi(), std::nullopt);
    QVERIFY(_s->pcIzinleri().isEmpty());

    _t->gonder(
        {{"type", "pc-status"}, {"connected", true}, {"name", "Ofis"}, {"permissions", izinler}});
    QTRY_VERIFY(_s->pcBagli());
    QCOMPARE(_s->pcAdi(), QString("Ofis"));
    QCOMPARE(_s->pcIzinleri().size(), 1);
    QCOMPARE(_s->pcIzinleri().first().id, QString("ekran"));

    // A bare pc-status reads as disconnected and clears the name and permissions.
    _t->gonder({{"type", "pc-status"}});
    QTRY_VERIFY(!_s->pcBagli());
    QCOMPARE(_s->pcAdi(), std::nullopt);
    QVERIFY(_s->pcIzinleri().isEmpty());
  }

  void gonderimler() {
    basla(_t->adres());
    _s->yeniSurumuSor();  // before the welcome: nothing
    QTRY_COMPARE(_t->alinanlar.size(), 1);
    QTest::qWait(50);
    // The version query sent before the welcome produced no frame, and none follows later.
    QCOMPARE(_t->alinanTurler(), QStringList{"hello"});
    _t->gonder({{"type", "welcome"}});
    QTRY_VERIFY(_s->karsilama().has_value());
    const QString id = _s->sohbetGonder("oturum-1", "Raporu bul", true);
    // Request ids are 16 lowercase hexadecimal characters.
    QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(id).hasMatch());
    _s->iptalEt(id);
    _s->oturumSifirla("oturum-1");
    _s->gucIstegiGonder("shutdown", true);
    _s->izinAc("ekran");
    _s->yeniSurumuSor();
    QTRY_COMPARE(_t->alinanlar.size(), 8);
    // Skips the hello and the automatic power-request status, leaving the six frames sent by the
    // calls above.
    const QStringList m = _t->alinanlar.mid(2);
    QCOMPARE(m[0], QString(sohbet(id, "Raporu bul", "oturum-1", true).json()));
    QCOMPARE(m[1], QString(iptal(id).json()));
    QCOMPARE(m[2], QString(sifirla("oturum-1").json()));
    // Only the ends are compared because the middle holds a generated request id.
    QVERIFY(m[3].startsWith(R"({"type":"power-request","requestId":")"));
    QVERIFY(m[3].endsWith(R"(","action":"shutdown","confirmed":true})"));
    QCOMPARE(m[4], QString(izinAcMesaji("ekran").json()));
    QCOMPARE(m[5], QString(guncellemeSor().json()));
  }

  void baslaYenidenBaslatir() {
    QVERIFY(karsilan());
    _k->al();
    basla(_t->adres());
    QTRY_COMPARE(_k->olaylar.size(), 2);
    // basla on a live link drops it first, so koptu precedes the new connecting status.
    QCOMPARE(_k->al(), (QStringList{"koptu", "durum:" + kBaglaniyor}));
    QVERIFY(!_s->karsilama());
    // A second connection reached the server.
    QTRY_COMPARE(_t->baglantiSayisi(), 2);
    _t->reddet = 503;
    _t->kapat();
    QCOMPARE(durumBekle(), QString("durum:Bağlantı kapandı."));
    QCOMPARE(_zaman->siradakiSure(), std::optional(1000ms));  // counter back at 0
  }

  void duzeltme() {
    // Whitespace-only text comes back unchanged, even before any welcome.
    QCOMPARE(bitir(_s->duzeltmeIste("   ")), std::optional<QString>("   "));
    // Before a welcome, a non-blank request ends with no result.
    QCOMPARE(bitir(_s->duzeltmeIste("metin")), std::nullopt);  // not welcomed
    QVERIFY(karsilan());

    auto cevapla = [&](const QString& metin) {
      const QJsonObject istek = _t->alinanNesneler().last();
      QCOMPARE(istek.value("type").toString(), QString("correct"));
      // Each correct request carries the text of duzeltmeSozlugu() under "sozluk".
      QCOMPARE(istek.value("sozluk").toString(), duzeltmeSozlugu());
      _t->gonder({{"type", "corrected"}, {"requestId", istek.value("requestId")}, {"text", metin}});
    };
    {
      auto g = _s->duzeltmeIste("bu gün hava güzel");
      QTRY_COMPARE(_t->alinanTurler().last(), QString("correct"));
      cevapla(" Bugün hava güzel. ");
      // The corrected text is returned as sent, including its leading and trailing spaces.
      QCOMPARE(bitir(std::move(g)), std::optional<QString>(" Bugün hava güzel. "));
    }
    {
      auto g = _s->duzeltmeIste("aynen");
      QTRY_COMPARE(_t->alinanTurler().size(), 4);
      cevapla("  ");
      // A whitespace-only answer leaves the original text as the result.
      QCOMPARE(bitir(std::move(g)), std::optional<QString>("aynen"));
    }
    {
      // An unknown id changes nothing; 40 s later, still welcomed: the text itself.
      auto g = _s->duzeltmeIste("bekle");
      QTRY_COMPARE(_t->alinanTurler().size(), 5);
      _t->gonder({{"type", "corrected"}, {"requestId", "baskasi"}, {"text", "yanlış"}});
      // Time passes in steps so that the keep-alive pings get their answers.
      for (int i = 0; i < 2; ++i) {
        _zaman->ilerlet(15s);
        QTest::qWait(100);
      }
      // 15 + 15 + 9.999 s = 39.999 s, one millisecond short of the 40 s limit, and the link is
      // still welcomed.
      _zaman->ilerlet(9999ms);
      QTest::qWait(20);
      QVERIFY(_s->karsilama().has_value());
      _zaman->ilerlet(1ms);
      // At exactly 40 s the request ends with the original text.
      QCOMPARE(bitir(std::move(g)), std::optional<QString>("bekle"));
    }
    {
      auto g = _s->duzeltmeIste("kopacak");
      QTRY_COMPARE(_t->alinanTurler().size(), 6);
      // dur ends a pending correction with no result.
      _s->dur();
      QCOMPARE(bitir(std::move(g)), std::nullopt);
    }
  }

  void duzeltmeKopunca() {
    QVERIFY(karsilan());
    auto g = _s->duzeltmeIste("metin");
    QTRY_COMPARE(_t->alinanTurler().size(), 3);
    _t->kapat();
    // A dropped link ends a pending correction with no result.
    QCOMPARE(bitir(std::move(g)), std::nullopt);
  }

  void yokEdilinceDuzeltmeBiter() {
    QVERIFY(karsilan());
    auto g = _s->duzeltmeIste("metin");
    // Destroying the client ends the request with no result.
    _s.reset();
    QCOMPARE(bitir(std::move(g)), std::nullopt);
    // A new client is created so that cleanup has one to close.
    _s = std::make_unique<WssSunucu>(*_zaman);
  }

  void kapatinca() {
    QVERIFY(karsilan());
    _k->al();
    _s->kapat();
    QTest::qWait(50);
    _zaman->ilerlet(60s);
    // koptu is emitted by the stop itself, and no reconnect follows in the next 60 s.
    QCOMPARE(_k->al(), QStringList{"koptu"});  // emitted by the stop itself, nothing after
    QCOMPARE(_s->karsilama(), std::nullopt);
  }

  void ucCoz_data() {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<bool>("var");
    QTest::addColumn<QString>("adres");
    // A port value below 0 stands for no port in the expected result.
    QTest::addColumn<int>("port");  // -1: none
    QTest::newRow("IPv4 ve port") << " 192.168.1.5:8765 " << true << "192.168.1.5" << 8765;
    QTest::newRow("yalnız IPv4") << "127.0.0.1" << true << "127.0.0.1" << -1;
    QTest::newRow("IPv6 köşeli, port") << "[::1]:9000" << true << "::1" << 9000;
    QTest::newRow("IPv6 köşeli") << "[fe80::1]" << true << "fe80::1" << -1;
    // Without brackets, the text after the last colon is read as the port, so "::1:80" becomes ::1
    // with port 80.
    QTest::newRow("köşesiz IPv6: son parça port olur") << "::1:80" << true << "::1" << 80;
    // Host names are rejected; only literal IP addresses are accepted.
    QTest::newRow("ana makine adı") << "localhost:8765" << false << "" << -1;
    QTest::newRow("büyük port") << "127.0.0.1:65536" << false << "" << -1;
    QTest::newRow("kısa IPv4") << "10.1" << false << "" << -1;
    QTest::newRow("boş") << "" << false << "" << -1;
  }
  void ucCoz() {
    QFETCH(QString, metin);
    QFETCH(bool, var);
    QFETCH(QString, adres);
    QFETCH(int, port);
    const auto u = WssSunucu::ucCoz(metin);
    QCOMPARE(u.has_value(), var);
    if (!u) return;
    QCOMPARE(u->adres, adres);
    // Maps the -1 column value to an absent port before comparing.
    QCOMPARE(u->port, port < 0 ? std::nullopt : std::optional<quint16>(quint16(port)));
  }

  void bozukKimlik() {
    // A pair whose key and certificate are not valid PEM fails before any TLS handshake.
    _s->basla(_t->adres(), "a", "b", "c", SertifikaCifti{"anahtar değil", "sertifika değil"},
              std::nullopt);
    // An unusable certificate pair gives its own status text instead of a refusal.
    QCOMPARE(durumBekle(), QString("durum:Güvenli bağlantı kurulamadı (sertifika)."));
    QVERIFY(!WssSunucu::guvenliIstemci(std::nullopt, "127.0.0.1:1"));
  }
};

// Runs the test object without a GUI application; the moc include below is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(SunucuTesti)
#include "tst_sunucu.moc"
