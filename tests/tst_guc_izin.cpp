// Power approval and computer permissions on the chat screen's controller, over a scripted link:
// when dialogs open, what each answer sends, and what the permissions page shows.
#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <guc.h>
#include <izinler.h>
#include <sohbet_ekrani.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "r1|Başlık|a,b": requestId ("-" absent), title and items of an approval; "yok": no approval.
GucDurumu guc(const QString& kisa) {
  GucDurumu d;
  if (kisa == "yok") return d;
  const QStringList p = kisa.split('|');
  if (p[0] != "-") d.requestId = p[0];
  GucOnayi o;
  o.action = QStringLiteral("shutdown");
  o.title = p.value(1);
  if (!p.value(2).isEmpty()) o.items = p.value(2).split(',');
  d.confirm = o;
  return d;
}

// "id:gerekli:granted" with granted one of "+", "-", "?" (absent); gerekli "g" or "".
PcIzni izin(const QString& kisa) {
  const QStringList p = kisa.split(':');
  PcIzni i;
  i.id = p[0];
  i.title = p[0].toUpper();
  i.required = p.value(1) == "g";
  if (p.value(2) == "+") i.granted = true;
  if (p.value(2) == "-") i.granted = false;
  return i;
}
QList<PcIzni> izinler(const QString& kisa) {
  QList<PcIzni> l;
  for (const QString& k : kisa.split(' ', Qt::SkipEmptyParts)) l << izin(k);
  return l;
}

}  // namespace

class GucIzinTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  int _sira = 0;

  struct Oturum {
    std::unique_ptr<Ayarlar> ayarlar;
    BetikliSunucu* sunucu = nullptr;
    std::unique_ptr<SohbetEkraniDurumu> durum;
    // What the view was asked to open, in order.
    QStringList acilan;
    QList<QPointer<QObject>> kaynaklar;

    template <typename T>
    QList<T*> hepsi() const {
      QList<T*> l;
      for (const auto& k : kaynaklar)
        if (auto* t = qobject_cast<T*>(k.data())) l << t;
      return l;
    }
  };

  std::unique_ptr<Oturum> _oturum(bool karsila = true) {
    auto o = std::make_unique<Oturum>();
    o->ayarlar =
        bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                             std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                         QSettings::IniFormat)));
    bitir(o->ayarlar->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    o->sunucu = new BetikliSunucu;
    o->durum = std::make_unique<SohbetEkraniDurumu>(o->ayarlar.get(), o->sunucu);
    // The intents, recorded under the view each one asks for.
    const auto kaydet = [o = o.get()](const char* gorunum) {
      return [o, gorunum](QObject* kaynak) {
        o->acilan << QString::fromLatin1(gorunum);
        o->kaynaklar << kaynak;
      };
    };
    auto* b = o->durum->bilgisayar();
    connect(b, &BilgisayarDurumu::gucOnayiIstendi, this, kaydet("GucOnayi.qml"));
    connect(b, &BilgisayarDurumu::izinUyarisiIstendi, this, kaydet("IzinUyarisi.qml"));
    connect(b, &BilgisayarDurumu::izinSayfasiIstendi, this, kaydet("IzinlerSayfasi.qml"));
    o->durum->basla();
    if (karsila) o->sunucu->karsila();
    QTest::qWait(1);
    return o;
  }

  // Lets every deferred event and answer run.
  static void sakin() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QTest::qWait(1);
  }

 private slots:
  // The same approval opens once; a different requestId, title or items list, or a state
  // without an approval in between, opens it again.
  void onayImzasi_data() {
    QTest::addColumn<QStringList>("durumlar");
    QTest::addColumn<int>("diyalog");
    QTest::addColumn<QString>("sonImza");  // "yok": none
    QTest::newRow("aynısı üç kez")
        << QStringList{"r1|Kapat?|a,b", "r1|Kapat?|a,b", "r1|Kapat?|a,b"} << 1 << "r1|Kapat?|a,b";
    QTest::newRow("başka requestId")
        << QStringList{"r1|Kapat?|a", "r2|Kapat?|a"} << 2 << "r2|Kapat?|a";
    QTest::newRow("yanıtlandıktan sonra arada onaysız")
        << QStringList{"r1|Kapat?|a", "yanıtla", "yok", "r1|Kapat?|a"} << 2 << "r1|Kapat?|a";
    QTest::newRow("açıkken arada onaysız")
        << QStringList{"r1|Kapat?|a", "yok", "r1|Kapat?|a"} << 1 << "r1|Kapat?|a";
    QTest::newRow("açık olan herhangi birinin tekrarı")
        << QStringList{"-|A|x", "-|B|x", "-|A|x", "-|B|x", "-|A|x"} << 2 << "-|A|x";
    QTest::newRow("onaysızla biter") << QStringList{"r1|Kapat?|a", "yok"} << 1 << "yok";
    QTest::newRow("requestId yok, iki kez")
        << QStringList{"-|Kapat?|a", "-|Kapat?|a"} << 1 << "-|Kapat?|a";
    QTest::newRow("requestId yok ya da var")
        << QStringList{"-|Kapat?|a", "r1|Kapat?|a"} << 2 << "r1|Kapat?|a";
    QTest::newRow("başka başlık") << QStringList{"r1|Kapat?|a", "r1|Aç?|a"} << 2 << "r1|Aç?|a";
    QTest::newRow("öğe sırası") << QStringList{"r1|Kapat?|a,b", "r1|Kapat?|b,a"} << 2
                                << "r1|Kapat?|b,a";
    QTest::newRow("öğesiz") << QStringList{"r1|Kapat?|", "r1|Kapat?|"} << 1 << "r1|Kapat?|";
    QTest::newRow("hiç onay yok") << QStringList{"yok", "yok"} << 0 << "yok";
  }
  void onayImzasi() {
    QFETCH(QStringList, durumlar);
    QFETCH(QString, sonImza);
    auto o = _oturum();
    int yanit = 0;
    for (const QString& d : durumlar) {
      if (d == "yanıtla") {  // the user closes every open dialog
        sakin();
        for (auto* soru : o->hepsi<GucSorusu>())
          if (!soru->yanitlandi()) soru->yanitla(false), ++yanit;
        sakin();
        continue;
      }
      o->sunucu->gucYolla(guc(d));
    }
    sakin();
    QTEST(int(o->acilan.count("GucOnayi.qml")), "diyalog");
    QCOMPARE(o->durum->bilgisayar()->sonOnayImzasi(),
             sonImza == "yok" ? std::nullopt : std::optional<QString>(sonImza));
    QCOMPARE(o->sunucu->gucIstekleri.size(), yanit);  // only the user's answers
  }

  // At most three approval dialogs are open; a further distinct approval is declined at once.
  // Steps: approvals as in onayImzasi, "yanıtla" closes the oldest open dialog.
  void onaySiniri_data() {
    QTest::addColumn<QStringList>("adimlar");
    QTest::addColumn<int>("diyalog");
    QTest::addColumn<int>("reddedilen");  // "dismiss" sent, by the user or at once
    QStringList yirmi;
    for (int i = 0; i < 20; ++i) yirmi << QStringLiteral("r%1|Kapat?|a").arg(i);
    QTest::newRow("yirmi farklı istek") << yirmi << 3 << 17;
    QTest::newRow("sınırdakinin tekrarı bir kez reddedilir")
        << QStringList{"r1|K|", "r2|K|", "r3|K|", "r4|K|", "r4|K|"} << 3 << 1;
    QTest::newRow("yanıtlanınca yer açılır")
        << QStringList{"r1|K|", "r2|K|", "r3|K|", "yanıtla", "r4|K|"} << 4 << 1;
  }
  void onaySiniri() {
    QFETCH(QStringList, adimlar);
    auto o = _oturum();
    for (const QString& a : adimlar) {
      if (a == "yanıtla") {
        sakin();
        o->hepsi<GucSorusu>().first()->yanitla(false);
        sakin();
        continue;
      }
      o->sunucu->gucYolla(guc(a));
    }
    sakin();
    QTEST(int(o->acilan.count("GucOnayi.qml")), "diyalog");
    QTEST(int(o->sunucu->gucIstekleri.count("dismiss:onaysız")), "reddedilen");
    QCOMPARE(o->sunucu->gucIstekleri.size(), o->sunucu->gucIstekleri.count("dismiss:onaysız"));
  }

  // Each way a dialog ends sends exactly one power request.
  void onayYaniti_data() {
    QTest::addColumn<QList<int>>("yanitlar");  // 1 confirm, 0 decline; the first counts
    QTest::addColumn<QStringList>("gonderilen");
    QTest::newRow("onay") << QList<int>{1} << QStringList{"kapat-simdi:onaylı"};
    QTest::newRow("vazgeç") << QList<int>{0} << QStringList{"dismiss:onaysız"};
    QTest::newRow("iki kez yanıt") << QList<int>{1, 0, 1} << QStringList{"kapat-simdi:onaylı"};
  }
  void onayYaniti() {
    QFETCH(QList<int>, yanitlar);
    auto o = _oturum();
    GucDurumu d = guc("r1|Kapat?|a");
    d.confirm->action = QStringLiteral("kapat-simdi");
    o->sunucu->gucYolla(d);
    sakin();
    QCOMPARE(o->hepsi<GucSorusu>().size(), 1);
    GucSorusu* soru = o->hepsi<GucSorusu>().first();
    QCOMPARE(soru->confirmLabel(), QStringLiteral("Evet"));
    for (int y : yanitlar) soru->yanitla(y == 1);
    sakin();
    QTEST(o->sunucu->gucIstekleri, "gonderilen");
    QTRY_VERIFY(o->kaynaklar.first().isNull());  // the question goes once answered
    // Later states without or with the same approval do not close or reopen anything.
    o->sunucu->gucYolla(guc("r1|Kapat?|a"));
    sakin();
    QCOMPARE(o->acilan.size(), 1);
  }

  // A second approval while the first is open opens a second dialog; each answers for itself,
  // and neither closes by itself.
  void ikiDiyalog() {
    auto o = _oturum();
    GucDurumu a = guc("r1|Kapat?|a"), b = guc("r2|Yeniden başlat?|");
    b.confirm->action = QStringLiteral("restart");
    o->sunucu->gucYolla(a);
    o->sunucu->gucYolla(b);
    o->sunucu->gucYolla(guc("yok"));
    sakin();
    const auto sorular = o->hepsi<GucSorusu>();
    QCOMPARE(sorular.size(), 2);
    QVERIFY(!sorular[0]->yanitlandi() && !sorular[1]->yanitlandi());
    sorular[1]->yanitla(true);
    sakin();
    sorular[0]->yanitla(false);
    sakin();
    QCOMPARE(o->sunucu->gucIstekleri, (QStringList{"restart:onaylı", "dismiss:onaysız"}));
  }

  // The screen goes while a dialog is open: the question ends without an answer to a link that
  // is gone, and nothing dangles.
  void ekranGiderken() {
    auto o = _oturum();
    o->sunucu->gucYolla(guc("r1|Kapat?|a"));
    sakin();
    QPointer<QObject> soru = o->kaynaklar.value(0);
    QVERIFY(soru);
    o->durum.reset();
    QTRY_VERIFY(soru.isNull());
  }

  void gucImzasiKurali() {
    QCOMPARE(gucImzasi(guc("yok")), std::nullopt);
    QCOMPARE(gucImzasi(guc("r7|Başlık|x,y,z")), QStringLiteral("r7|Başlık|x,y,z"));
    // An absent requestId is one fixed text, the same every time.
    QCOMPARE(gucImzasi(guc("-|B|")), gucImzasi(guc("-|B|")));
    QVERIFY(gucImzasi(guc("-|B|"))->endsWith(QStringLiteral("|B|")));
  }

  // Missing: required and explicitly not granted. Signature: sorted ids.
  void eksikler_data() {
    QTest::addColumn<QString>("izinler");
    QTest::addColumn<QString>("imza");
    QTest::addColumn<QString>("metin");
    QTest::newRow("hiçbiri") << "a:g:+ b::-"
                             << ""
                             << "";
    QTest::newRow("bilinmeyen eksik sayılmaz") << "a:g:?"
                                               << ""
                                               << "";
    QTest::newRow("gereksiz kapalı") << "a::-"
                                     << ""
                                     << "";
    QTest::newRow("bir tane") << "ekran:g:- disk:g:+"
                              << "ekran"
                              << "EKRAN izni kapalı.";
    QTest::newRow("sıralı imza, liste sırasında metin")
        << "zeta:g:- Alfa:g:- beta:g:-"
        << "Alfa,beta,zeta"
        << "ZETA, ALFA, BETA izinleri kapalı. Bu izinler olmadan asistan bilgisayarda bazı işleri "
           "yapamaz.";
    QTest::newRow("aynı id iki kez") << "x:g:- x:g:-"
                                     << "x,x"
                                     << "X, X izinleri kapalı. Bu izinler olmadan asistan "
                                        "bilgisayarda bazı işleri yapamaz.";
    QTest::newRow("id yok") << ":g:-"
                            << ""
                            << " izni kapalı.";
  }
  void eksikler() {
    QFETCH(QString, izinler);
    QFETCH(QString, metin);
    const QList<PcIzni> eksik = eksikIzinler(::izinler(izinler));
    QTEST(izinImzasi(eksik), "imza");
    if (!eksik.isEmpty()) QCOMPARE(izinUyarisiMetni(eksik), metin);
  }

  void uyariMetniGerekce() {
    PcIzni i = izin("ekran:g:-");
    i.title = QStringLiteral("Ekran Kaydı");
    i.reason = QStringLiteral("Ekrandaki belgeleri görebilmek için");
    QCOMPARE(izinUyarisiMetni({i}),
             QStringLiteral("Ekran Kaydı izni kapalı.\nEkrandaki belgeleri görebilmek için"));
  }

  // The warning opens once per distinct set of missing permissions, only while welcomed with
  // the computer connected. Steps: "karsila:LIST", "pc:bagli|kopuk:LIST", "kop" (link drops).
  void izinUyarisi_data() {
    QTest::addColumn<QStringList>("adimlar");
    QTest::addColumn<QStringList>("uyarilar");  // the signature of each warning shown
    QTest::newRow("karşılamada eksik") << QStringList{"karsila:a:g:- b:g:+"} << QStringList{"a"};
    QTest::newRow("aynı küme tekrar")
        << QStringList{"karsila:a:g:-", "pc:bagli:a:g:-", "pc:bagli:a:g:- b::-"}
        << QStringList{"a"};
    QTest::newRow("başka sırada aynı küme")
        << QStringList{"karsila:a:g:- b:g:-", "pc:bagli:b:g:- a:g:-"} << QStringList{"a,b"};
    QTest::newRow("bilinmeyen uyarmaz") << QStringList{"karsila:a:g:?"} << QStringList{};
    QTest::newRow("bilgisayar bağlı değilken uyarmaz, bağlanınca uyarır")
        << QStringList{"karsila", "pc:kopuk:a:g:-", "pc:bagli:a:g:-"} << QStringList{"a"};
    QTest::newRow("karşılama yokken uyarmaz") << QStringList{"pc:bagli:a:g:-"} << QStringList{};
    QTest::newRow("yeniden bağlanınca aynı küme uyarmaz")
        << QStringList{"karsila:a:g:-", "kop", "karsila:a:g:-"} << QStringList{"a"};
    QTest::newRow("hepsi açıldıktan sonra yeniden")
        << QStringList{"karsila:a:g:-", "pc:bagli:a:g:+", "pc:bagli:a:g:-"}
        << QStringList{"a", "a"};
    QTest::newRow("küme büyüyünce")
        << QStringList{"karsila:a:g:-", "pc:bagli:a:g:- b:g:-", "pc:bagli:b:g:-"}
        << QStringList{"a", "a,b", "b"};
  }
  void izinUyarisi() {
    QFETCH(QStringList, adimlar);
    auto o = _oturum(false);
    QStringList uyarilar;
    connect(o->durum->bilgisayar(), &BilgisayarDurumu::izinUyarisiIstendi, this,
            [&] { uyarilar << o->durum->bilgisayar()->sonIzinImzasi(); });
    for (const QString& a : adimlar) {
      const QString tur = a.section(':', 0, 0), liste = a.section(':', 1);
      if (tur == "karsila") o->sunucu->karsila(true, std::nullopt, izinler(liste));
      if (tur == "kop") o->sunucu->kopar();
      if (tur == "pc")
        o->sunucu->pcDurumu(liste.section(':', 0, 0) == "bagli", izinler(liste.section(':', 1)));
      sakin();
    }
    QTEST(uyarilar, "uyarilar");
  }

  // The warning opens after the event that caused it, and not at all once the screen is gone.
  void uyariSonra() {
    auto o = _oturum(false);
    o->sunucu->karsila(true, std::nullopt, izinler("a:g:-"));
    QCoreApplication::processEvents();  // pcDegisti delivered, the warning not yet
    QCOMPARE(o->durum->bilgisayar()->sonIzinImzasi(), QStringLiteral("a"));
    QVERIFY(o->acilan.isEmpty());
    o->durum.reset();
    sakin();
    QVERIFY(o->acilan.isEmpty());
  }

  // "İzinlere bak" opens the permissions page over the screen and closes the warning.
  void uyaridanSayfaya() {
    auto o = _oturum(false);
    o->sunucu->karsila(true, std::nullopt, izinler("a:g:-"));
    sakin();
    QCOMPARE(o->acilan, QStringList{"IzinUyarisi.qml"});
    QPointer<IzinUyarisi> uyari = o->hepsi<IzinUyarisi>().first();
    uyari->izinlereBak();
    QCOMPARE(o->acilan, (QStringList{"IzinUyarisi.qml", "IzinlerSayfasi.qml"}));
    QTRY_VERIFY(uyari.isNull());
    QCOMPARE(o->hepsi<IzinlerSayfasiDurumu>().first()->rowCount(), 1);
  }

  // Subtitle, icon and button of a row by granted / openable / reason, before and after
  // "Bilgisayarda aç".
  void satir_data() {
    QTest::addColumn<QVariant>("granted");  // invalid: absent
    QTest::addColumn<bool>("openable");
    QTest::addColumn<bool>("gerekce");
    QTest::addColumn<IzinlerSayfasiDurumu::Simge>("simge");
    QTest::addColumn<QString>("altyazi");
    QTest::addColumn<bool>("dugme");
    const QString sorulur = QStringLiteral("İlk kullanımda bilgisayarda bir kez sorulur.");
    QTest::newRow("açık") << QVariant(true) << true << true << IzinlerSayfasiDurumu::Simge::Acik
                          << "Neden" << false;
    QTest::newRow("açık, gerekçesiz")
        << QVariant(true) << false << false << IzinlerSayfasiDurumu::Simge::Acik << "" << false;
    QTest::newRow("kapalı, açılabilir") << QVariant(false) << true << true
                                        << IzinlerSayfasiDurumu::Simge::Kapali << "Neden" << true;
    QTest::newRow("kapalı, açılamaz") << QVariant(false) << false << true
                                      << IzinlerSayfasiDurumu::Simge::Kapali << "Neden" << false;
    QTest::newRow("bilinmiyor, açılabilir")
        << QVariant() << true << true << IzinlerSayfasiDurumu::Simge::Bilinmiyor << "Neden" << true;
    QTest::newRow("bilinmiyor, açılamaz")
        << QVariant() << false << true << IzinlerSayfasiDurumu::Simge::Bilinmiyor << sorulur
        << false;
  }
  void satir() {
    QFETCH(QVariant, granted);
    QFETCH(bool, openable);
    QFETCH(bool, gerekce);
    PcIzni i;
    i.id = QStringLiteral("ekran");
    i.title = QStringLiteral("Ekran Kaydı");
    i.required = true;
    i.openable = openable;
    if (granted.isValid()) i.granted = granted.toBool();
    if (gerekce) i.reason = QStringLiteral("Neden");
    BetikliSunucu s;
    IzinlerSayfasiDurumu sayfa(&s);
    QTEST(IzinlerSayfasiDurumu::simge(i), "simge");
    QTEST(sayfa.altyazi(i), "altyazi");
    QTEST(sayfa.acilabilir(i), "dugme");
  }

  // "Bilgisayarda aç": the request goes out, the waiting subtitle stands until the computer
  // reports the permission granted; the page follows every report while open and forgets what
  // was opened once closed.
  void bilgisayardaAc() {
    auto o = _oturum(false);
    const QString bekleme = QStringLiteral(
        "Ayar bilgisayarda açıldı. Başındaki biri Nirvel Asistan'ın anahtarını açsın.");
    PcIzni ekran = izin("ekran:g:-");
    ekran.openable = true;
    ekran.reason = QStringLiteral("Ekranı görmek için");
    o->sunucu->karsila(true, std::nullopt, {ekran});
    sakin();
    o->durum->bilgisayar()->izinleriGoster();
    auto* sayfa = o->hepsi<IzinlerSayfasiDurumu>().first();
    auto satir = [&](int rol) { return sayfa->data(sayfa->index(0), rol); };
    QVERIFY(satir(IzinlerSayfasiDurumu::AcilabilirRol).toBool());

    sayfa->bilgisayardaAc(QStringLiteral("ekran"));
    QCOMPARE(o->sunucu->acilanIzinler, QStringList{"ekran"});
    QCOMPARE(satir(IzinlerSayfasiDurumu::AltyaziRol).toString(), bekleme);
    QVERIFY(!satir(IzinlerSayfasiDurumu::AcilabilirRol).toBool());

    o->sunucu->pcDurumu(true, {ekran});  // still off: still waiting
    sakin();
    QCOMPARE(satir(IzinlerSayfasiDurumu::AltyaziRol).toString(), bekleme);
    ekran.granted = true;
    o->sunucu->pcDurumu(true, {ekran});
    sakin();
    QCOMPARE(satir(IzinlerSayfasiDurumu::AltyaziRol).toString(), *ekran.reason);
    QCOMPARE(satir(IzinlerSayfasiDurumu::SimgeRol).value<IzinlerSayfasiDurumu::Simge>(),
             IzinlerSayfasiDurumu::Simge::Acik);

    ekran.granted = false;  // off again while the page is open: still remembered as opened
    o->sunucu->pcDurumu(true, {ekran});
    sakin();
    QCOMPARE(satir(IzinlerSayfasiDurumu::AltyaziRol).toString(), bekleme);

    o->sunucu->pcDurumu(false, {ekran});  // the computer goes: the page empties
    sakin();
    QVERIFY(sayfa->bos());
    o->sunucu->pcDurumu(true, {ekran});
    sakin();

    QPointer<IzinlerSayfasiDurumu> eski = sayfa;
    sayfa->kapat();
    QTRY_VERIFY(eski.isNull());
    o->durum->bilgisayar()->izinleriGoster();
    sayfa = o->hepsi<IzinlerSayfasiDurumu>().last();
    QVERIFY(satir(IzinlerSayfasiDurumu::AcilabilirRol).toBool());  // forgotten
  }

  void bosSayfa() {
    auto o = _oturum(false);
    o->sunucu->pcDurumu(true, izinler("a:g:-"));  // no welcome: nothing to show
    sakin();
    o->durum->bilgisayar()->izinleriGoster();
    QVERIFY(o->hepsi<IzinlerSayfasiDurumu>().first()->bos());
    QVERIFY(!o->durum->bilgisayar()->izinlerVar());
  }

  void baslikDugmesi() {
    auto o = _oturum(false);
    o->sunucu->karsila(true, std::nullopt, izinler("a:g:+ b:g:?"));
    sakin();
    QVERIFY(o->durum->bilgisayar()->izinlerVar());
    QVERIFY(!o->durum->bilgisayar()->izinEksik());
    o->sunucu->pcDurumu(true, izinler("a:g:- b:g:?"));
    sakin();
    QVERIFY(o->durum->bilgisayar()->izinEksik());
  }

  // One report as kept: the first permission of each id; id-less ones all stay.
  void izinListesiKurali_data() {
    QTest::addColumn<QString>("izinler");
    QTest::addColumn<QString>("kalan");  // "id:granted" of each row kept
    QTest::addColumn<int>("tekrar");
    QTest::newRow("tekrarsız") << "a:g:- b:g:+"
                               << "a:- b:+" << 0;
    QTest::newRow("aynı id: ilki kalır") << "x:g:- y:g:? x:g:+ x:g:?"
                                         << "x:- y:?" << 2;
    QTest::newRow("kimliksizler kalır") << ":g:- :g:+ a:g:?"
                                        << ":- :+ a:?" << 0;
  }
  void izinListesiKurali() {
    QFETCH(QString, izinler);
    const IzinListesi l = izinListesi(::izinler(izinler));
    QStringList kalan;
    for (const PcIzni& i : l.izinler)
      kalan << i.id + ':' + (i.granted ? (*i.granted ? "+" : "-") : "?");
    QTEST(kalan.join(' '), "kalan");
    QTEST(l.tekrar, "tekrar");
  }

  // Over the screen: a repeated id neither takes over the first row's state nor doubles the
  // warning, and a permission without an id never offers "Bilgisayarda aç".
  void tekrarVeKimliksiz() {
    auto o = _oturum(false);
    QList<PcIzni> l = izinler("x:g:- x:g:+ :g:-");
    for (PcIzni& i : l) i.openable = true;
    QTest::ignoreMessage(QtWarningMsg, "İzin listesi: aynı kimlikle gelen 1 izin atlandı");
    o->sunucu->karsila(true, std::nullopt, l);
    sakin();
    QCOMPARE(o->durum->bilgisayar()->sonIzinImzasi(), QStringLiteral(",x"));
    o->durum->bilgisayar()->izinleriGoster();
    auto* sayfa = o->hepsi<IzinlerSayfasiDurumu>().first();
    QCOMPARE(sayfa->rowCount(), 2);
    const auto rol = [&](int satir, int r) { return sayfa->data(sayfa->index(satir), r); };
    QCOMPARE(rol(0, IzinlerSayfasiDurumu::SimgeRol).value<IzinlerSayfasiDurumu::Simge>(),
             IzinlerSayfasiDurumu::Simge::Kapali);
    QVERIFY(rol(0, IzinlerSayfasiDurumu::AcilabilirRol).toBool());
    QVERIFY(!rol(1, IzinlerSayfasiDurumu::AcilabilirRol).toBool());
    QTest::ignoreMessage(QtWarningMsg, "İzin açılmadı: kimliği yok");
    sayfa->bilgisayardaAc(QString());
    QVERIFY(o->sunucu->acilanIzinler.isEmpty());
  }

  // A report of 100,000 permissions keeps 1,000 rows; the page says how many it left out.
  void cokIzin() {
    auto o = _oturum(false);
    QList<PcIzni> cok;
    for (int i = 0; i < 100000; ++i) cok << izin(QStringLiteral("i%1:g:-").arg(i % 50000));
    QTest::ignoreMessage(QtWarningMsg, "İzin listesi: aynı kimlikle gelen 50000 izin atlandı");
    QTest::ignoreMessage(QtWarningMsg, "İzin listesi: sınırı (1000) aşan 49000 izin atlandı");
    o->sunucu->karsila(true, std::nullopt, cok);
    sakin();
    o->durum->bilgisayar()->izinleriGoster();
    auto* sayfa = o->hepsi<IzinlerSayfasiDurumu>().first();
    QCOMPARE(sayfa->rowCount(), 1000);
    QCOMPARE(sayfa->data(sayfa->index(999), IzinlerSayfasiDurumu::IdRol).toString(), "i999");
    QCOMPARE(sayfa->fazlaMetni(),
             QStringLiteral("Bilgisayar 49.000 izin daha bildirdi; burada ilk 1.000 izin "
                            "gösteriliyor."));
    QCOMPARE(o->durum->bilgisayar()->sonIzinImzasi().count(',') + 1, 1000);
    o->sunucu->pcDurumu(true, cok.mid(0, 3));
    sakin();
    QCOMPARE(sayfa->rowCount(), 3);
    QCOMPARE(sayfa->fazlaMetni(), QString());
  }

  // Hidden direction controls in what the user approves or reads are shown, never obeyed.
  void gorunurMetinler() {
    const QString sahte = u"fatura\u202Efdp.exe"_qs, gorunen = u"fatura⟨U+202E⟩fdp.exe"_qs;
    GucOnayi onay;
    onay.title = onay.confirmLabel = sahte;
    onay.message = sahte + '\n' + sahte;
    onay.items = {sahte};
    const GucSorusu soru(onay);
    QCOMPARE(soru.title(), gorunen);
    QCOMPARE(soru.message(), gorunen + '\n' + gorunen);
    QCOMPARE(soru.items(), QStringList{gorunen});
    QCOMPARE(soru.confirmLabel(), gorunen);

    PcIzni i = izin("ekran:g:-");
    i.title = sahte;
    i.reason = sahte;
    i.openable = true;
    QCOMPARE(izinUyarisiMetni({i}), gorunen + " izni kapalı.\n" + gorunen);
    QCOMPARE(izinUyarisiMetni({i, i}).left(gorunen.size() * 2 + 2), gorunen + ", " + gorunen);
    BetikliSunucu s;
    s.karsila(true, u" Ofis\u202E "_qs, {i});
    IzinlerSayfasiDurumu sayfa(&s);
    QCOMPARE(sayfa.data(sayfa.index(0), IzinlerSayfasiDurumu::BaslikRol).toString(), gorunen);
    QCOMPARE(sayfa.data(sayfa.index(0), IzinlerSayfasiDurumu::AltyaziRol).toString(), gorunen);
    QCOMPARE(s.pcGorunenAdi(), u"Ofis⟨U+202E⟩"_qs);
    QCOMPARE(s.pcAdi(), u" Ofis\u202E "_qs);  // the stored name stays as reported
  }

  // Hundreds of permissions with duplicate and missing ids and very long texts: the rules hold.
  void kotuGirdi() {
    auto o = _oturum(false);
    QList<PcIzni> cok;
    for (int i = 0; i < 400; ++i) {
      PcIzni p = izin(QStringLiteral("i%1:g:-").arg(i % 150));
      if (i % 7 == 0) p.id.clear();
      p.title = QString(2000, QChar(u'ş'));
      p.openable = true;
      cok << p;
    }
    o->sunucu->karsila(true, std::nullopt, cok);
    sakin();
    QCOMPARE(o->acilan.count("IzinUyarisi.qml"), 1);
    QCOMPARE(o->durum->bilgisayar()->sonIzinImzasi(),
             izinImzasi(eksikIzinler(izinListesi(cok).izinler)));
    std::reverse(cok.begin(), cok.end());
    o->sunucu->pcDurumu(true, cok);
    sakin();
    QCOMPARE(o->acilan.count("IzinUyarisi.qml"), 1);
    o->durum->bilgisayar()->izinleriGoster();
    auto* sayfa = o->hepsi<IzinlerSayfasiDurumu>().first();
    // The 150 ids once each, and the 58 id-less rows.
    QCOMPARE(sayfa->rowCount(), 150 + 58);
    sayfa->bilgisayardaAc(QString());
    QVERIFY(o->sunucu->acilanIzinler.isEmpty());

    GucDurumu d = guc("r1|" + QString(100000, QChar(u'K')) + "|");
    for (int i = 0; i < 500; ++i) d.confirm->items << QString::number(i);
    o->sunucu->gucYolla(d);
    o->sunucu->gucYolla(d);
    sakin();
    QCOMPARE(o->acilan.count("GucOnayi.qml"), 1);
  }
};

QTEST_MAIN(GucIzinTesti)
#include "tst_guc_izin.moc"
