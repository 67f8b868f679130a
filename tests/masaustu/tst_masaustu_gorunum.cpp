// The desktop companion's screens in a real window: what the user sees at each stage.

#include <masaustu/masaustu_giris.h>

#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <destek/sahte_ajan.h>

#include <masaustu/sihirbaz_kutuphanesi.h>
#include <QBuffer>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The gate is built with the test's settings object as `ayarlar`. Its main screen is a plain Label
// named 'anaEkran', so a test knows the user got past the gate as soon as `bul` finds that name.
const QString kGiris = QStringLiteral(
    "MasaustuGiris { anchors.fill: parent; ayarlar: girdi;"
    " indirmeSayfasi: 'https://nirvel.com.tr/indir';"
    " anaEkran: Component { Label { objectName: 'anaEkran'; text: 'Ana ekran' } } }");

// An item counts as shown only when it exists, is visible and has opacity above zero. A null
// pointer gives false, so an item that is not there reads as hidden.
bool gorunur(QQuickItem* o) { return o && o->isVisible() && o->opacity() > 0; }

// Uses the button's contentItem, the item that paints its label, so `metinCizili` checks the
// label's pixels rather than the whole button. A null button gives null.
QQuickItem* dugmeMetni(QQuickItem* dugme) {
  return dugme ? dugme->property("contentItem").value<QQuickItem*>() : nullptr;
}

}  // namespace

// Each slot opens a real window from QML and drives the agent through SahteAjan scripts. It checks
// both item properties and the images captured with `resim`.
class MasaustuGorunumTesti : public QObject {
  Q_OBJECT
  QTemporaryDir _dizin;

  // The INI file lives in `_dizin`, which lasts as long as the test object, so every call opens
  // the same file path.
  std::unique_ptr<Ayarlar> _ayarlar() {
    return bitir(Ayarlar::yukle(
        std::make_shared<BellekGizliDepo>(),
        std::make_unique<QSettings>(_dizin.filePath("a.ini"), QSettings::IniFormat)));
  }

 private slots:
  // The gate, with no working agent, first shows the connecting text. Once the agent exits 1 it
  // shows the incomplete-install sentence with the download page from kGiris and a visible retry
  // button.
  void ajanYok() {
    SahteAjan ajan;
    // The 0.3 s sleep keeps the check pending long enough for the connecting state to be read and
    // captured before the failure arrives.
    ajan.yaz(QStringLiteral("sleep 0.3; exit 1"));
    auto ayarlar = _ayarlar();
    QmlPencere p(kGiris, ayarlar.get());
    QVERIFY(p.acildi());
    auto* metin = p.bul(QStringLiteral("girisMetni"));
    QVERIFY(metin);
    QCOMPARE(metin->property("text").toString(), QStringLiteral("Bağlanıyor…"));
    QVERIFY(!gorunur(p.bul(QStringLiteral("girisTekrar"))));
    QVERIFY(QmlPencere::metinCizili(p.resim(QStringLiteral("giris-baglaniyor")), metin));

    // The 3000 ms limit leaves room well beyond the script's 0.3 s before the failure and its
    // retry button appear.
    QTRY_VERIFY_WITH_TIMEOUT(gorunur(p.bul(QStringLiteral("girisTekrar"))), 3000);
    QCOMPARE(metin->property("text").toString(),
             QStringLiteral(
                 "Nirvel Asistan bu bilgisayarda tam kurulu değil. https://nirvel.com.tr/indir "
                 "adresinden indirip yeniden kurun."));
    {
      const QImage resim = p.resim(QStringLiteral("giris-hata"));
      QVERIFY(QmlPencere::metinCizili(resim, metin));
      QVERIFY(QmlPencere::metinCizili(resim, dugmeMetni(p.bul(QStringLiteral("girisTekrar")))));
    }

    // "Tekrar dene" checks again.
    ajan.yaz(QStringLiteral("echo '{\"kurulu\":true}'"));
    // The retry runs with the script now reporting an install and with a pairing saved; under
    // these conditions the test expects the main screen.
    bitir(ayarlar->eslestirmeKaydet("k", "c", "O", "S", "wss://x/ws"));
    p.tikla(p.bul(QStringLiteral("girisTekrar")));
    QTRY_VERIFY_WITH_TIMEOUT(p.bul(QStringLiteral("anaEkran")), 3000);
  }

  // Not set up: the wizard without a close control; when its process ends the gate checks again.
  void kurulum() {
    SahteAjan ajan;
    // `pencere-bilgisi` reports an install only once $HOME/kurulu exists. `kur` prints an ADRES
    // line, then loops until $HOME/bitir appears, and only then creates kurulu. The wizard
    // therefore stays open until the test lets it finish.
    ajan.yaz(
        QStringLiteral("case \"$1\" in\n"
                       "pencere-bilgisi) [ -e \"$HOME/kurulu\" ] && echo '{\"kurulu\":true}' || "
                       "echo '{\"kurulu\":false}' ;;\n"
                       "kur) echo 'ADRES http://127.0.0.1:9/'; while [ ! -e \"$HOME/bitir\" ]; do "
                       "sleep 0.05; done;"
                       " touch \"$HOME/kurulu\" ;;\n"
                       "esac"));
    auto ayarlar = _ayarlar();
    bitir(ayarlar->eslestirmeKaydet("k", "c", "O", "S", "wss://x/ws"));
    QmlPencere p(kGiris, ayarlar.get());
    QVERIFY(p.acildi());
    QTRY_VERIFY_WITH_TIMEOUT(p.bul(QStringLiteral("sihirbazBasligi")), 3000);
    QCOMPARE(p.bul(QStringLiteral("sihirbazBasligi"))->property("text").toString(),
             QStringLiteral("Kurulum"));
    // This variant offers no way to close the wizard; the user can only finish it.
    QVERIFY(!gorunur(p.bul(QStringLiteral("sihirbazKapat"))));
    // The page counts as loaded once sihirbazSayfasi's `item` property is non-null, after the
    // ADRES line has been read.
    QTRY_VERIFY_WITH_TIMEOUT(
        p.bul(QStringLiteral("sihirbazSayfasi"))->property("item").value<QObject*>(), 3000);

    // Creating bitir ends the `kur` loop, so the script touches kurulu and exits. The gate's next
    // check then sees an install and shows the main screen.
    QFile(ajan.ev() + QStringLiteral("/bitir")).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(p.bul(QStringLiteral("anaEkran")), 3000);
    QVERIFY(!p.bul(QStringLiteral("sihirbazSayfasi")));  // the web view went with the wizard
  }

  // The settings' variant: closable; a failed start shows its reason with a retry.
  void sihirbazHatasi() {
    SahteAjan ajan;
    // Exiting 0 before any ADRES line is the case that produces "Kurulum ekranı açılamadı."
    ajan.yaz(QStringLiteral("exit 0"));
    // `bitince` sets `bitti`, which lets the test see that pressing close reaches the caller's
    // callback.
    QmlPencere p(
        QStringLiteral("SihirbazEkrani { id: s; objectName: 'sihirbaz'; property bool bitti: "
                       "false; anchors.fill: parent;"
                       " baslik: 'Kurulum ve izinler'; kapatilabilir: true; bitince: function() { "
                       "s.bitti = true } }"));
    QVERIFY(p.acildi());
    QTRY_VERIFY_WITH_TIMEOUT(gorunur(p.bul(QStringLiteral("sihirbazTekrar"))), 3000);
    // The message text is the first child item of `sihirbazHatasi`.
    QCOMPARE(
        p.bul(QStringLiteral("sihirbazHatasi"))->childItems().value(0)->property("text").toString(),
        QStringLiteral("Kurulum ekranı açılamadı."));
    QVERIFY(gorunur(p.bul(QStringLiteral("sihirbazKapat"))));
    {
      const QImage resim = p.resim(QStringLiteral("sihirbaz-hata"));
      QVERIFY(QmlPencere::metinCizili(
          resim, p.bul(QStringLiteral("sihirbazHatasi"))->childItems().value(0)));
      QVERIFY(QmlPencere::metinCizili(resim, dugmeMetni(p.bul(QStringLiteral("sihirbazTekrar")))));
    }
    p.tikla(p.bul(QStringLiteral("sihirbazKapat")));
    QTRY_VERIFY(p.bul(QStringLiteral("sihirbaz"))->property("bitti").toBool());
  }

  void telefonQr() {
    SahteAjan ajan;
    // The script answers with JSON whose png is the base64 file written below and whose sure is
    // 300. The description later expects 5 minutes, which is 300 / 60.
    ajan.yaz(
        QStringLiteral("echo \"{\\\"icerik\\\":\\\"x\\\",\\\"png\\\":\\\"$(cat "
                       "\"$HOME/qr.b64\")\\\",\\\"sure\\\":300}\""));
    {
      // A real QR image from the development agent's encoder is not needed: any PNG shows the
      // layout.
      QImage resim(200, 200, QImage::Format_Grayscale8);
      // Draws a checkerboard of 20-pixel squares, every other row of squares shifted by 20. For y
      // = 20 the fill starts at x = 20 and covers 20–39, 60–79 and so on, so about half the pixels
      // are black.
      resim.fill(255);
      for (int y = 0; y < 200; y += 20)
        for (int x = (y / 20 % 2) * 20; x < 200; x += 40)
          for (int i = 0; i < 20; ++i) std::fill_n(resim.scanLine(y + i) + x, 20, uchar(0));
      QByteArray png;
      QBuffer b(&png);
      b.open(QIODevice::WriteOnly);
      resim.save(&b, "PNG");
      QFile f(ajan.ev() + QStringLiteral("/qr.b64"));
      f.open(QIODevice::WriteOnly);
      f.write(png.toBase64());
    }
    // The dialog is made from the resource file inside a plain Item once that Item has completed,
    // so it has a parent to fill.
    QmlPencere p(QStringLiteral(
        "Item { anchors.fill: parent;"
        " Component.onCompleted: "
        "Qt.createComponent('qrc:/qt/qml/Nirvel/TelefonQr.qml').createObject(this) }"));
    QVERIFY(p.acildi());
    QTRY_VERIFY_WITH_TIMEOUT(gorunur(p.bul(QStringLiteral("telefonQrAciklama"))), 3000);
    QCOMPARE(p.bul(QStringLiteral("telefonQrAciklama"))->property("text").toString(),
             QStringLiteral("Telefondaki Nirvel Asistan'da Ayarlar → Bilgisayara bağlan → QR kodu "
                            "okut. Kod 5 dakika geçerli."));
    QTest::qWait(300);  // the dialog's opening animation
    {
      // The code's dark and light squares are both drawn, and the text under it.
      const QImage resim = p.resim(QStringLiteral("telefon-qr"));
      auto* qr = p.bul(QStringLiteral("telefonQrResmi"));
      // The region must be larger than 200 × 200 = 40,000 pixels. Black and white must each cover
      // more than a fifth of it, so both colours of the squares must show up in the drawing.
      const int alan = QmlPencere::renkliNoktalar(resim, qr, Qt::black).second;
      QVERIFY(alan > 200 * 200);
      QVERIFY(QmlPencere::renkliNoktalar(resim, qr, Qt::black).first > alan / 5);
      QVERIFY(QmlPencere::renkliNoktalar(resim, qr, Qt::white).first > alan / 5);
      QVERIFY(QmlPencere::metinCizili(resim, p.bul(QStringLiteral("telefonQrAciklama"))));
    }
    // Closing destroys the dialog, so its description item can no longer be found.
    p.tikla(p.bul(QStringLiteral("telefonQrKapat")));
    QTRY_VERIFY(!p.bul(QStringLiteral("telefonQrAciklama")));
  }
};

int main(int argc, char** argv) {
  // `hazirla` runs before the QGuiApplication is created. The Material style is set before any QML
  // loads, so every captured image uses that style.
  SihirbazKutuphanesi::hazirla();
  QGuiApplication uygulama(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  MasaustuGorunumTesti t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_masaustu_gorunum.moc"
