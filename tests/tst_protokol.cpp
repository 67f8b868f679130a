/*
 * Tests the client protocol layer in both directions. Outgoing builders are checked byte for byte
 * against expected compact JSON. Incoming messages (welcome, power state, approval, permission)
 * are parsed to check defaults, lenient skipping of bad array entries and how numbers become text.
 * Wrong-typed members must be dropped with exactly the expected warnings and no others. Each
 * `_data` slot fills a table that its same-named slot reads row by row through QFETCH.
 */
#include <protokol.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

// Returns an empty object when the text is not valid JSON or its top level is not an object, so a
// typo in a literal shows up as defaults rather than a crash.
QJsonObject nesne(const char* json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

// Each private slot runs as its own test function; `_data` slots run first and feed their rows to
// the matching slot.
class ProtokolTesti : public QObject {
  Q_OBJECT

 private slots:
  // The server reads members in our order: the compact text is compared, not just the object.
  void gidenMesajlar_data() {
    QTest::addColumn<QByteArray>("metin");
    QTest::addColumn<QByteArray>("beklenen");
    // Arguments go in as token, clientName, deviceId, version, yet the output orders them token,
    // clientName, version, deviceId; agent false and deviceType "telefon" are filled in by the
    // builder.
    QTest::newRow("hello") << merhaba("K", "N", "D", "V").json()
                           << QByteArray(R"({"type":"hello","token":"K","clientName":"N",)"
                                         R"("version":"V","agent":false,"deviceId":"D",)"
                                         R"("deviceType":"telefon"})");
    // Arguments are requestId, text, sessionId, fromVoice; sessionId comes out before text, and
    // the quote and newline become JSON escapes while the non-ASCII letter stays raw UTF-8.
    QTest::newRow("chat") << sohbet("r1", "Dosyayı \"bul\"\n", "s1", true).json()
                          << QByteArray(R"({"type":"chat","requestId":"r1","sessionId":"s1",)"
                                        R"("text":"Dosyayı \"bul\"\n","fromVoice":true})");
    QTest::newRow("cancel") << iptal("r1").json()
                            << QByteArray(R"({"type":"cancel","requestId":"r1"})");
    // The dictionary is pasted in unescaped, so this row passes only while the dictionary text
    // needs no JSON escaping.
    QTest::newRow("correct") << duzelt("r2", "metin").json()
                             << QByteArray(R"({"type":"correct","requestId":"r2","text":"metin",)"
                                           R"("sozluk":")") +
                                    duzeltmeSozlugu().toUtf8() + "\"}";
    QTest::newRow("reset") << sifirla("s1").json()
                           << QByteArray(R"({"type":"reset","sessionId":"s1"})");
    // Without a third argument the request goes out with confirmed false.
    QTest::newRow("power-request") << gucIstegi("status", "r3").json()
                                   << QByteArray(R"({"type":"power-request","requestId":"r3",)"
                                                 R"("action":"status","confirmed":false})");
    QTest::newRow("power-request onaylı")
        << gucIstegi("shutdown", "r4", true).json()
        << QByteArray(
               R"({"type":"power-request","requestId":"r4","action":"shutdown","confirmed":true})");
    QTest::newRow("permission-open")
        << izinAcMesaji("ekran").json() << QByteArray(R"({"type":"permission-open","id":"ekran"})");
    QTest::newRow("update-check") << guncellemeSor().json()
                                  << QByteArray(R"({"type":"update-check"})");
  }
  void gidenMesajlar() {
    QFETCH(QByteArray, metin);
    QFETCH(QByteArray, beklenen);
    // Compared as decoded text so non-ASCII characters are compared as characters.
    QCOMPARE(QString::fromUtf8(metin), QString::fromUtf8(beklenen));
    // Guards against a builder producing text that matches the table but is not a single JSON
    // object.
    QVERIFY(QJsonDocument::fromJson(metin).isObject());
  }

  void sozlukVeIstekId() {
    const QStringList terimler = duzeltmeSozlugu().split(", ");
    // The dictionary is one ", "-joined string; indices 22 and 28 pin entries with non-ASCII
    // letters, so a change in order or encoding fails here.
    QCOMPARE(terimler.size(), 35);
    QCOMPARE(terimler.first(), QString("Excel"));
    QCOMPARE(terimler[22], QString("müvekkil"));
    QCOMPARE(terimler[28], QString("vekâletname"));
    QCOMPARE(terimler.last(), QString("celse"));
    // An id must be exactly 16 lowercase hex digits; two calls in a row must differ, which is a
    // minimal uniqueness check.
    static const QRegularExpression onaltilik("^[0-9a-f]{16}$");
    const QString a = yeniIstekId(), b = yeniIstekId();
    QVERIFY(onaltilik.match(a).hasMatch());
    QVERIFY(a != b);
  }

  void varsayilanlar() {
    // A welcome with only its type must report the PC as connected, with no name, no update and no
    // permissions.
    const Karsilama k = Karsilama::json(nesne(R"({"type":"welcome"})"));
    QCOMPARE(k.pcConnected, true);
    QVERIFY(!k.pcName && !k.update && k.pcPermissions.isEmpty());
    // Explicit nulls must parse the same as absent members, giving a value equal to a
    // default-constructed welcome.
    QCOMPARE(Karsilama::json(nesne(R"({"pcConnected":null,"pcName":null})")), Karsilama{});

    const GucDurumu g = GucDurumu::json(nesne(R"({"type":"power-state"})"));
    QCOMPARE(g.state, QString("unknown"));
    QVERIFY(g.steps.isEmpty() && !g.canTurnOn && !g.canTurnOff && !g.canForceOff);
    QVERIFY(!g.confirm && !g.requestId && !g.pcName && !g.message);

    // An empty object is accepted, giving the default confirm label and empty items and action.
    const GucOnayi o = GucOnayi::json({});
    QCOMPARE(o.confirmLabel, QString("Evet"));
    QVERIFY(o.items.isEmpty() && o.action.isEmpty());
    QCOMPARE(GucAdimi::json({}).status, QString("done"));
  }

  void dolular() {
    const GucDurumu g = GucDurumu::json(nesne(R"({
      "type":"power-state","state":"shutting-down","pcName":"Ofis","message":"Kapanıyor",
      "steps":[{"text":"Uygulamalar kapanıyor","status":"running"}, 5, "x", {"text":"Bitti"}],
      "canTurnOn":true,"canTurnOff":false,"canForceOff":true,
      "confirm":{"action":"shutdown","title":"Kapat?","message":"Emin misiniz?",
                 "items":["Word", 3, 2.5, true],"confirmLabel":"Kapat"},
      "requestId":"r9","pcId":"p1"})"));
    QCOMPARE(g.state, QString("shutting-down"));
    QCOMPARE(g.pcName, QString("Ofis"));
    QCOMPARE(g.steps.size(), 2);  // non-objects skipped, order kept
    QCOMPARE(g.steps[0].status, QString("running"));
    QCOMPARE(g.steps[1].text, QString("Bitti"));
    QCOMPARE(g.steps[1].status, QString("done"));
    QVERIFY(g.canTurnOn && !g.canTurnOff && g.canForceOff);
    QVERIFY(g.confirm);
    // Non-string items are turned into text: 3 gives "3", 2.5 gives "2.5", true gives "true"; no
    // item is dropped.
    QCOMPARE(g.confirm->items, (QStringList{"Word", "3", "2.5", "true"}));
    QCOMPARE(g.confirm->confirmLabel, QString("Kapat"));
    QCOMPARE(g.requestId, QString("r9"));
    QVERIFY(!GucDurumu::json(nesne(R"({"confirm":"evet"})")).confirm);  // not an object: none

    const Karsilama k = Karsilama::json(nesne(R"({
      "type":"welcome","pcConnected":false,"pcName":"Ev","update":"{}",
      "serverName":"s","provider":"p","model":null,"serverStt":true,
      "pcPermissions":[{"id":"ekran","title":"Ekran kaydı","reason":"Görmek için",
                        "required":true,"openable":true},
                       {"id":"disk","title":"Disk","granted":false}, 7]})"));
    QCOMPARE(k.pcConnected, false);
    QCOMPARE(k.pcName, QString("Ev"));
    QCOMPARE(k.update, QString("{}"));
    QCOMPARE(k.pcPermissions.size(), 2);
    QCOMPARE(k.pcPermissions[0].granted, std::nullopt);  // absent: unknown, not false
    QVERIFY(k.pcPermissions[0].required && k.pcPermissions[0].openable);
    QCOMPARE(k.pcPermissions[0].reason, QString("Görmek için"));
    QCOMPARE(k.pcPermissions[1].granted, std::optional<bool>(false));

    // Only an array yields permissions; an object, a string or an undefined value each give an
    // empty list.
    QVERIFY(pcIzinleriniCoz(QJsonObject{{"id", "x"}}).isEmpty());
    QVERIFY(pcIzinleriniCoz(QJsonValue("x")).isEmpty());
    QVERIFY(pcIzinleriniCoz(QJsonValue()).isEmpty());
  }

  // Numbers among an approval's items become plain decimal text, never exponent notation.
  void ogeSayilari_data() {
    QTest::addColumn<QByteArray>("sayi");
    QTest::addColumn<QString>("metin");
    // The input is raw JSON number text spliced into an items array; the second column is the text
    // the item must become.
    QTest::newRow("yüz milyon") << QByteArray("100000000") << "100000000";
    QTest::newRow("üslü yazılmış") << QByteArray("1e8") << "100000000";
    QTest::newRow("kesirli") << QByteArray("2.5") << "2.5";
    QTest::newRow("küçük kesir") << QByteArray("0.0000001") << "0.0000001";
    QTest::newRow("eksi") << QByteArray("-3") << "-3";
    // This integer is one past 2^53, where doubles stop holding every integer, so a path through
    // double would round it and fail.
    QTest::newRow("double'dan büyük tam sayı")
        << QByteArray("9007199254740993") << "9007199254740993";
    // 1.5e21 must expand to all 22 digits rather than keep its exponent.
    QTest::newRow("büyük üslü") << QByteArray("1.5e21") << "1500000000000000000000";
  }
  void ogeSayilari() {
    QFETCH(QByteArray, sayi);
    QFETCH(QString, metin);
    // Builds `{"items":[<number>]}` from the row's bytes.
    const GucOnayi o = GucOnayi::json(nesne(("{\"items\":[" + sayi + "]}").constData()));
    QCOMPARE(o.items, (QStringList{metin}));
  }

  // A member of the wrong JSON type is read as absent, with one warning naming it; the rest of
  // the message stays (a welcome with a numeric "update" must still welcome).
  void yanlisTur_data() {
    QTest::addColumn<int>("kayit");  // 0 welcome, 1 power-state, 2 permission
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("esdeger");  // the same message without the wrong member
    QTest::addColumn<QStringList>("uyarilar");
    // Adds one row; the warnings list holds every message that row's parse must emit.
    const auto satir = [](const char* ad, int kayit, const char* json, const char* esdeger,
                          QStringList uyarilar) {
      QTest::newRow(ad) << kayit << QByteArray(json) << QByteArray(esdeger) << uyarilar;
    };
    const QString uye = QStringLiteral("Yanlış türde üye yok sayıldı: ");
    satir("update sayı", 0, R"({"update":5,"pcName":"Ev"})", R"({"pcName":"Ev"})",
          {uye + "update (sayı)"});
    satir("update nesne", 0, R"({"update":{},"pcConnected":false})", R"({"pcConnected":false})",
          {uye + "update (nesne)"});
    satir("pcConnected metin", 0, R"({"pcConnected":"evet","pcName":"Ev"})", R"({"pcName":"Ev"})",
          {uye + "pcConnected (metin)"});
    satir("pcName sayı", 0, R"({"pcName":3,"update":"{}"})", R"({"update":"{}"})",
          {uye + "pcName (sayı)"});
    satir("serverName sayı", 0, R"({"serverName":1,"pcName":"Ev"})", R"({"pcName":"Ev"})",
          {uye + "serverName (sayı)"});
    satir("provider doğru/yanlış", 0, R"({"provider":true})", "{}",
          {uye + "provider (doğru/yanlış)"});
    satir("serverStt metin", 0, R"({"serverStt":"1"})", "{}", {uye + "serverStt (metin)"});
    satir("model dizi", 0, R"({"model":[]})", "{}", {uye + "model (dizi)"});
    // The warning names the permission list, not the member key.
    satir("pcPermissions metin", 0, R"({"pcPermissions":"x","pcName":"Ev"})", R"({"pcName":"Ev"})",
          {uye + "izin listesi (metin)"});
    // A bad member inside one permission warns but keeps that permission, read as if the member
    // were missing.
    satir("izin içinde granted metin", 0, R"({"pcPermissions":[{"id":"a","granted":"true"}]})",
          R"({"pcPermissions":[{"id":"a"}]})", {uye + "granted (metin)"});
    satir("state sayı", 1, R"({"state":1,"canTurnOn":true})", R"({"canTurnOn":true})",
          {uye + "state (sayı)"});
    // Two wrong members give two warnings, one each, and the valid state still comes through.
    satir("pcName ve message", 1, R"({"pcName":[],"message":{},"state":"on"})", R"({"state":"on"})",
          {uye + "pcName (dizi)", uye + "message (nesne)"});
    satir("steps nesne", 1, R"({"steps":{},"state":"on"})", R"({"state":"on"})",
          {uye + "steps (nesne)"});
    satir("adım status sayı", 1, R"({"steps":[{"text":"a","status":1}]})",
          R"({"steps":[{"text":"a"}]})", {uye + "status (sayı)"});
    satir("canTurnOn sayı", 1, R"({"canTurnOn":1,"canForceOff":true})", R"({"canForceOff":true})",
          {uye + "canTurnOn (sayı)"});
    satir("pcId sayı", 1, R"({"pcId":1,"requestId":"r1"})", R"({"requestId":"r1"})",
          {uye + "pcId (sayı)"});
    satir("confirm metin", 1, R"({"confirm":"evet","state":"on"})", R"({"state":"on"})",
          {uye + "confirm (metin)"});
    // A partly read approval is no approval; the state around it stays.
    satir("onay items metin", 1, R"({"state":"off","confirm":{"title":"T","items":"a"}})",
          R"({"state":"off"})", {"Güç onayı yok sayıldı: yanlış türde üye items"});
    // A wrong member inside the approval drops the whole approval with one approval-specific
    // warning and no per-member warning.
    satir("onay başlığı doğru/yanlış", 1, R"({"state":"off","confirm":{"title":true}})",
          R"({"state":"off"})", {"Güç onayı yok sayıldı: yanlış türde üye title"});
    // A wrong requestId warns once for the state and again because it also drops the approval; the
    // equivalent therefore has neither.
    satir("onaylı durumda requestId sayı", 1,
          R"({"requestId":5,"state":"off","confirm":{"title":"T"}})", R"({"state":"off"})",
          {uye + "requestId (sayı)", "Güç onayı yok sayıldı: yanlış türde üye requestId"});
    satir("izin id sayı", 2, R"({"id":1,"title":"A"})", R"({"title":"A"})", {uye + "id (sayı)"});
    satir("izin title, reason", 2, R"({"id":"a","title":2,"reason":false})", R"({"id":"a"})",
          {uye + "title (sayı)", uye + "reason (doğru/yanlış)"});
    satir("izin required, openable", 2, R"({"id":"a","required":"x","openable":0})",
          R"({"id":"a"})", {uye + "required (metin)", uye + "openable (sayı)"});
  }
  void yanlisTur() {
    QFETCH(int, kayit);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, esdeger);
    QFETCH(QStringList, uyarilar);
    // Picks the parser by the row's record kind; any value other than 0 or 1 means a permission.
    const auto ayni = [kayit](const QJsonObject& a, const QJsonObject& b) {
      if (kayit == 0) return Karsilama::json(a) == Karsilama::json(b);
      if (kayit == 1) return GucDurumu::json(a) == GucDurumu::json(b);
      return PcIzni::json(a) == PcIzni::json(b);
    };
    // Each listed warning must arrive, or the test fails for the missing message.
    for (const QString& u : uyarilar) QTest::ignoreMessage(QtWarningMsg, qPrintable(u));
    // Any warning not ignored above fails the test, so extra or differently worded warnings are
    // caught; the equivalent object is parsed under this rule too and must parse without warnings.
    QTest::failOnWarning(QRegularExpression("."));
    // Equality with the equivalent proves the wrong member was treated exactly as absent and
    // nothing else changed.
    QVERIFY(
        ayni(QJsonDocument::fromJson(json).object(), QJsonDocument::fromJson(esdeger).object()));
  }

  // The approval itself is read strictly (the power state above turns that into no approval).
  void onayKatiOkunur() {
    // Parsed on its own, a wrongly typed approval member throws; the power state parser turns that
    // into a warning and no approval, as the table above expects.
    QVERIFY_THROWS_EXCEPTION(YanlisTurHatasi, GucOnayi::json(nesne(R"({"title":true})")));
    QVERIFY_THROWS_EXCEPTION(YanlisTurHatasi, GucOnayi::json(nesne(R"({"items":"a"})")));
    QVERIFY_THROWS_EXCEPTION(YanlisTurHatasi, GucOnayi::json(nesne(R"({"action":1})")));
  }
};

// Runs with a core application only; none of these tests needs a window.
QTEST_GUILESS_MAIN(ProtokolTesti)
#include "tst_protokol.moc"
