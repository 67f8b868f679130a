// The settings hub on the window's page stack, and the chat's settings sequence.
#include <ayarlar.h>
#include <ayarlar_ekrani.h>
#include <cekirdek/sayfalar.h>
#include <cekirdek/surum_bilgisi.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gelistirme_sureci.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <destek/sahte_ajan.h>
#include <gelistirme_ortak.h>
#include <kabuk/sistem_gorunumu.h>
#include <sohbet_ekrani.h>
#include <sunucu.h>
#include <mesaj.h>
#include <sohbet/arsiv.h>
#include <sohbet/gecmis.h>
#include <tema.h>

#include <QAccessible>
#include <masaustu/sihirbaz_kutuphanesi.h>
#include <qcorosignal.h>
#include <qcorotimer.h>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

std::unique_ptr<Ayarlar> ayarlarAc(const QTemporaryDir& dizin) {
  return bitir(
      Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                     std::make_unique<QSettings>(dizin.filePath("t.ini"), QSettings::IniFormat)));
}

// The window's page stack with an empty first page, as under the chat screen.
const QString kYigin = QStringLiteral(
    "SayfaYigini { objectName: \"sayfaYigini\"; anchors.fill: parent; initialItem: Item { "
    "objectName: \"altSayfa\" } }");

}  // namespace

class AyarlarEkraniTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  std::unique_ptr<Ayarlar> _ayarlar;

  // An item named `ad` in the window, a visible one first (pages and dialogs live in the visual
  // tree, not always under the window's object tree).
  static QQuickItem* bul(QmlPencere& p, const QString& ad) {
    const auto hepsi = p.hepsi(ad);
    for (auto it = hepsi.rbegin(); it != hepsi.rend(); ++it)
      if ((*it)->isVisible()) return *it;
    return hepsi.isEmpty() ? p.bul(ad) : hepsi.last();
  }

  // A press and release as a hand makes them (a list's flickable ignores a zero-length press).
  static void tikla(QmlPencere& p, QQuickItem* oge) {
    const QPoint orta = oge->mapToScene(QPointF(oge->width() / 2, oge->height() / 2)).toPoint();
    QTest::mouseMove(p.pencere(), orta);
    QTest::mousePress(p.pencere(), Qt::LeftButton, {}, orta, 20);
    QTest::mouseRelease(p.pencere(), Qt::LeftButton, {}, orta, 80);
  }
  // The stack has finished its transitions.
  static bool durgun(QmlPencere& p) {
    return QTest::qWaitFor(
        [&] { return !p.bul(QStringLiteral("sayfaYigini"))->property("busy").toBool(); }, 5000);
  }

  QQuickItem* ustSayfa(QmlPencere& p) {
    auto* yigin = bul(p, QStringLiteral("sayfaYigini"));
    return yigin ? yigin->property("currentItem").value<QQuickItem*>() : nullptr;
  }
  // The hub opened on `p`'s stack, its list shown.
  QQuickItem* hubAc(QmlPencere& p) {
    Sayfalar::ornek().git(int(Sayfalar::Sayfa::Ayarlar),
                          {{QStringLiteral("ayarlar"), QVariant::fromValue(_ayarlar.get())}});
    auto durum = [&] { return p.bul<AyarlarEkraniDurumu>(QStringLiteral("ayarlarDurumu")); };
    if (!QTest::qWaitFor([&] { return durum() && durum()->yuklendi(); }, 5000) || !durgun(p))
      return nullptr;
    return bul(p, QStringLiteral("ayarlarEkrani"));
  }
  // Closes every page while the window still stands.
  static bool kapat() {
    return QTest::qWaitFor(
        [] {
          Sayfalar::ornek().geri();
          return Sayfalar::ornek().derinlik() == 0;
        },
        5000);
  }
  // The hub's rows as shown: each visible row's name, place in the list and value.
  static QStringList satirlar(QmlPencere& p) {
    auto* kaydirma =
        bul(p, QStringLiteral("ayarlarListesi"))->property("contentItem").value<QQuickItem*>();
    QStringList l;
    std::function<void(QQuickItem*)> gez = [&](QQuickItem* o) {
      const QString ad = o->objectName();
      if (o->isVisible() && (ad.startsWith(QLatin1String("ayarlar-")) ||
                             ad == QLatin1String("ayarlarBasligi") ||
                             ad == QLatin1String("ayarlarIpucu")))
        l << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(ad)
                 .arg(o->mapToItem(kaydirma, QPointF(0, 0)).y() +
                      kaydirma->property("contentY").toReal())
                 .arg(o->property("acik").toString(), o->property("deger").toString(),
                      o->property("text").toString());
      for (auto* c : o->childItems()) gez(c);
    };
    gez(kaydirma);
    return l;
  }
  // The hub's row `ad`, scrolled into view.
  static QQuickItem* satiraGit(QmlPencere& p, const QString& ad) {
    auto* satir = bul(p, ad);
    if (!satir) return nullptr;
    auto* kaydirma =
        bul(p, QStringLiteral("ayarlarListesi"))->property("contentItem").value<QQuickItem*>();
    kaydirma->setProperty("contentY",
                          std::max<qreal>(0, satir->mapToItem(kaydirma, QPointF(0, 0)).y() - 100));
    QTest::qWait(50);
    return satir;
  }
  static QString deger(QmlPencere& p, const QString& satir) {
    auto* s = bul(p, QStringLiteral("ayarlar-") + satir);
    return s ? s->property("deger").toString() : QStringLiteral("(satır yok)");
  }

 private slots:
  void initTestCase() { _ayarlar = ayarlarAc(_dizin); }

  void basliklarDuzBuyukHarf() {
    QmlPencere p(kYigin);
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });  // before the window goes
    QVERIFY(p.acildi());
    QVERIFY(hubAc(p));
    QStringList metinler;
    for (auto* b : p.hepsi(QStringLiteral("ayarlarBasligi"))) {
      metinler << b->property("text").toString();
      // Screen readers read the same capitals.
      QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), metinler.last());
    }
    QCOMPARE(metinler, (QStringList{"BU BİLGİSAYAR", "SES", "SOHBET", "UYGULAMA", "CİHAZ"}));
    const auto basliklar = p.hepsi(QStringLiteral("sayfaBasligi"));
    QCOMPARE(basliklar.size(), 1);
    QCOMPARE(basliklar.first()->property("text").toString(), QStringLiteral("Ayarlar"));
    QCOMPARE(p.hepsi(QStringLiteral("ayarlarIpucu")).last()->property("text").toString(),
             QStringLiteral("Sunucu bu bilgisayarı bu numarayla tanır. Bilgisayar yeniden "
                            "eşleştirilince numara da yenilenir."));
  }

  // "Görünüm": the choice is stored and the palette switches at once, the page it is on too.
  void gorunumSecimi() {
    QmlPencere p(kYigin);
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });
    QVERIFY(p.acildi());
    TemaSecici secici(_ayarlar.get(), nullptr, p.tema());
    QVERIFY(hubAc(p));
    QCOMPARE(_ayarlar->gorunum(), Ayarlar::GorunumTercihi::Sistem);
    QVERIFY(bul(p, QStringLiteral("gorunum-0"))->property("checked").toBool());
    const auto zemin = [&] {
      return QmlPencere::renk(p.resim(QStringLiteral("ayarlar-gorunum")),
                              bul(p, QStringLiteral("ayarlarEkrani")), QPointF(4, 200));
    };
    QCOMPARE(zemin(), QColor(0xF2, 0xF5, 0xF9));
    tikla(p, bul(p, QStringLiteral("gorunum-2")));
    QTRY_COMPARE(_ayarlar->gorunum(), Ayarlar::GorunumTercihi::Koyu);
    QVERIFY(p.tema()->koyu());
    QTRY_COMPARE(zemin().rgb(), AsistanPaleti::koyuPalet().arkaPlan.rgb());
    QTRY_VERIFY(bul(p, QStringLiteral("gorunum-2"))->property("checked").toBool());
    tikla(p, bul(p, QStringLiteral("gorunum-1")));
    QTRY_COMPARE(_ayarlar->gorunum(), Ayarlar::GorunumTercihi::Acik);
    QVERIFY(!p.tema()->koyu());
    bitir(_ayarlar->gorunumYaz(Ayarlar::GorunumTercihi::Sistem));
  }

  // The room between rows: more above each section's header, a little between two cards.
  void satirAraliklari() {
    QmlPencere p(kYigin);
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });
    QVERIFY(p.acildi());
    QVERIFY(hubAc(p));
    QList<QQuickItem*> satirlar;
    // No portal on the test bus: the shortcut row is the one-line hint.
    QTRY_COMPARE(GenelKisayol::ornek().durum(), GenelKisayol::Durum::Yok);
    for (const char* ad :
         {"ayarlarBasligi", "ayarlar-kurulum", "ayarlar-telefon", "ayarlar-ses", "ayarlar-enter",
          "ayarlar-yaziBoyutu", "ayarlar-gorunum", "ayarlar-tanitim", "ayarlar-kisayollar",
          "ayarlar-arkaPlan",
          "ayarlar-oturumBaslangici", "ayarlar-bildirimler", "ayarlar-gecmis", "ayarlar-surum",
          "ayarlar-dikteKisayolu", "ayarlar-cihaz", "ayarlarIpucu"})
      for (auto* o : p.hepsi(QString::fromLatin1(ad)))
        if (o->isVisible()) satirlar << o;
    QCOMPARE(satirlar.size(), 22);
    auto ust = [](QQuickItem* o) { return o->mapToScene({0, 0}).y(); };
    std::sort(satirlar.begin(), satirlar.end(),
              [&](QQuickItem* a, QQuickItem* b) { return ust(a) < ust(b); });
    QList<qreal> araliklar;
    for (qsizetype i = 1; i < satirlar.size(); ++i)
      araliklar << ust(satirlar[i]) - ust(satirlar[i - 1]) - satirlar[i - 1]->height();
    QCOMPARE(araliklar, (QList<qreal>{0,  10, 24, 0,  24, 0,  10, 0,  24, 0,
                                      10, 10, 10, 10, 10, 10, 10, 0,  24, 0,  0}));
  }

  // The desktop's switches, pressed as a hand does: closing to the tray is a preference, the
  // start at login an XDG autostart entry that starts the program hidden; both on, then off.
  void anahtarlar_data() {
    QTest::addColumn<QString>("satir");
    QTest::newRow("arka planda çalışsın") << "arkaPlan";
    QTest::newRow("oturum açılınca başlasın") << "oturumBaslangici";
  }
  void anahtarlar() {
    QFETCH(QString, satir);
    QTemporaryDir xdg;
    const QByteArray eskiXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", xdg.path().toUtf8());
    const auto xdgGeri = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", eskiXdg); });
    const QString giris = xdg.filePath(QStringLiteral("autostart/nirvel-asistan.desktop"));
    auto okunan = [&] {
      return satir == QLatin1String("arkaPlan") ? _ayarlar->arkaPlandaCalis()
                                                : QFile::exists(giris);
    };
    QVERIFY(!okunan());
    QmlPencere p(kYigin, nullptr, {480, 520});
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });
    QVERIFY(p.acildi());
    QVERIFY(hubAc(p));
    for (const bool acik : {true, false}) {
      auto* dugme = bul(p, QStringLiteral("ayarlar-") + satir);
      QVERIFY(dugme);
      auto* kaydirma =
          bul(p, QStringLiteral("ayarlarListesi"))->property("contentItem").value<QQuickItem*>();
      const qreal y =
          dugme->mapToItem(kaydirma, QPointF(0, 0)).y() + kaydirma->property("contentY").toReal();
      kaydirma->setProperty("contentY", std::max<qreal>(0, y - 100));
      QTest::qWait(50);
      tikla(p, dugme);
      QTRY_COMPARE(okunan(), acik);
      QTRY_COMPARE(bul(p, QStringLiteral("ayarlar-") + satir)->property("acik").toBool(), acik);
      if (acik && satir == QLatin1String("oturumBaslangici")) {
        QFile f(giris);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString icerik = QString::fromUtf8(f.readAll());
        QVERIFY2(icerik.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")),
                 qPrintable(icerik));
        QVERIFY2(icerik.contains(QRegularExpression(QStringLiteral("\nExec=\\S.* --gizli\n"))),
                 qPrintable(icerik));
      }
    }
  }

  // The "Bildirimler" switch: on by default, a click turns it off in the preferences, and the
  // shortcut row says that no portal serves a global shortcut here.
  void bildirimAnahtari() {
    QmlPencere p(kYigin);
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });
    QVERIFY(p.acildi());
    QVERIFY(hubAc(p));
    QVERIFY(_ayarlar->bildirimler());
    auto* satir = satiraGit(p, QStringLiteral("ayarlar-bildirimler"));
    QVERIFY(satir);
    auto* anahtar = satir->findChild<QQuickItem*>(QStringLiteral("anahtar"));
    QVERIFY(anahtar && anahtar->property("checked").toBool());
    tikla(p, anahtar);
    QTRY_VERIFY(!_ayarlar->bildirimler());
    QTRY_VERIFY(!bul(p, QStringLiteral("ayarlar-bildirimler"))
                     ->findChild<QQuickItem*>(QStringLiteral("anahtar"))
                     ->property("checked")
                     .toBool());
    QTRY_COMPARE(GenelKisayol::ornek().durum(), GenelKisayol::Durum::Yok);
    p.resim(QStringLiteral("ayarlar-bildirimler"));
    QTRY_VERIFY(bul(p, QStringLiteral("ayarlar-dikteKisayolu"))
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("nirvel-asistan --dikte")));
    bitir(_ayarlar->bildirimlerYaz(true));
  }

  // "Enter ile gönder" is written to the preferences by its switch, and read back when the hub
  // opens again; the text size row shows the stored size.
  void enterIleGonderAnahtari() {
    QmlPencere p(kYigin);
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });
    QVERIFY(p.acildi());
    bitir(_ayarlar->yaziOlcegiYaz(130));
    const auto geriAl = qScopeGuard([this] {
      bitir(_ayarlar->enterIleGonderYaz(false));
      bitir(_ayarlar->yaziOlcegiYaz(100));
    });
    QVERIFY(hubAc(p));
    QCOMPARE(deger(p, QStringLiteral("yaziBoyutu")), QStringLiteral("%130"));
    p.resim(QStringLiteral("ayarlar-sohbet"));
    for (const bool beklenen : {true, false}) {
      auto* anahtar = bul(p, QStringLiteral("ayarlar-enter"))
                          ->findChild<QQuickItem*>(QStringLiteral("anahtar"));
      QVERIFY(anahtar);
      QCOMPARE(anahtar->property("checked").toBool(), !beklenen);
      tikla(p, anahtar);
      QTRY_COMPARE(_ayarlar->enterIleGonder(), beklenen);
      QTRY_COMPARE(bul(p, QStringLiteral("ayarlar-enter"))->property("acik").toBool(), beklenen);
    }
  }

  // Flipping a switch never moves the page: scrolled to the end, the row stays under the
  // pointer and the list where it was, so that a second click changes the same setting.
  void anahtarSayfayiKaydirmaz_data() {
    QTest::addColumn<QString>("satir");
    QTest::newRow("Enter ile gönder") << "enter";
    QTest::newRow("Bildirimler") << "bildirimler";
    QTest::newRow("arka planda") << "arkaPlan";
    QTest::newRow("oturum açılınca") << "oturumBaslangici";
  }
  void anahtarSayfayiKaydirmaz() {
    QFETCH(QString, satir);
    QTemporaryDir xdg;
    const QByteArray eskiXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", xdg.path().toUtf8());
    const auto xdgGeri = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", eskiXdg); });
    QmlPencere p(kYigin, nullptr, {400, 560});
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });
    QVERIFY(p.acildi());
    QVERIFY(hubAc(p));
    auto* kaydirma =
        bul(p, QStringLiteral("ayarlarListesi"))->property("contentItem").value<QQuickItem*>();
    const qreal enFazla = kaydirma->property("contentHeight").toReal() - kaydirma->height();
    QVERIFY(enFazla > 0);
    auto* dugme = bul(p, QStringLiteral("ayarlar-") + satir);
    QVERIFY(dugme);
    // As far down as the row stays in view: the end for the rows near it.
    const qreal son = std::min(enFazla, dugme->mapToItem(kaydirma, QPointF(0, 0)).y() - 100);
    kaydirma->setProperty("contentY", son);
    QTRY_COMPARE(kaydirma->property("contentY").toReal(), son);
    const bool once = dugme->property("acik").toBool();
    const QPointF yer = dugme->mapToScene(QPointF(0, 0));
    for (const bool acik : {!once, once}) {
      tikla(p, dugme);
      QTRY_COMPARE(bul(p, QStringLiteral("ayarlar-") + satir)->property("acik").toBool(), acik);
      // The frame after the change has been laid out and drawn.
      p.resim(QStringLiteral("ayarlar-anahtar-") + satir);
      QCOMPARE(kaydirma->property("contentY").toReal(), son);
      QCOMPARE(bul(p, QStringLiteral("ayarlar-") + satir)->mapToScene(QPointF(0, 0)), yer);
    }
  }

  // Every opening row opens its screen; leaving that screen shows the hub as it was.
  void satirlarAcarVeDoner_data() {
    QTest::addColumn<QString>("satir");
    QTest::addColumn<QString>("ajan");     // script of the scripted agent
    QTest::addColumn<QString>("acilan");   // an item of the opened screen
    QTest::addColumn<QString>("kapatan");  // what closes it ("" = it ends by itself)
    const QString bekleyen = QStringLiteral("echo $$ > \"$HOME/pid\"; exec sleep 30");
    QTest::newRow("kurulum, Kapat") << "kurulum" << bekleyen << "sihirbazBasligi"
                                    << "sihirbazKapat";
    QTest::newRow("telefon") << "telefon"
                             << "exit 3"
                             << "telefonQrKapat"
                             << "telefonQrKapat";
    QTest::newRow("ses") << "ses" << bekleyen << "sesKurulumEkrani"
                         << "geriDugmesi";
    QTest::newRow("tanıtım, Atla") << "tanitim" << bekleyen << "tanitim-atla"
                                   << "tanitim-atla";
  }
  void satirlarAcarVeDoner() {
    QFETCH(QString, satir);
    QFETCH(QString, ajan);
    QFETCH(QString, acilan);
    QFETCH(QString, kapatan);
    SahteAjan sahteAjan;
    sahteAjan.yaz(ajan);
    QmlPencere p(kYigin, nullptr, {480, 520});
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });  // before the window goes
    QVERIFY(p.acildi());
    auto* hub = hubAc(p);
    QVERIFY(hub);
    auto* liste = bul(p, QStringLiteral("ayarlarListesi"));
    auto* kaydirma = liste->property("contentItem").value<QQuickItem*>();
    QVERIFY(kaydirma);
    // The row in view, the list scrolled as far as that needs.
    auto* dugme = bul(p, QStringLiteral("ayarlar-") + satir);
    QVERIFY(dugme);
    const qreal y =
        dugme->mapToItem(kaydirma, QPointF(0, 0)).y() + kaydirma->property("contentY").toReal();
    const qreal enFazla =
        std::max<qreal>(0, kaydirma->property("contentHeight").toReal() - kaydirma->height());
    kaydirma->setProperty("contentY", std::min(enFazla, std::max<qreal>(0, y - 100)));
    QTest::qWait(50);
    const qreal kaydirilan = kaydirma->property("contentY").toReal();
    const QStringList onceki = satirlar(p);

    tikla(p, dugme);
    QTRY_VERIFY_WITH_TIMEOUT(bul(p, acilan) && bul(p, acilan)->isVisible(), 5000);
    if (satir == QLatin1String("kurulum"))
      QCOMPARE(bul(p, QStringLiteral("sihirbazBasligi"))->property("text").toString(),
               QStringLiteral("Kurulum ve izinler"));
    if (satir != QLatin1String("telefon")) {
      QCOMPARE(Sayfalar::ornek().derinlik(), 2);
      QVERIFY(ustSayfa(p) != hub);
    }
    if (!kapatan.isEmpty()) {
      QTRY_VERIFY_WITH_TIMEOUT(bul(p, kapatan) && bul(p, kapatan)->isVisible(), 5000);
      QVERIFY(durgun(p));
      QTest::qWait(300);  // a dialog's opening animation
      // The top page's control: the hub's own back control is further down the tree.
      tikla(p, bul(p, kapatan));
    }
    QTRY_COMPARE_WITH_TIMEOUT(Sayfalar::ornek().derinlik(), 1, 5000);
    QTRY_VERIFY(!bul(p, acilan) || !bul(p, acilan)->isVisible());
    QTRY_COMPARE(ustSayfa(p), hub);
    QVERIFY(durgun(p));
    QCOMPARE(kaydirma->property("contentY").toReal(), kaydirilan);
    QCOMPARE(satirlar(p), onceki);
    QVERIFY(!_ayarlar->tanitimGosterildi());

    // The hub's own back control closes it.
    tikla(p, bul(p, QStringLiteral("geriDugmesi")));
    QTRY_COMPARE(Sayfalar::ornek().derinlik(), 0);
  }

  void surumBilinenceyeKadarUcNokta() {
    bool hazir = false;
    SohbetBaglami baglam;
    baglam.surum = [&hazir]() -> QCoro::Task<std::optional<SurumBilgisi>> {
      while (!hazir) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
      co_return SurumBilgisi{QStringLiteral("1.4.0"), QStringLiteral("52")};
    };
    QmlPencere p(kYigin, nullptr, {480, 760},
                 [&](QQmlEngine& m) { SohbetBaglami::motoraKur(m, baglam); });
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });  // before the window goes
    QVERIFY(p.acildi());
    QVERIFY(hubAc(p));
    QCOMPARE(deger(p, "surum"), QStringLiteral("…"));
    hazir = true;
    QTRY_COMPARE(deger(p, "surum"), QStringLiteral("1.4.0 (52)"));
  }

  void ayarlarSirasi();

  // The text size row has its own "−" and "+": each press is one step, stored, and stops at
  // the range's ends.
  void yaziBoyutuDugmeleri() {
    QmlPencere p(kYigin);
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });
    QVERIFY(p.acildi());
    QVERIFY(hubAc(p));
    bitir(_ayarlar->yaziOlcegiYaz(190));
    const auto geriAl = qScopeGuard([this] { bitir(_ayarlar->yaziOlcegiYaz(100)); });
    QVERIFY(satiraGit(p, QStringLiteral("ayarlar-yaziBoyutu")));
    auto* buyut = bul(p, QStringLiteral("yaziBuyut"));
    auto* kucult = bul(p, QStringLiteral("yaziKucult"));
    QVERIFY(buyut && kucult && buyut->isVisible() && kucult->isVisible());
    tikla(p, buyut);
    QTRY_COMPARE(_ayarlar->yaziOlcegi(), 200);
    QTRY_COMPARE(deger(p, QStringLiteral("yaziBoyutu")), QStringLiteral("%200"));
    QTRY_VERIFY(!buyut->isEnabled());
    tikla(p, kucult);
    QTRY_COMPARE(_ayarlar->yaziOlcegi(), 190);
    QVERIFY(buyut->isEnabled());
  }

  // "Geçmişi temizle": asked once; once it is confirmed the dialog is gone and the row itself
  // says that the old conversations were deleted (no second dialog to close).
  void gecmisiTemizle() {
    const QString yol = _dizin.filePath(QStringLiteral("temizlenecek.sqlite"));
    {
      Gecmis g(yol, QStringLiteral("eski"));
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("Eski soru")));
      g.yeniOturum(_ayarlar->oturumId());
    }
    QmlPencere p(kYigin);
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });
    QVERIFY(p.acildi());
    Sayfalar::ornek().git(int(Sayfalar::Sayfa::Ayarlar),
                          {{QStringLiteral("ayarlar"), QVariant::fromValue(_ayarlar.get())},
                           {QStringLiteral("gecmisYolu"), yol}});
    QTRY_VERIFY(p.bul<AyarlarEkraniDurumu>(QStringLiteral("ayarlarDurumu")) &&
                p.bul<AyarlarEkraniDurumu>(QStringLiteral("ayarlarDurumu"))->yuklendi());
    QVERIFY(durgun(p));
    auto* satir = satiraGit(p, QStringLiteral("ayarlar-gecmis"));
    QVERIFY(satir);
    tikla(p, satir);
    QObject* soru = nullptr;
    QTRY_VERIFY((soru = p.pencere()->findChild<QObject*>(QStringLiteral("gecmisiTemizleSorusu"))) &&
                soru->property("opened").toBool());
    // "Temizle", the dialog's accepting button.
    QQuickItem* temizle = nullptr;
    auto* kutu = soru->property("footer").value<QQuickItem*>();
    QVERIFY(kutu);
    QTRY_VERIFY([&] {
      for (auto* b : kutu->findChildren<QQuickItem*>())
        if (b->inherits("QQuickAbstractButton") && b->property("text") == QStringLiteral("Temizle"))
          temizle = b;
      return temizle != nullptr;
    }());
    tikla(p, temizle);
    QTRY_COMPARE(satir->property("aciklama").toString(),
                 QStringLiteral("Eski konuşmalar silindi."));
    QTRY_VERIFY([&] {
      for (auto* o : p.pencere()->findChildren<QObject*>(QStringLiteral("gecmisiTemizleSorusu")))
        if (o->property("visible").toBool()) return false;
      return true;
    }());
    QTest::qWait(200);  // a second dialog, if one came, would be opening by now
    for (auto* o : p.pencere()->findChildren<QObject*>(QStringLiteral("gecmisiTemizleSorusu")))
      QVERIFY(!o->property("visible").toBool());
    QVERIFY(Arsiv(yol).konusmalar(QStringLiteral(""), 10).empty());
  }

  // Read from the preferences each time the list is built.
  void cihazNumarasi() {
    QTemporaryDir dizin;
    _ayarlar = ayarlarAc(dizin);
    QSettings(_ayarlar->tercihDosyasi(), QSettings::IniFormat).setValue("cihazId", QString());
    {
      QmlPencere p(kYigin);
      const auto sayfalariKapat = qScopeGuard([] { kapat(); });  // before the window goes
      QVERIFY(p.acildi());
      QVERIFY(hubAc(p));
      QCOMPARE(deger(p, "cihaz"), QString());
      Sayfalar::ornek().geri();
      QTRY_COMPARE(Sayfalar::ornek().derinlik(), 0);
    }
    bitir(_ayarlar->eslestirmeKaydet("k", "a1b2c3d4e5f6", "ozel", "sertifika", "wss://x/ws"));
    QmlPencere p(kYigin);
    const auto sayfalariKapat = qScopeGuard([] { kapat(); });  // before the window goes
    QVERIFY(p.acildi());
    QVERIFY(hubAc(p));
    QCOMPARE(deger(p, "cihaz"), QStringLiteral("a1b2c3d4e5f6"));
    _ayarlar = ayarlarAc(_dizin);
  }
};

// The chat's settings button opens the hub; closing it restarts the link, also when nothing
// changed, and an answer running meanwhile ends with the link-drop texts.
void AyarlarEkraniTesti::ayarlarSirasi() {
  QTemporaryDir klasor;
  gelistirmeKlasoruKur(klasor.path());
  // The computer reports no permissions, so no permission warning stands over the chat.
  QFile senaryo(klasor.filePath("senaryo.json"));
  QVERIFY(senaryo.open(QIODevice::WriteOnly));
  senaryo.write(R"({"permissions": []})");
  senaryo.close();
  GelistirmeSureci sunucu;
  QVERIFY(sunucu.baslat({"--senaryo", senaryo.fileName()}));
  const auto [sertifika, anahtar] = istemciKimligiVer("ayarlar");
  bitir(_ayarlar->eslestirmeKaydet("k", "a1b2c3d4e5f6", anahtar, sertifika, sunucu.adres()));

  QmlPencere p(QStringLiteral("SayfaYigini { objectName: \"sayfaYigini\"; anchors.fill: parent; "
                              "initialItem: SohbetEkrani { ayarlar: girdi } }"),
               _ayarlar.get());
  const auto sayfalariKapat = qScopeGuard([] { kapat(); });  // before the window goes
  QVERIFY(p.acildi());
  auto* d = p.bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
  QVERIFY(d);
  QTRY_VERIFY_WITH_TIMEOUT(d->girdi()->gonderilebilir(), 10000);
  QSignalSpy baglandi(d->sunucu(), &Sunucu::baglandi);

  for (const bool cevapSuruyor : {false, true}) {
    if (cevapSuruyor) {
      QVERIFY(sunucu.komut("ara 5000"));
      d->girdi()->kutuDegistir(QStringLiteral("Raporları taşı"));
      d->_gonder();
      QVERIFY(d->konusma()->calisiyor());
    }
    const int onceki = baglandi.count();
    // The button's own signal: the chat may have a dialog of its own over it.
    QVERIFY(QMetaObject::invokeMethod(bul(p, QStringLiteral("ayarlarDugmesi")), "clicked"));
    QTRY_COMPARE_WITH_TIMEOUT(Sayfalar::ornek().derinlik(), 1, 5000);
    QVERIFY(durgun(p));
    QTest::qWait(100);
    QCOMPARE(baglandi.count(), onceki);  // nothing happens while the hub is open
    auto* geri = bul(p, QStringLiteral("geriDugmesi"));
    QVERIFY(geri && geri->isVisible());
    QVERIFY(QMetaObject::invokeMethod(geri, "clicked"));
    QTRY_COMPARE_WITH_TIMEOUT(Sayfalar::ornek().derinlik(), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(baglandi.count(), onceki + 1, 10000);
  }
  QVERIFY(!d->konusma()->calisiyor());
  QCOMPARE(d->konusma()->mesajlar()->hepsi().back()->metin,
           QStringLiteral("Bağlantı koptu, cevap alınamadı. İstek bilgisayarda çalışmış olabilir; "
                          "bağlantı gelince yeniden göndermeden önce sonucu kontrol edin."));
  _ayarlar = ayarlarAc(_dizin);
}

int main(int argc, char** argv) {
  SihirbazKutuphanesi::hazirla();
  QGuiApplication uygulama(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  AyarlarEkraniTesti t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_ayarlar_ekrani.moc"
