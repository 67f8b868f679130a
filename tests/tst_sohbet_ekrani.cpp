/*
 * Tests the chat screen's state object and its QML view against two kinds of link. The first is a
 * BetikliSunucu that the tests drive directly, reading back its recorded chats, cancels, resets
 * and starts. The second is a real TLS WebSocket test server that needs a client certificate. Each
 * test builds its own settings in a fresh INI file, constructs a SohbetEkraniDurumu, calls basla
 * and, where a request is needed, waits for the welcome. Data rows replay link events and compare
 * the conversation, flattened to "role: text" lines. View tests open the window, find items by
 * object name, and check texts, enabled states, colours and drawn pixels.
 */
#include <ayarlar.h>
#include <baglanti/wss_sunucu.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <destek/sohbet_gorunumu.h>
#include <destek/test_sertifikalari.h>
#include <destek/test_wss_sunucusu.h>
#include <sohbet/gecmis.h>
#include <sohbet_ekrani.h>

#include <qcorotimer.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A secret store that answers only after a while, like a keychain asking the user.
class YavasGizliDepo : public BellekGizliDepo {
 public:
  // Sleeps 30 ms on the event loop before delegating, so any secret read made while loading
  // settings finishes only later. This lets a test destroy the screen while that read is still
  // pending.
  QCoro::Task<std::optional<QString>> oku(QString anahtar) override {
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    co_return co_await BellekGizliDepo::oku(anahtar);
  }
};

// Flattens the conversation in display order into "role: text" strings, for example "kullanici:
// Soru". The data rows compare against this form.
QStringList mesajlar(SohbetEkraniDurumu& d) {
  QStringList l;
  for (const auto& m : d.konusma()->mesajlar()->hepsi())
    l << Gecmis::rolMetni(m->rol) + QStringLiteral(": ") + m->metin;
  return l;
}

// The system notice expected when the link drops during a request. It is shared by the real-link
// and scripted rows, so both paths must produce exactly this text.
const QString kKopmaNotu = QStringLiteral(
    "Bağlantı koptu, cevap alınamadı. İstek bilgisayarda "
    "çalışmış olabilir; bağlantı gelince yeniden "
    "göndermeden önce sonucu kontrol edin.");

}  // namespace

// One instance serves every test slot, so the temporary directory and counter below live for the
// whole run.
class SohbetEkraniTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  // Incremented before each settings load so every call gets its own INI file under the temporary
  // directory. Without it, one test's session id, pairing or address would carry over into the
  // next.
  int _sira = 0;

  // Loads settings through bitir and then writes the server address. Passing an empty QString
  // leaves no address, which is how adresYoksaBaglanmaz reaches its "no address" state.
  std::unique_ptr<Ayarlar> _ayarlar(const QString& adres = QStringLiteral("wss://127.0.0.1:9/ws"),
                                    std::shared_ptr<BellekGizliDepo> gizli = {}) {
    // A caller that passes its own store shares it with the settings, which is how the slow-store
    // and preloaded-certificate tests control what is read.
    if (!gizli) gizli = std::make_shared<BellekGizliDepo>();
    auto a = bitir(
        Ayarlar::yukle(gizli, std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                          QSettings::IniFormat)));
    // The address is written after the load, so it replaces whatever the INI file held.
    bitir(a->sunucuAdresiYaz(adres));
    return a;
  }

  // A started session on a scripted link, welcomed with the computer connected.
  struct Oturum {
    // Declared before durum, so it is destroyed after it; the screen state keeps the raw pointer
    // from ayarlar.get() for its whole life.
    std::unique_ptr<Ayarlar> ayarlar;
    // Not owned here: the pointer is handed to the screen state, and
    // ekranGidinceBaglanmaYarimKalir shows that destroying the state deletes this server. It is
    // only valid while durum exists.
    BetikliSunucu* sunucu;  // none on the real link
    // Built after ayarlar because its constructor takes the settings pointer.
    std::unique_ptr<SohbetEkraniDurumu> durum;

    // Mimics typing and pressing send: the box text is set first because _gonder reads it.
    // cevapAkisi shows that the text is trimmed and the box emptied.
    void gonder(const QString& metin) {
      durum->girdi()->kutuDegistir(metin);
      durum->_gonder();
    }
  };
  // A session on the real link to `t`, paired with a test client identity, once welcomed.
  Oturum _gercekOturum(TestWssSunucusu& t) {
    Oturum o{_ayarlar(), nullptr, nullptr};
    // Uses the "istemci" pair from the shared test certificates; initTestCase has already pointed
    // SSL_CERT_FILE at their CA file.
    const auto kimlik = TestSertifikalari::hepsi().cift(QStringLiteral("istemci"));
    bitir(o.ayarlar->eslestirmeKaydet(QStringLiteral("anahtar"), QStringLiteral("a1b2c3d4e5f6"),
                                      kimlik.ozelAnahtar, kimlik.sertifika, t.adres()));
    // The WssSunucu is created inline and handed over; no pointer is kept, so sunucu stays null
    // for real-link sessions.
    o.durum = std::make_unique<SohbetEkraniDurumu>(o.ayarlar.get(), new WssSunucu);
    o.durum->basla();
    // The server-side wait comes after basla, because the client sends "hello" only once the
    // screen has started.
    alinanBekle(t, QStringLiteral("hello"));
    t.gonder({{"type", "welcome"}, {"pcName", "Ofis"}});
    (void)QTest::qWaitFor([&] { return o.durum->baglanti()->karsilandi(); }, 5000);
    return o;
  }

  // The `sira`-th frame of type `tur` that the server received, once it is there.
  static QJsonObject alinanBekle(TestWssSunucusu& t, const QString& tur, int sira = 0) {
    QList<QJsonObject> bulunan;
    (void)QTest::qWaitFor(
        [&] {
          bulunan.clear();
          for (const auto& o : t.alinanNesneler())
            if (o.value("type") == tur) bulunan << o;
          return bulunan.size() > sira;
        },
        5000);
    return bulunan.value(sira);
  }

  // Uses a scripted link; when karsila is true the welcome is sent right after basla.
  Oturum _oturum(bool karsila = true) {
    Oturum o{_ayarlar(), new BetikliSunucu, nullptr};
    o.durum = std::make_unique<SohbetEkraniDurumu>(o.ayarlar.get(), o.sunucu);
    o.durum->basla();
    if (karsila) o.sunucu->karsila();
    // Lets pending events run so the welcome has reached the screen state before the test acts on
    // it.
    QCoreApplication::processEvents();
    return o;
  }

 private slots:
  void initTestCase() {
    // Set before any TLS link is opened, so the test server's certificate chain can be checked
    // against the test CA.
    qputenv("SSL_CERT_FILE", TestSertifikalari::hepsi().caDosyasi().toLocal8Bit());
  }

  // The whole road over a real TLS link with a client certificate: the server answers every
  // chat with the scripted frames ("delta:x", "done:x", "error:x", "close"); a cancel is answered
  // with a cancelled done.
  void gercekBaglanti_data() {
    // Each cevap entry is "type:text". "close" drops the link, "error" sends a message without a
    // request id, and any other type is sent with the chat's requestId.
    QTest::addColumn<QStringList>("cevap");
    QTest::addColumn<bool>("durdur");
    QTest::addColumn<QStringList>("beklenen");
    auto s = [](const char* m) { return QString::fromUtf8(m); };
    const QString soru = s("kullanici: Dosyaları listele");
    // Deltas "Üç " and "dosya" join to "Üç dosya", and the done text "Başka" is ignored because
    // streamed text already exists.
    QTest::newRow("parçalar") << QStringList{s("delta:Üç "), s("delta:dosya"), s("done:Başka")}
                              << false << QStringList{soru, s("asistan: Üç dosya")};
    QTest::newRow("yalnız bitiş") << QStringList{s("done:Tamam")} << false
                                  << QStringList{soru, s("asistan: Tamam")};
    QTest::newRow("metinsiz durdurma")
        << QStringList{} << true << QStringList{soru, s("asistan: (iptal edildi)")};
    QTest::newRow("yarım durdurma")
        << QStringList{s("delta:Yarı")} << true << QStringList{soru, s("asistan: Yarı")};
    QTest::newRow("hata") << QStringList{s("error:Ajan meşgul")} << false
                          << QStringList{soru, s("sistem: Ajan meşgul")};
    QTest::newRow("kopma") << QStringList{s("close")} << false
                           << QStringList{soru, s("sistem: ") + kKopmaNotu};
  }
  // Covers a full round trip: pairing, welcome, a chat frame carrying the session id and text,
  // scripted replies, and an optional stop.
  void gercekBaglanti() {
    QFETCH(QStringList, cevap);
    QFETCH(bool, durdur);
    TestWssSunucusu t;
    auto o = _gercekOturum(t);
    QVERIFY(o.durum->baglanti()->karsilandi());
    QCOMPARE(o.durum->baglanti()->altSatir(), QStringLiteral("Bilgisayar: Ofis"));
    o.gonder(QStringLiteral("Dosyaları listele"));
    QVERIFY(o.durum->konusma()->calisiyor());
    const QJsonObject sohbet = alinanBekle(t, QStringLiteral("chat"));
    // The chat must carry the settings' current session id, which is the id that a new
    // conversation later resets.
    QCOMPARE(sohbet.value("sessionId").toString(), o.ayarlar->oturumId());
    QCOMPARE(sohbet.value("text").toString(), QStringLiteral("Dosyaları listele"));
    const QJsonValue id = sohbet.value("requestId");
    for (const QString& c : cevap) {
      // section(':', 1) keeps everything after the first colon, so texts may themselves contain
      // colons; "close" gets an empty text.
      const QString tur = c.section(':', 0, 0), metin = c.section(':', 1);
      if (tur == "close")
        t.kapat();
      else if (tur == "error")
        t.gonder({{"type", tur}, {"message", metin}});
      else
        t.gonder({{"type", tur}, {"requestId", id}, {"text", metin}});
    }
    if (durdur) {
      // Waits until the assistant bubble at index 1 shows the streamed part before stopping.
      // "Yarı" is 4 UTF-16 units, and with no deltas the length stays 0. This keeps the stop from
      // racing ahead of the delta.
      QTRY_COMPARE(o.durum->konusma()->mesajlar()->mesaj(1).metin.size(), cevap.isEmpty() ? 0 : 4);
      // Stopping only sends a cancel with the same requestId; the request keeps running until the
      // server answers with a done marked cancelled.
      o.durum->_durdur();
      QCOMPARE(alinanBekle(t, QStringLiteral("cancel")),
               (QJsonObject{{"type", "cancel"}, {"requestId", id}}));
      QVERIFY(o.durum->konusma()->calisiyor());
      t.gonder({{"type", "done"}, {"requestId", id}, {"cancelled", true}});
    }
    // The final done, error or drop is handled asynchronously, so the test polls until the request
    // ends.
    QTRY_VERIFY(!o.durum->konusma()->calisiyor());
    QTEST(mesajlar(*o.durum), "beklenen");
  }

  // A dictated request, a typed one, then a new conversation, as the server sees them.
  void gercekBaglantiOturumVeSes() {
    TestWssSunucusu t;
    auto o = _gercekOturum(t);
    const QString eski = o.ayarlar->oturumId();
    int sira = 0;
    // Each call takes the next chat frame by index, answers it with done "ok", and reports whether
    // the request ended within five seconds, which is needed before the next send.
    auto gonderVeBitir = [&](const QString& metin) {
      o.gonder(metin);
      const QJsonObject sohbet = alinanBekle(t, QStringLiteral("chat"), sira++);
      t.gonder({{"type", "done"}, {"requestId", sohbet.value("requestId")}, {"text", "ok"}});
      return QTest::qWaitFor([&] { return !o.durum->konusma()->calisiyor(); }, 5000);
    };
    // Marked before the first send only; the expected summary shows the second, typed chat going
    // out without fromVoice, so the mark is used up by one send.
    o.durum->girdi()->sestenGeldiIsaretle();
    QVERIFY(gonderVeBitir(QStringLiteral("dikte")));
    QVERIFY(gonderVeBitir(QStringLiteral("yazılan")));
    // The session id changes asynchronously, hence the polling comparison that follows.
    o.durum->_yeniKonusma();
    QTRY_VERIFY(o.ayarlar->oturumId() != eski);
    QVERIFY(gonderVeBitir(QStringLiteral("yeni")));
    QStringList ozet;
    for (const auto& n : t.alinanNesneler()) {
      const QString tur = n.value("type").toString();
      // Any frame whose sessionId is not the old one counts as "yeni", including frames with no
      // sessionId; only chat and reset frames are summarised.
      const QString oturum = n.value("sessionId") == eski ? "eski" : "yeni";
      if (tur == "chat")
        ozet << tur + " " + n.value("text").toString() + " " +
                    (n.value("fromVoice").toBool() ? "ses" : "yazı") + " " + oturum;
      if (tur == "reset") ozet << tur + " " + oturum;
    }
    // The reset is sent under the old session id, and the first chat after it under the new one.
    QCOMPARE(ozet, (QStringList{"chat dikte ses eski", "chat yazılan yazı eski", "reset eski",
                                "chat yeni yazı yeni"}));
  }

  // One request, then the link's events in order ("olay:metin", the current request unless
  // "eski"); then the conversation and whether an answer still runs.
  void cevapAkisi_data() {
    // Each event is "kind:text": parca is a delta for the current request, eski a delta for
    // another request id, bitti a done, iptal a cancelled done, hata an error, kopma a drop, yeni
    // a new conversation.
    QTest::addColumn<QStringList>("olaylar");
    QTest::addColumn<QStringList>("beklenen");
    QTest::addColumn<bool>("calisiyor");
    const QString soru = QStringLiteral("kullanici: Soru");
    auto s = [](const char* m) { return QString::fromUtf8(m); };
    QTest::newRow("parçalar birleşir, bitiş metni kullanılmaz")
        << QStringList{s("parca:Mer"), s("parca:haba"), s("bitti:Başka")}
        << QStringList{soru, s("asistan: Merhaba")} << false;
    QTest::newRow("parçasız bitiş kendi metni")
        << QStringList{s("bitti:Tamam")} << QStringList{soru, s("asistan: Tamam")} << false;
    QTest::newRow("metinsiz iptal")
        << QStringList{s("iptal:")} << QStringList{soru, s("asistan: (iptal edildi)")} << false;
    QTest::newRow("yarım iptal işaretsiz") << QStringList{s("parca:Yarı"), s("iptal:")}
                                           << QStringList{soru, s("asistan: Yarı")} << false;
    // A delta with another request id is dropped, and since no done follows, the request is still
    // running.
    QTest::newRow("başka isteğin parçası düşer")
        << QStringList{s("eski:X"), s("parca:A")} << QStringList{soru, s("asistan: A")} << true;
    QTest::newRow("bitişten sonraki parça düşer")
        << QStringList{s("parca:A"), s("bitti:"), s("parca:Z")}
        << QStringList{soru, s("asistan: A")} << false;
    QTest::newRow("hatadan sonraki parça düşer")
        << QStringList{s("parca:A"), s("hata:Sunucu meşgul"), s("parca:Z")}
        << QStringList{soru, s("asistan: A"), s("sistem: Sunucu meşgul")} << false;
    QTest::newRow("hata boş balonu kaldırır")
        << QStringList{s("hata:Sunucu meşgul")} << QStringList{soru, s("sistem: Sunucu meşgul")}
        << false;
    // A drop mid-answer appends a marker to the partial text, adds the notice, and ends the
    // request so that later deltas are ignored.
    QTest::newRow("kopma yarım cevabı işaretler, sonraki parça düşer")
        << QStringList{s("parca:A"), s("kopma:"), s("parca:Z")}
        << QStringList{soru, s("asistan: A\n\n(bağlantı koptu, cevap yarıda kaldı)"),
                       s("sistem: ") + kKopmaNotu}
        << false;
    QTest::newRow("kopma boş balonu kaldırır")
        << QStringList{s("kopma:")} << QStringList{soru, s("sistem: ") + kKopmaNotu} << false;
    // A new conversation replaces the list with a single system line, and a delta that arrives
    // afterwards is dropped.
    QTest::newRow("yeni konuşmadan sonraki parça düşer")
        << QStringList{s("yeni:"), s("parca:Z")} << QStringList{s("sistem: Yeni konuşma başladı.")}
        << false;
  }
  void cevapAkisi() {
    QFETCH(QStringList, olaylar);
    auto o = _oturum();
    // The surrounding spaces and newline are trimmed: the expected user line is "kullanici: Soru"
    // and the box is cleared.
    o.gonder(QStringLiteral("  Soru \n"));
    QVERIFY(o.durum->konusma()->calisiyor());
    QCOMPARE(o.durum->girdi()->metin(), QString());
    // Dereferencing is safe here because the request was just verified as running.
    const QString id = *o.durum->konusma()->istekId();
    for (const QString& olay : olaylar) {
      const QString tur = olay.section(QLatin1Char(':'), 0, 0);
      const QString metin = olay.section(QLatin1Char(':'), 1);
      if (tur == QLatin1String("parca")) o.sunucu->parcaYolla(id, metin);
      if (tur == QLatin1String("eski")) o.sunucu->parcaYolla(QStringLiteral("baska"), metin);
      if (tur == QLatin1String("bitti")) o.sunucu->bitir(id, metin);
      if (tur == QLatin1String("iptal")) o.sunucu->bitir(id, metin, true);
      if (tur == QLatin1String("hata")) o.sunucu->hataYolla(metin);
      if (tur == QLatin1String("kopma")) o.sunucu->kopar();
      if (tur == QLatin1String("yeni")) o.durum->_yeniKonusma();
      // Events are handled one at a time before the next is fed in, so order-dependent rows, such
      // as a delta after a done, test what they claim.
      QCoreApplication::processEvents();
    }
    QTEST(mesajlar(*o.durum), "beklenen");
    QTEST(o.durum->konusma()->calisiyor(), "calisiyor");
    // A request id exists exactly while a request runs.
    QCOMPARE(o.durum->konusma()->istekId().has_value(), o.durum->konusma()->calisiyor());
    // Only assistant messages are marked as streaming, and only while the request runs; every
    // other message, and every message after the end, must be unmarked.
    for (const auto& m : o.durum->konusma()->mesajlar()->hepsi())
      QCOMPARE(m->akiyor, o.durum->konusma()->calisiyor() && m->rol == Mesaj::Gonderen::Asistan);
  }

  // Stopping records a single cancel for the current id and leaves the request running, since no
  // cancelled done arrives.
  void durdurIptalIsterBekler() {
    auto o = _oturum();
    o.gonder(QStringLiteral("Soru"));
    o.durum->_durdur();
    QCOMPARE(o.sunucu->iptaller, QStringList{*o.durum->konusma()->istekId()});
    QVERIFY(o.durum->konusma()->calisiyor());
  }

  // Outside a request a drop adds nothing and an error adds only its notice.
  void bostayken() {
    auto o = _oturum();
    o.sunucu->kopar();
    QCoreApplication::processEvents();
    QCOMPARE(mesajlar(*o.durum), QStringList());
    // With no request running, a drop changes only the status text.
    QCOMPARE(o.durum->baglanti()->durumMetni(), QStringLiteral("Bağlantı koptu."));
    o.sunucu->hataYolla(QStringLiteral("Geçersiz istek"));
    QCoreApplication::processEvents();
    QCOMPARE(mesajlar(*o.durum), QStringList{QStringLiteral("sistem: Geçersiz istek")});
  }

  // The dictation mark is carried by the first chat and cleared for the typed one that follows.
  void sestenGeldiBirKez() {
    auto o = _oturum();
    o.durum->girdi()->sestenGeldiIsaretle();
    o.gonder(QStringLiteral("dikte"));
    o.sunucu->bitir(*o.durum->konusma()->istekId(), QStringLiteral("ok"));
    QCoreApplication::processEvents();
    o.gonder(QStringLiteral("yazılan"));
    QCOMPARE(o.sunucu->sohbetler.size(), 2);
    QCOMPARE(o.sunucu->sohbetler[0].fromVoice, true);
    QCOMPARE(o.sunucu->sohbetler[1].fromVoice, false);
  }

  // A new conversation resets the old session on the server, shows one system line, keeps the
  // draft, and sends the next chat under a fresh id.
  void yeniKonusmaEskiOturumuSifirlar() {
    auto o = _oturum();
    const QString eski = o.ayarlar->oturumId();
    o.gonder(QStringLiteral("bir"));
    QCOMPARE(o.sunucu->sohbetler[0].oturumId, eski);
    o.sunucu->bitir(*o.durum->konusma()->istekId(), QStringLiteral("ok"));
    QCoreApplication::processEvents();
    o.durum->girdi()->kutuDegistir(QStringLiteral("taslak"));
    o.durum->_yeniKonusma();
    QTRY_COMPARE(mesajlar(*o.durum), QStringList{QStringLiteral("sistem: Yeni konuşma başladı.")});
    QCOMPARE(o.sunucu->sifirlananlar, QStringList{eski});
    QCOMPARE(o.durum->girdi()->metin(), QStringLiteral("taslak"));  // the input box is left alone
    const QString yeni = o.ayarlar->oturumId();
    QVERIFY(yeni != eski);
    // Sends the kept draft "taslak" straight from the box, which proves the new id is used.
    o.durum->_gonder();
    QCOMPARE(o.sunucu->sohbetler[1].oturumId, yeni);
  }

  // With an empty address, basla only sets the status text and never starts the link.
  void adresYoksaBaglanmaz() {
    auto a = _ayarlar(QString());
    auto* s = new BetikliSunucu;
    SohbetEkraniDurumu d(a.get(), s);
    d.basla();
    QCOMPARE(d.baglanti()->durumMetni(),
             QStringLiteral("Sunucu adresi girilmedi — Ayarlar'ı açın."));
    QCOMPARE(s->baslatilan, QStringList());
  }

  // The screen may go while the settings are still being read: nothing is touched afterwards
  // and the link is closed for good.
  void ekranGidinceBaglanmaYarimKalir() {
    auto gizli = std::make_shared<YavasGizliDepo>();
    auto a = _ayarlar(QStringLiteral("wss://127.0.0.1:9/ws"), gizli);
    auto* s = new BetikliSunucu;
    QPointer<Sunucu> izle(s);
    auto d = std::make_unique<SohbetEkraniDurumu>(a.get(), s);
    d->basla();
    QCOMPARE(s->baslatilan, QStringList());
    d.reset();
    QVERIFY(izle.isNull());
    QTest::qWait(100);  // the read finishes with nobody left to serve

    auto* s2 = new BetikliSunucu;
    SohbetEkraniDurumu d2(a.get(), s2);
    d2.basla();
    QTRY_COMPARE(s2->baslatilan, QStringList{QStringLiteral("wss://127.0.0.1:9/ws")});
  }

  // ---- the view ----

  void gonderDugmesi_data() {
    QTest::addColumn<bool>("karsila");
    QTest::addColumn<bool>("pcBagli");
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<bool>("cevapSuruyor");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<bool>("etkin");
    QTest::addColumn<bool>("yeniKonusma");
    QTest::newRow("açık") << true << true << "Merhaba" << false << "Gönder" << true << true;
    QTest::newRow("karşılama yok")
        << false << true << "Merhaba" << false << "Gönder" << false << true;
    QTest::newRow("bilgisayar yok")
        << true << false << "Merhaba" << false << "Gönder" << false << true;
    QTest::newRow("boş kutu") << true << true << "  \n" << false << "Gönder" << false << true;
    QTest::newRow("cevap sürüyor")
        << true << true << "sonraki" << true << "Durdur" << true << false;
  }
  // After setting the state, it sets the box, checks every header and input button, then clicks
  // send.
  void gonderDugmesi() {
    QFETCH(bool, karsila);
    QFETCH(bool, pcBagli);
    QFETCH(QString, kutu);
    QFETCH(bool, cevapSuruyor);
    QFETCH(bool, etkin);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    if (karsila) g.sunucu->karsila(pcBagli);
    QCoreApplication::processEvents();
    if (cevapSuruyor) {
      g.durum()->girdi()->kutuDegistir(QStringLiteral("ilk"));
      g.durum()->_gonder();
      QVERIFY(g.durum()->konusma()->calisiyor());
    }
    auto* alan = g.pencere->bul(QStringLiteral("girisKutusu"));
    // Writing the QML text property must reach the input model, as the next comparison checks.
    alan->setProperty("text", kutu);
    QCOMPARE(g.durum()->girdi()->metin(), kutu);
    auto* dugme = g.pencere->bul(QStringLiteral("gonderDugmesi"));
    QTEST(dugme->property("text").toString(), "metin");
    QCOMPARE(dugme->isEnabled(), etkin);
    QTEST(g.pencere->bul(QStringLiteral("yeniKonusmaDugmesi"))->isEnabled(), "yeniKonusma");
    QVERIFY(g.pencere->bul(QStringLiteral("telefonDugmesi"))->isEnabled());
    QVERIFY(g.pencere->bul(QStringLiteral("ayarlarDugmesi"))->isEnabled());

    const auto onceki = g.sunucu->sohbetler.size();
    g.pencere->tikla(dugme);
    // Clicking during an answer sends one cancel and leaves the typed text in place; otherwise
    // exactly one chat goes out when the button was enabled.
    if (cevapSuruyor) {
      QCOMPARE(g.sunucu->iptaller.size(), 1);
      QCOMPARE(alan->property("text").toString(), kutu);  // stays editable, keeps its text
    } else {
      QCOMPARE(g.sunucu->sohbetler.size() - onceki, etkin ? 1 : 0);
    }
  }

  // Enter adds a line; Ctrl+Enter sends, and only while the gate is open.
  void klavyeIleGonderme() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    auto* alan = g.pencere->bul(QStringLiteral("girisKutusu"));
    alan->forceActiveFocus();
    // Types "Selam" key by key into the focused box.
    for (char c : QByteArrayLiteral("Selam")) QTest::keyClick(g.pencere->pencere(), c);
    QTest::keyClick(g.pencere->pencere(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(g.sunucu->sohbetler.size(), 0);  // no welcome yet
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    // A plain Return inserts a newline instead of sending, even with the gate open.
    QTest::keyClick(g.pencere->pencere(), Qt::Key_Return);
    QCOMPARE(g.durum()->girdi()->metin(), QStringLiteral("Selam\n"));
    QCOMPARE(g.sunucu->sohbetler.size(), 0);
    QTest::keyClick(g.pencere->pencere(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(g.sunucu->sohbetler.size(), 1);
  }

  // Before the first delta the assistant bubble shows "yazıyor…", which the first delta's text
  // replaces.
  void yaziyorYerTutucusu() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    g.pencere->bul(QStringLiteral("girisKutusu"))->setProperty("text", QStringLiteral("Selam"));
    g.pencere->tikla(g.pencere->bul(QStringLiteral("gonderDugmesi")));
    QVERIFY(g.durum()->konusma()->calisiyor());
    QCOMPARE(g.pencere->bul(QStringLiteral("girisKutusu"))->property("text").toString(), QString());
    QTRY_COMPARE(balonMetinleri(*g.pencere),
                 (QStringList{QStringLiteral("Selam"), QStringLiteral("yazıyor…")}));
    g.sunucu->parcaYolla(*g.durum()->konusma()->istekId(), QStringLiteral("Merhaba"));
    QTRY_COMPARE(balonMetinleri(*g.pencere),
                 (QStringList{QStringLiteral("Selam"), QStringLiteral("Merhaba")}));

    // The controller's own writes replace the whole box and leave the caret at the end.
    auto* alan = g.pencere->bul(QStringLiteral("girisKutusu"));
    g.durum()->girdi()->_yaz(QStringLiteral("Düzeltilmiş metin"));
    QCOMPARE(alan->property("text").toString(), QStringLiteral("Düzeltilmiş metin"));
    // The caret sits at the end of the new text: "Düzeltilmiş metin" is 11 + 1 + 5 = 17
    // characters.
    QCOMPARE(alan->property("cursorPosition").toInt(), 17);
  }

  // With the identity refused, the empty screen shows its own pairing instructions in place of the
  // server's message.
  void bosEkran_data() {
    QTest::addColumn<bool>("reddedildi");
    QTest::addColumn<QString>("metin");
    QTest::newRow("ipucu") << false
                           << "Kutucuğa yazıp Gönder'e basın. Asistan, bilgisayarınızda işi yapar.";
    QTest::newRow("eşleştirme")
        << true
        << "Sunucu bu bilgisayarın kimliğini kabul etmedi.\n\nÜstteki “Yeniden eşleştir”e "
           "basın: bu bilgisayar, üzerindeki Nirvel Asistan ile yeniden eşleştirilir.";
  }
  // While there are no messages, the empty screen is visible and the message list is hidden.
  void bosEkran() {
    QFETCH(bool, reddedildi);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    if (reddedildi)
      g.sunucu->kimligiReddet(QStringLiteral("Sunucu bu bilgisayarın sertifikasını kabul etmedi."));
    QCoreApplication::processEvents();
    auto* bos = g.pencere->bul(QStringLiteral("bosEkran"));
    QVERIFY(bos->isVisible());
    QTEST(g.pencere->bul(QStringLiteral("bosEkranMetni"))->property("text").toString(), "metin");
    QVERIFY(!g.pencere->bul(QStringLiteral("mesajListesi"))->isVisible());
    // Checks that the text is actually drawn in a captured image, not only set as a property.
    QVERIFY(
        QmlPencere::metinCizili(g.pencere->resim(QStringLiteral("sohbet-bos-%1").arg(reddedildi)),
                                g.pencere->bul(QStringLiteral("bosEkranMetni"))));
  }

  // A refused identity: the header's link turns into "Yeniden eşleştir", which removes the
  // stored pair so that the desktop gate pairs this computer again.
  void yenidenEslestir() {
    // Preloading certificate and key values gives the settings a stored pairing for the button to
    // remove.
    auto depo = std::make_shared<BellekGizliDepo>();
    depo->degerler.insert(QStringLiteral("istemciSertifikasi"), QStringLiteral("S"));
    depo->degerler.insert(QStringLiteral("istemciOzelAnahtari"), QStringLiteral("K"));
    Gorunum g(_ayarlar(QStringLiteral("wss://127.0.0.1:9/ws"), depo));
    QVERIFY(g.pencere->acildi());
    auto* dugme = g.pencere->bul(QStringLiteral("tekrarBaglanDugmesi"));
    auto yazi = [&] {
      return dugme->property("contentItem").value<QQuickItem*>()->property("text").toString();
    };
    QTRY_VERIFY(dugme->isVisible());
    QCOMPARE(yazi(), QStringLiteral("Tekrar bağlan"));
    QSignalSpy silindi(g.ayarlar.get(), &Ayarlar::eslestirmeSilindi);
    // Before any refusal this call must emit nothing, which the spy count confirms before the
    // click.
    g.durum()->baglanti()->yenidenEslestir();  // not refused: nothing happens
    g.sunucu->kimligiReddet(QStringLiteral("Sunucu bu bilgisayarın sertifikasını kabul etmedi."));
    QTRY_COMPARE(yazi(), QStringLiteral("Yeniden eşleştir"));
    QVERIFY(QmlPencere::metinCizili(g.pencere->resim(QStringLiteral("yeniden-eslestir")),
                                    dugme->property("contentItem").value<QQuickItem*>()));
    QCOMPARE(silindi.size(), 0);
    // Fires the button's clicked signal directly instead of simulating a mouse press.
    QMetaObject::invokeMethod(dugme, "clicked");
    QTRY_COMPARE(silindi.size(), 1);
    // After removal the settings return no certificate.
    QVERIFY(!bitir(g.ayarlar->sertifika()));
  }

  void baslik_data() {
    QTest::addColumn<bool>("karsila");
    QTest::addColumn<bool>("pcBagli");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("ust");
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QColor>("nokta");
    // Grey is used before the welcome and green afterwards, regardless of whether the computer is
    // connected.
    const QColor gri(0x6B, 0x72, 0x80), yesil(0x1F, 0x8A, 0x4C);
    QTest::newRow("bağlanıyor") << false << false << ""
                                << "Bağlı değil"
                                << "Bağlanıyor…" << gri;
    // Welcomed but with the computer not connected, the subtitle waits for the assistant even
    // though a name was given.
    QTest::newRow("asistan bekleniyor") << true << false << "Ofis"
                                        << "Bağlı"
                                        << "Bu bilgisayardaki asistan bekleniyor…" << yesil;
    // A connected computer without a name falls back to "bağlı".
    QTest::newRow("adsız bilgisayar") << true << true << ""
                                      << "Bağlı"
                                      << "Bilgisayar: bağlı" << yesil;
    QTest::newRow("adlı bilgisayar") << true << true << "Ofis"
                                     << "Bağlı"
                                     << "Bilgisayar: Ofis" << yesil;
  }
  void baslik() {
    QFETCH(bool, karsila);
    QFETCH(bool, pcBagli);
    QFETCH(QString, ad);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    // An empty name in the row is sent as no name at all instead of an empty string.
    if (karsila)
      g.sunucu->karsila(pcBagli, ad.isEmpty() ? std::nullopt : std::optional<QString>(ad));
    QCoreApplication::processEvents();
    QTEST(g.pencere->bul(QStringLiteral("baslikSatiri"))->property("text").toString(), "ust");
    QTEST(g.pencere->bul(QStringLiteral("altSatir"))->property("text").toString(), "alt");
    QTEST(g.pencere->bul(QStringLiteral("durumNoktasi"))->property("color").value<QColor>(),
          "nokta");
  }

  // The real window under X: the conversation is drawn, each bubble in its role's colour.
  void ekranGoruntusu() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila(true, QStringLiteral("Ofis-PC"));
    QCoreApplication::processEvents();
    auto* d = g.durum();
    d->konusma()->_sistemeYaz(QStringLiteral("Yeni konuşma başladı."));
    d->girdi()->kutuDegistir(QStringLiteral("Masaüstündeki faturaları bir klasörde topla"));
    d->_gonder();
    // One delta and then a done with empty text keep the delta as the answer; the second send
    // leaves a request running, so the last bubble is the placeholder.
    g.sunucu->parcaYolla(*d->konusma()->istekId(),
                         QStringLiteral("Masaüstünde 4 fatura buldum ve \"Faturalar 2026\" "
                                        "klasörüne taşıdım:\n• Ocak.pdf\n• Şubat.pdf\n• Mart.pdf"
                                        "\n• Nisan.pdf"));
    g.sunucu->bitir(*d->konusma()->istekId(), QString());
    QCoreApplication::processEvents();
    d->girdi()->kutuDegistir(QStringLiteral("Teşekkürler, şimdi Nisan faturasını yazdır"));
    d->_gonder();
    QTest::qWait(400);  // scrolling and the first frames

    const QImage resim = g.pencere->resim(QStringLiteral("sohbet"));
    QVERIFY(!resim.isNull());
    // Scene coordinates are scaled to image pixels: at ratio 2, scene point (6, 20) samples pixel
    // (12, 40).
    const qreal oran = resim.devicePixelRatio();
    QMap<Mesaj::Gonderen, QColor> renkler{{Mesaj::Gonderen::Kullanici, QColor(0x1F, 0x38, 0x64)},
                                          {Mesaj::Gonderen::Asistan, QColor(Qt::white)},
                                          {Mesaj::Gonderen::Sistem, QColor(0xFF, 0xF4, 0xE5)}};
    QSet<Mesaj::Gonderen> gorulen;
    for (auto* balon : g.pencere->hepsi(QStringLiteral("balon"))) {
      if (!balon->isVisible()) continue;
      const auto rol = balon->parentItem()->property("rol").value<Mesaj::Gonderen>();
      // Samples 6 px in from the bubble's left edge at half its height, inside the bubble's fill.
      const QPointF nokta = balon->mapToScene(QPointF(6, balon->height() / 2));
      QCOMPARE(resim.pixelColor((nokta * oran).toPoint()), renkler.value(rol));
      gorulen << rol;
    }
    // The system line, the user bubbles and the assistant bubble must each be seen.
    QCOMPARE(gorulen.size(), 3);
    QCOMPARE(balonMetinleri(*g.pencere).last(), QStringLiteral("yazıyor…"));
  }

 private:
  using Gorunum = SohbetGorunumu;
  // Each view gets fresh settings with the default address.
  Gorunum _gorunum() { return Gorunum(_ayarlar()); }

  // Texts of the bubbles on screen, top to bottom.
  static QStringList balonMetinleri(QmlPencere& p) {
    // Pairs of scene y and text are sorted by y, with text breaking ties, to give top-to-bottom
    // order regardless of item order; hidden items are skipped.
    QList<QPair<qreal, QString>> l;
    for (auto* m : p.hepsi(QStringLiteral("balonMetni")))
      if (m->isVisible()) l.append({m->mapToScene({0, 0}).y(), m->property("metin").toString()});
    std::sort(l.begin(), l.end());
    QStringList metinler;
    for (const auto& [y, metin] : l) metinler << metin;
    return metinler;
  }
};

// Creates the application the window tests need and runs every private slot in order.
QTEST_MAIN(SohbetEkraniTesti)
#include "tst_sohbet_ekrani.moc"
