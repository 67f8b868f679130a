// The power approval and the permission views in the real chat window, over the real link to
// the development server (a separate process on loopback): the server sends the power states
// and permission lists, the user clicks and presses keys, the server receives the answers.
#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gelistirme_sureci.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <gelistirme_ortak.h>
#include <sohbet_ekrani.h>

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The members of the JSON object in a server output line "ALINDI {...}".
QJsonObject alinan(const QString& satir) {
  return QJsonDocument::fromJson(satir.section(' ', 1).toUtf8()).object();
}

bool acik(QObject* popup) { return popup && popup->property("opened").toBool(); }

// The colour drawn in `oge` (an icon, a filled button): its most frequent pixel that is not the
// white around it.
QColor simgeRengi(const QImage& resim, QQuickItem* oge) {
  const QRectF r = oge->mapRectToScene(QRectF(0, 0, oge->width(), oge->height()));
  const qreal o = resim.devicePixelRatio();
  QHash<QRgb, int> sayim;
  for (int y = int(r.top() * o); y < int(r.bottom() * o); ++y)
    for (int x = int(r.left() * o); x < int(r.right() * o); ++x) {
      const QColor c = resim.pixelColor(x, y);
      if (c.red() < 235 || c.green() < 235 || c.blue() < 235) ++sayim[c.rgb()];
    }
  QRgb enCok = 0;
  int en = 0;
  for (auto it = sayim.begin(); it != sayim.end(); ++it)
    if (it.value() > en) en = it.value(), enCok = it.key();
  return QColor(enCok);
}

}  // namespace

class GucIzinPencereTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _klasor;
  GelistirmeSureci _sunucu;
  std::unique_ptr<Ayarlar> _ayarlar;
  std::unique_ptr<QmlPencere> _pencere;

  SohbetEkraniDurumu* _durum() const {
    return _pencere->bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
  }
  // Popups (dialogs, the sheet) named `ad` that are still there, oldest first.
  QList<QObject*> _acik(const QString& ad) const {
    QList<QObject*> l;
    for (QObject* o : _pencere->pencere()->findChildren<QObject*>(ad))
      if (o->property("visible").toBool()) l << o;
    return l;
  }
  template <typename T = QQuickItem>
  static T* icinde(QObject* popup, const QString& ad) {
    return popup ? popup->findChild<T*>(ad) : nullptr;
  }
  // The power request the server received with this action, after the welcome's "status".
  QJsonObject _gucIstegi(const QString& action) {
    return alinan(_sunucu.icerenSatir(QStringLiteral("\"action\":\"%1\"").arg(action)));
  }
  void _tikla(QQuickItem* oge) {
    QVERIFY(oge);
    QVERIFY(oge->isVisible());
    _pencere->tikla(oge);
  }

 private slots:
  void initTestCase() {
    gelistirmeKlasoruKur(_klasor.path());
    // The development server's own permissions: one granted, one off, one not reported.
    QVERIFY(_sunucu.baslat());

    _ayarlar = bitir(Ayarlar::yukle(
        std::make_shared<BellekGizliDepo>(),
        std::make_unique<QSettings>(_klasor.filePath("t.ini"), QSettings::IniFormat)));
    const auto [sertifika, anahtar] = istemciKimligiVer("pencere");
    bitir(_ayarlar->eslestirmeKaydet("k", "a1b2c3d4e5f6", anahtar, sertifika, _sunucu.adres()));
    _pencere = std::make_unique<QmlPencere>(
        QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"), _ayarlar.get());
    QVERIFY(_pencere->acildi());
    QTRY_VERIFY_WITH_TIMEOUT(_durum() && _durum()->baglanti()->karsilandi(), 10000);
  }

  // The welcome reports "Ekran Kaydı" off: the warning opens once; "İzinlere bak" leads to the
  // sheet, where "Bilgisayarda aç" asks the computer, which grants it.
  void izinYolu() {
    QTRY_COMPARE_WITH_TIMEOUT(_acik("izinUyarisi").size(), 1, 5000);
    QObject* uyari = _acik("izinUyarisi").first();
    QTRY_VERIFY(acik(uyari));
    QCOMPARE(icinde(uyari, "izinUyarisiBasligi")->property("text").toString(),
             QStringLiteral("Bilgisayarda izin kapalı"));
    QCOMPARE(icinde(uyari, "izinUyarisiMetni")->property("text").toString(),
             QStringLiteral("Ekran Kaydı izni kapalı.\nEkrandaki belgeleri görebilmek için"));
    QCOMPARE(simgeRengi(_pencere->resim("izin-uyarisi"), icinde(uyari, "izinUyarisiSimgesi")),
             QColor("#B26A00"));
    auto* dugme = _pencere->bul("izinDugmesi");
    QVERIFY(dugme->isVisible());
    QCOMPARE(dugme->property("eksik").toBool(), true);
    // The header's icon-only buttons are named by their tooltips.
    for (const auto& [ad, ipucu] :
         {std::pair{"izinDugmesi", "İzinler"}, std::pair{"telefonDugmesi", "Telefonu bağla"},
          std::pair{"ayarlarDugmesi", "Ayarlar"}}) {
      QAccessibleInterface* erisim = QAccessible::queryAccessibleInterface(_pencere->bul(ad));
      QVERIFY(erisim);
      QCOMPARE(erisim->text(QAccessible::Name), QString::fromUtf8(ipucu));
    }
    // The focus starts on "İzinlere bak"; Enter presses it.
    QTRY_VERIFY(icinde(uyari, "izinlereBak")->hasActiveFocus());
    QTest::keyClick(_pencere->pencere(), Qt::Key_Return);

    QTRY_COMPARE(_acik("izinUyarisi").size(), 0);
    QTRY_COMPARE(_acik("izinlerSayfasi").size(), 1);
    QObject* sayfa = _acik("izinlerSayfasi").first();
    QTRY_VERIFY(acik(sayfa));
    auto satirlar = [&] {
      QStringList l;
      for (auto* s : _pencere->hepsi("izinSatiri")) {
        if (!s->isVisible()) continue;
        const auto simge = IzinlerSayfasiDurumu::Simge(s->property("simge").toInt());
        const QString simgeAdi = simge == IzinlerSayfasiDurumu::Simge::Acik     ? "onay"
                                 : simge == IzinlerSayfasiDurumu::Simge::Kapali ? "carpi"
                                                                                : "soru";
        l << s->property("baslik").toString() + " / " + simgeAdi + " / " +
                 s->property("altyazi").toString() +
                 (s->property("acilabilir").toBool() ? " / aç" : "");
      }
      return l;
    };
    QCOMPARE(
        satirlar(),
        (QStringList{"Erişilebilirlik / onay / Uygulamaları sizin yerinize kullanabilmek için",
                     "Ekran Kaydı / carpi / Ekrandaki belgeleri görebilmek için / aç",
                     "Tam Disk Erişimi / soru / İlk kullanımda bilgisayarda bir kez sorulur."}));
    const QImage resim = _pencere->resim("izinler");
    QStringList renkler;
    for (auto* s : _pencere->hepsi("izinSimgesi"))
      if (s->isVisible()) renkler << simgeRengi(resim, s).name(QColor::HexRgb).toUpper();
    QCOMPARE(renkler, (QStringList{"#1F8A4C", "#B26A00", "#6B7280"}));

    _sunucu.temizle();
    QList<QQuickItem*> ac;
    for (auto* b : _pencere->hepsi("bilgisayardaAc"))
      if (b->isVisible()) ac << b;
    QCOMPARE(ac.size(), 1);
    _tikla(ac.first());
    QCOMPARE(alinan(_sunucu.icerenSatir("\"type\":\"permission-open\"")),
             (QJsonObject{{"type", "permission-open"}, {"id", "ekran-kaydi"}}));
    // The development server grants it and reports the new list.
    QTRY_COMPARE(satirlar().value(1),
                 QStringLiteral("Ekran Kaydı / onay / Ekrandaki belgeleri görebilmek için"));
    QTRY_COMPARE(dugme->property("eksik").toBool(), false);

    // Off again while the page is open: the waiting note stands until it is granted, and the
    // set that had been granted is warned about again, over the sheet. Esc closes the warning,
    // then the sheet.
    QVERIFY(_sunucu.komut("izin ekran-kaydi al"));
    QTRY_COMPARE(satirlar().value(1),
                 QStringLiteral("Ekran Kaydı / carpi / Ayar bilgisayarda açıldı. Başındaki biri "
                                "Nirvel Asistan'ın anahtarını açsın."));
    QTRY_COMPARE(_acik("izinUyarisi").size(), 1);
    QTRY_VERIFY(acik(_acik("izinUyarisi").first()));
    QTest::keyClick(_pencere->pencere(), Qt::Key_Escape);
    QTRY_COMPARE(_acik("izinUyarisi").size(), 0);
    QCOMPARE(_acik("izinlerSayfasi").size(), 1);
    QTest::keyClick(_pencere->pencere(), Qt::Key_Escape);
    QTRY_COMPARE(_acik("izinlerSayfasi").size(), 0);

    // From the header, the sheet opens again with "Bilgisayarda aç" back: what was opened is
    // forgotten with the page.
    _tikla(dugme);
    QTRY_COMPARE(_acik("izinlerSayfasi").size(), 1);
    QTRY_VERIFY(acik(_acik("izinlerSayfasi").first()));
    QVERIFY(satirlar().value(1).endsWith(" / aç"));
    QTest::keyClick(_pencere->pencere(), Qt::Key_Escape);
    QTRY_COMPARE(_acik("izinlerSayfasi").size(), 0);
    QVERIFY(_sunucu.komut("izin ekran-kaydi ver"));
  }

  // The warning closes itself when the permission it names comes back on, with the notification.
  void uyariKendiligindenKapanir() {
    QVERIFY(_sunucu.komut("izin ekran-kaydi al"));
    QTRY_COMPARE(_acik("izinUyarisi").size(), 1);
    QTRY_VERIFY(acik(_acik("izinUyarisi").first()));
    QVERIFY(_sunucu.komut("izin ekran-kaydi ver"));
    QTRY_COMPARE(_acik("izinUyarisi").size(), 0);
    QTRY_COMPARE(_pencere->bul("izinDugmesi")->property("eksik").toBool(), false);
  }

  // An approval: focus on "Vazgeç", a click outside changes nothing, the red button confirms.
  void onay() {
    _sunucu.temizle();
    QVERIFY(_sunucu.komut("guc-onay shutdown istek=r1"));
    QTRY_COMPARE(_acik("gucOnayi").size(), 1);
    QObject* d = _acik("gucOnayi").first();
    QTRY_VERIFY(acik(d));
    QCOMPARE(icinde(d, "gucOnayiBasligi")->property("text").toString(),
             QStringLiteral("Bilgisayar kapatılsın mı?"));
    QStringList ogeler;
    for (auto* o : _pencere->hepsi("gucOnayiOgeMetni")) ogeler << o->property("text").toString();
    QCOMPARE(ogeler, (QStringList{"Word — Dilekçe.docx", "Excel — Masraflar.xlsx", "2"}));
    auto* onayla = icinde(d, "guc-onayla");
    QCOMPARE(onayla->property("text").toString(), QStringLiteral("Kapat"));
    QVERIFY(icinde(d, "gucVazgec")->hasActiveFocus());
    QCOMPARE(simgeRengi(_pencere->resim("guc-onayi"), onayla), QColor("#D32F2F"));

    QTest::mouseClick(_pencere->pencere(), Qt::LeftButton, {}, QPoint(8, 8));
    QTest::qWait(300);
    QVERIFY(acik(d));

    _tikla(onayla);
    QCOMPARE(_gucIstegi("shutdown").value("confirmed"), QJsonValue(true));
    QTRY_COMPARE(_acik("gucOnayi").size(), 0);
  }

  // The same approval three times opens one dialog; Esc closes it as a refusal.
  void ayniOnayVeEsc() {
    _sunucu.temizle();
    for (int i = 0; i < 3; ++i) QVERIFY(_sunucu.komut("guc-onay restart ogesiz etiketsiz"));
    QTRY_COMPARE(_acik("gucOnayi").size(), 1);
    QObject* d = _acik("gucOnayi").first();
    QTRY_VERIFY(acik(d));
    QTest::qWait(200);
    QCOMPARE(_acik("gucOnayi").size(), 1);
    QCOMPARE(icinde(d, "guc-onayla")->property("text").toString(), QStringLiteral("Evet"));
    QVERIFY(_pencere->hepsi("gucOnayiOgesi").isEmpty());
    QTest::keyClick(_pencere->pencere(), Qt::Key_Escape);
    const QJsonObject istek = _gucIstegi("dismiss");
    QCOMPARE(istek.value("confirmed"), QJsonValue(false));
    QTRY_COMPARE(_acik("gucOnayi").size(), 0);
  }

  // A second approval opens over the first; answering it by keyboard leaves the first open.
  void ustUste() {
    _sunucu.temizle();
    QVERIFY(_sunucu.komut("guc-onay restart istek=a"));
    QTRY_COMPARE(_acik("gucOnayi").size(), 1);
    QVERIFY(_sunucu.komut("guc-onay force-off istek=b"));
    QTRY_COMPARE(_acik("gucOnayi").size(), 2);
    QObject* ust = _acik("gucOnayi").last();
    QTRY_VERIFY(acik(ust));
    QTRY_VERIFY(icinde(ust, "gucVazgec")->hasActiveFocus());
    QTest::keyClick(_pencere->pencere(), Qt::Key_Tab);
    QTRY_VERIFY(icinde(ust, "guc-onayla")->hasActiveFocus());
    QTest::keyClick(_pencere->pencere(), Qt::Key_Space);
    QCOMPARE(_gucIstegi("force-off").value("confirmed"), QJsonValue(true));
    // The server's answer carries no approval; the first dialog stays until the user acts.
    QTRY_COMPARE(_acik("gucOnayi").size(), 1);
    QTest::qWait(200);
    QObject* alt = _acik("gucOnayi").first();
    QVERIFY(acik(alt));
    _tikla(icinde(alt, "gucVazgec"));
    QCOMPARE(_gucIstegi("dismiss").value("confirmed"), QJsonValue(false));
    QTRY_COMPARE(_acik("gucOnayi").size(), 0);
    QVERIFY(_sunucu.icerenSatir("\"action\":\"restart\"", 200).isEmpty());
  }

  // Hundreds of items and a very long message: the dialog fits the window, scrolls, and its
  // buttons still answer; numbers among the items read as plain decimals.
  void uzunOnay() {
    _sunucu.temizle();
    QJsonArray ogeler{100000000, 2.5};
    for (int i = 0; i < 400; ++i) ogeler << QStringLiteral("Belge %1.docx").arg(i);
    const QJsonObject durum{
        {"requestId", "uzun"},
        {"confirm", QJsonObject{{"action", "shutdown"},
                                {"title", "Uzun onay"},
                                {"message", QString(20000, QChar(u'ğ')).replace(7, 1, ' ')},
                                {"items", ogeler}}}};
    QVERIFY(_sunucu.komut("guc-durumu " + QJsonDocument(durum).toJson(QJsonDocument::Compact)));
    QTRY_COMPARE(_acik("gucOnayi").size(), 1);
    QObject* d = _acik("gucOnayi").first();
    QTRY_VERIFY(acik(d));
    const QRectF pencere(QPointF(0, 0), _pencere->pencere()->size());
    auto* vazgec = icinde(d, "gucVazgec");
    QVERIFY(
        pencere.contains(vazgec->mapRectToScene(QRectF(0, 0, vazgec->width(), vazgec->height()))));
    auto* icerik = icinde<QQuickItem>(d, "gucOnayiIcerigi");
    QVERIFY(icerik->property("contentHeight").toReal() > icerik->height());
    // The scroll bar stays on screen while the content is longer than the dialog.
    auto* cubuk = qvariant_cast<QQuickItem*>(icerik->property("kaydirmaCubugu"));
    QVERIFY(cubuk);
    QTRY_COMPARE(cubuk->property("policy").toInt(), 2);  // ScrollBar.AlwaysOn
    QTest::qWait(300);                                   // its fade-in, for the picture
    _pencere->resim("guc-uzun");
    QMetaObject::invokeMethod(icerik, "positionViewAtEnd");
    QTRY_VERIFY(icerik->property("atYEnd").toBool());
    QMetaObject::invokeMethod(icerik, "positionViewAtIndex", Q_ARG(int, 0), Q_ARG(int, 0));
    QStringList gorunen;
    QTRY_VERIFY([&] {
      gorunen.clear();
      for (auto* o : _pencere->hepsi("gucOnayiOgeMetni")) gorunen << o->property("text").toString();
      return gorunen.contains("100000000") && gorunen.contains("2.5");
    }());
    _tikla(vazgec);
    QCOMPARE(_gucIstegi("dismiss").value("confirmed"), QJsonValue(false));
    QTRY_COMPARE(_acik("gucOnayi").size(), 0);
  }

  // Texts from the server are never rich text: an approval's title and confirm label and the
  // header's computer name show their markup as typed, and fetch nothing.
  void duzMetin() {
    _sunucu.temizle();
    const QString baslik = QStringLiteral("<img src='http://127.0.0.1:9/x.png'>Kapat");
    const QJsonObject onay{
        {"title", baslik}, {"confirmLabel", "<b>Evet</b>"}, {"action", "shutdown"}};
    QVERIFY(_sunucu.komut(
        "guc-durumu " +
        QJsonDocument(QJsonObject{{"confirm", onay}}).toJson(QJsonDocument::Compact)));
    QTRY_COMPARE(_acik("gucOnayi").size(), 1);
    QObject* d = _acik("gucOnayi").first();
    QTRY_VERIFY(acik(d));
    for (const char* ad : {"gucOnayiBasligi", "gucOnaylaMetni"})
      QCOMPARE(icinde(d, ad)->property("textFormat").toInt(), int(Qt::PlainText));
    QCOMPARE(icinde(d, "gucOnayiBasligi")->property("text").toString(), baslik);
    _tikla(icinde(d, "gucVazgec"));
    QTRY_COMPARE(_acik("gucOnayi").size(), 0);
    QVERIFY(_sunucu.komut("pc bagli <b>Ofis</b>"));
    QTRY_VERIFY(_pencere->bul("altSatir")->property("text").toString().contains("<b>Ofis</b>"));
    QCOMPARE(_pencere->bul("altSatir")->property("textFormat").toInt(), int(Qt::PlainText));
  }

  // Power states with members of the wrong type never reach the screen; a valid one after them
  // still opens its dialog.
  void yanlisTurler() {
    _sunucu.temizle();
    QVERIFY(_sunucu.komut(R"(guc-durumu {"requestId":5,"confirm":{"title":"Yanlış"}})"));
    QVERIFY(_sunucu.komut(R"(guc-durumu {"confirm":{"title":"Yanlış","items":"tek"}})"));
    QVERIFY(_sunucu.komut(R"(guc-durumu {"confirm":{"title":["x"]}})"));
    QVERIFY(_sunucu.komut(R"(izinler [{"id":"a","title":"A","required":true,"granted":"hayır"}])"));
    QVERIFY(_sunucu.komut(R"(guc-durumu {"confirm":{"title":"Doğru","action":"turn-on"}})"));
    QTRY_COMPARE(_acik("gucOnayi").size(), 1);
    QObject* d = _acik("gucOnayi").first();
    QCOMPARE(icinde(d, "gucOnayiBasligi")->property("text").toString(), QStringLiteral("Doğru"));
    QTRY_VERIFY(acik(d));
    _tikla(icinde(d, "guc-onayla"));
    QCOMPARE(_gucIstegi("turn-on").value("confirmed"), QJsonValue(true));
    QTRY_COMPARE(_acik("gucOnayi").size(), 0);
    QCOMPARE(_acik("izinUyarisi").size(), 0);
  }
};

QTEST_MAIN(GucIzinPencereTesti)
#include "tst_guc_izin_pencere.moc"
