// Every screen in a real window, light and then dark (switched live, as the desktop does): the
// text drawn on it keeps its contrast with the ground it is drawn on, measured on the picture,
// and fits: nothing elided or cut to fewer lines, no wrapped text taller than its box.

#include <ayarlar.h>
#include <sohbet_ekrani.h>
#include <tema.h>

#include <destek/bellek_gizli_depo.h>
#include <destek/gelistirme_sureci.h>
#include <destek/gorev.h>
#include <destek/karsitlik.h>
#include <destek/qml_pencere.h>
#include <gelistirme_ortak.h>
#include <mesaj.h>
#include <sohbet/arsiv.h>
#include <sohbet/gecmis.h>

#include <masaustu/sihirbaz_kutuphanesi.h>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The ground of a region is its most frequent colour; the text is the item's own colour when
// it is drawn there, else the most contrasting colour drawn a few times (anti-aliasing only
// lowers contrast, so that colour is the glyphs' own). Colours are counted in groups of
// nearby shades, so that a thin glyph's edge pixels count for it.
struct Olcum {
  QColor zemin, yazi;
  double oran = 0;
};

Olcum olc(const QImage& resim, const QRect& alan, const QColor& beyan) {
  auto grup = [](QRgb c) { return c & 0xF8F8F8u; };
  QHash<QRgb, int> sayim, gruplar;
  QHash<QRgb, QRgb> ornek;
  for (int y = alan.top(); y <= alan.bottom(); ++y)
    for (int x = alan.left(); x <= alan.right(); ++x) {
      const QRgb c = resim.pixel(x, y) | 0xFF000000u;
      ++sayim[c];
      ++gruplar[grup(c)];
      ornek.insert(grup(c), c);
    }
  Olcum o;
  int en = 0;
  for (auto it = sayim.cbegin(); it != sayim.cend(); ++it)
    if (it.value() > en) en = it.value(), o.zemin = QColor(it.key());
  for (auto it = gruplar.cbegin(); it != gruplar.cend(); ++it) {
    const QColor c(ornek.value(it.key()));
    if (it.value() >= 3 && karsitlik(c, o.zemin) > o.oran)
      o.oran = karsitlik(c, o.zemin), o.yazi = c;
  }
  int beyanda = 0;
  for (auto it = sayim.cbegin(); it != sayim.cend(); ++it) {
    const QColor c(it.key());
    if (qAbs(c.red() - beyan.red()) <= 32 && qAbs(c.green() - beyan.green()) <= 32 &&
        qAbs(c.blue() - beyan.blue()) <= 32)
      beyanda += it.value();
  }
  // Small glyphs never reach their full colour: ink that leans towards the item's own colour
  // rather than the ground is taken as that colour.
  auto uzaklik = [](const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
  };
  const bool egilimli = o.yazi.isValid() && uzaklik(o.yazi, beyan) < uzaklik(o.yazi, o.zemin);
  if ((beyanda >= 3 || egilimli) && beyan.alpha() == 255)
    o.yazi = beyan, o.oran = karsitlik(beyan, o.zemin);
  return o;
}

bool buyukYazi(const QFont& f) {
  const qreal boy = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96 / 72;
  return boy >= 24 || (boy >= 18.66 && f.weight() >= QFont::Bold);
}

}  // namespace

class GorunumEkranlariTesti : public QObject {
  Q_OBJECT
  QTemporaryDir _klasor;

  // Every visible, enabled text under `kok` that is wholly inside what clips it, measured on a
  // fresh picture; a failure names the item, its text and the colours.
  static void yazilariOlc(QmlPencere& p, QQuickItem* kok, const QString& ad, int* sayi) {
    const QImage resim = p.resim(ad);
    const qreal oran = resim.devicePixelRatio();
    QStringList sorunlar;
    std::function<void(QQuickItem*, QRectF)> gez = [&](QQuickItem* o, QRectF kirpma) {
      if (!o->isVisible() || o->opacity() < 0.99) return;
      const QRectF yer = o->mapRectToScene(QRectF(0, 0, o->width(), o->height()));
      const QString metin = o->property("text").toString().trimmed();
      const QVariant renk = o->property("color");
      if (!metin.isEmpty() && renk.isValid() && o->isEnabled() && o->width() > 4 &&
          o->height() > 4 && kirpma.contains(yer)) {
        const QRect alan = QRect((yer.topLeft() * oran).toPoint(),
                                 (yer.bottomRight() * oran).toPoint() - QPoint(1, 1))
                               .intersected(resim.rect());
        const Olcum m = olc(resim, alan, renk.value<QColor>());
        // Large text, and a glyph standing for an icon ("›", "✕"), need 3:1.
        const bool simge = std::none_of(metin.cbegin(), metin.cend(),
                                        [](QChar c) { return c.isLetterOrNumber(); });
        const double enAz = simge || buyukYazi(o->property("font").value<QFont>()) ? 3.0 : 4.5;
        ++*sayi;
        const bool sarar = o->property("wrapMode").toInt() != 0;
        // A list row's title and excerpt are cut on purpose: the whole opens with the row.
        static const QStringList kKisalabilir{QStringLiteral("konusmaBasligi"),
                                              QStringLiteral("konusmaParcasi")};
        if ((o->property("truncated").toBool() && !kKisalabilir.contains(o->objectName())) ||
            (sarar && o->property("contentHeight").toReal() > o->height() + 1))
          sorunlar << QStringLiteral("%1 \"%2\": sığmıyor (%3×%4)")
                          .arg(o->objectName(), metin.left(40))
                          .arg(o->width())
                          .arg(o->height());
        if (m.oran < enAz)
          sorunlar << QStringLiteral("%1 \"%2\": %3:1, %4 on %5")
                          .arg(o->objectName(), metin.left(40))
                          .arg(m.oran, 0, 'f', 2)
                          .arg(m.yazi.name(), m.zemin.name());
      }
      // Nothing to read or press runs off the window's side (a narrow window's header); a page
      // a view keeps beside the one shown is clipped away, not run off.
      const bool okunur = !metin.isEmpty() && renk.isValid();
      if ((okunur || o->inherits("QQuickAbstractButton")) && o->width() > 0 &&
          kirpma.intersects(yer) &&
          (yer.right() > p.pencere()->width() + 1 || yer.left() < -1))
        sorunlar << QStringLiteral("%1 \"%2\": pencereden taşıyor (%3..%4)")
                        .arg(o->objectName(), metin.left(40))
                        .arg(yer.left())
                        .arg(yer.right());
      if (o->clip()) kirpma = kirpma.intersected(yer);
      for (QQuickItem* c : o->childItems()) gez(c, kirpma);
    };
    gez(kok, QRectF(QPointF(), p.pencere()->size()));
    QVERIFY2(sorunlar.isEmpty(), qPrintable(ad + QStringLiteral(": ") + sorunlar.join("; ")));
  }

  // The screen as it is, then the same after a live switch to the dark palette.
  static void ikiTemada(QmlPencere& p, const QString& ad, const std::function<QQuickItem*()>& kok,
                        int enAzYazi = 1) {
    for (bool koyu : {false, true}) {
      p.tema()->koyuKur(koyu);
      QTest::qWait(260);  // the theme's 200 ms transitions
      QQuickItem* k = kok();
      QVERIFY(k);
      int sayi = 0;
      yazilariOlc(p, k, ad + (koyu ? "-koyu" : "-acik"), &sayi);
      if (QTest::currentTestFailed()) return;
      QVERIFY2(sayi >= enAzYazi, qPrintable(ad + ": " + QString::number(sayi) + " metin"));
    }
    p.tema()->koyuKur(false);
  }

  // The chat screen paired with the development server `sunucu`, in a window of `boyut`.
  std::unique_ptr<QmlPencere> _sohbet(GelistirmeSureci& sunucu, const QString& dosya, QSize boyut,
                                      std::unique_ptr<Ayarlar>& ayarlar) {
    ayarlar = _ayarlar(dosya);
    const auto [sertifika, anahtar] = istemciKimligiVer("gorunum");
    bitir(ayarlar->eslestirmeKaydet("k", "a1b2c3d4e5f6", anahtar, sertifika, sunucu.adres()));
    return std::make_unique<QmlPencere>(
        QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"), ayarlar.get(),
        boyut);
  }

  std::unique_ptr<Ayarlar> _ayarlar(const QString& dosya) {
    return bitir(
        Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                       std::make_unique<QSettings>(_klasor.filePath(dosya), QSettings::IniFormat)));
  }

 private slots:
  void initTestCase() {
    gelistirmeKlasoruKur(_klasor.path());
    // Three stored conversations for the archive's page: one with a long title and answer, one
    // named by the user and pinned, and the one on the chat screen.
    Gecmis g(_klasor.filePath(QStringLiteral("gecmis.sqlite")), QStringLiteral("o1"));
    g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici,
                                  QStringLiteral("Geçen ayın bütün faturalarını tek bir tabloda "
                                                 "topla ve toplamı yaz")));
    g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan,
                                  QStringLiteral("Elektrik, su, doğalgaz ve internet faturaları "
                                                 "Belgeler klasöründeki tabloda; toplam 2.140 TL.")));
    g.yeniOturum(QStringLiteral("o2"));
    g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici,
                                  QStringLiteral("Yarın toplantı var mı?")));
    g.yeniOturum(QStringLiteral("o3"));
    g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici,
                                  QStringLiteral("Şu anki soru: bu hafta kaç toplantı var?")));
    Arsiv a(_klasor.filePath(QStringLiteral("gecmis.sqlite")));
    a.adlandir(QStringLiteral("o2"), QStringLiteral("Haftalık bütçe toplantısı ve ekibin yıllık "
                                                    "izin planı"));
    a.sabitle(QStringLiteral("o2"), true);
  }

  // The chat with an answer in every kind of Markdown (code blocks, tables, links), the user's
  // and the app's notes; then the permission warning, the permission sheet and the power
  // approval over it.
  void sohbetVeDiyaloglar_data() {
    QTest::addColumn<QSize>("boyut");
    QTest::newRow("kucuk") << QSize(400, 560);
    QTest::newRow("dar") << QSize(480, 760);
    QTest::newRow("genis") << QSize(1100, 760);
  }
  void sohbetVeDiyaloglar() {
    QFETCH(QSize, boyut);
    const QString on = QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('-');
    GelistirmeSureci sunucu;
    QVERIFY(sunucu.baslat());
    std::unique_ptr<Ayarlar> ayarlar;
    const auto pencere = _sohbet(sunucu, on + QStringLiteral("sohbet.ini"), boyut, ayarlar);
    QmlPencere& p = *pencere;
    QVERIFY(p.acildi());
    auto* durum = p.bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
    QTRY_VERIFY_WITH_TIMEOUT(durum && durum->baglanti()->karsilandi(), 10000);
    auto acikPopup = [&](const char* ad) -> QQuickItem* {
      for (QObject* o : p.pencere()->findChildren<QObject*>(QString::fromLatin1(ad)))
        if (o->property("opened").toBool()) {
          // The popup's own item holds its background, header, content and footer.
          auto* icerik = o->property("contentItem").value<QQuickItem*>();
          return icerik ? icerik->parentItem() : nullptr;
        }
      return nullptr;
    };

    // The welcome reports a permission off: the warning.
    QTRY_VERIFY_WITH_TIMEOUT(acikPopup("izinUyarisi"), 5000);
    ikiTemada(
        p, on + QStringLiteral("izin-uyarisi"), [&] { return acikPopup("izinUyarisi"); }, 3);
    QTest::keyClick(p.pencere(), Qt::Key_Return);
    QTRY_VERIFY(acikPopup("izinlerSayfasi"));
    ikiTemada(
        p, on + QStringLiteral("izinler-sayfasi"), [&] { return acikPopup("izinlerSayfasi"); }, 4);
    QTest::keyClick(p.pencere(), Qt::Key_Escape);
    QTRY_VERIFY(!acikPopup("izinlerSayfasi"));

    durum->girdi()->kutuDegistir(QStringLiteral("/markdown"));
    durum->_gonder();
    QTRY_VERIFY_WITH_TIMEOUT(!durum->konusma()->calisiyor(), 10000);
    durum->konusma()->_sistemeYaz(QStringLiteral("Bir not: bağlantı yeniden kuruldu."));
    durum->girdi()->kutuDegistir(QStringLiteral("Yazılmakta olan bir mesaj"));
    QTest::qWait(300);  // the list settles at its end
    ikiTemada(
        p, on + QStringLiteral("sohbet"), [&] { return p.pencere()->contentItem(); }, 8);

    // Files handed over: the note on an address left out, under the field; then the highlight
    // of files dragged over the window.
    durum->girdi()->dosyalar()->ekle({QUrl(QStringLiteral("https://ornek.com/a.pdf"))});
    QVERIFY(p.bul(QStringLiteral("dosyaNotu"))->isVisible());
    ikiTemada(
        p, on + QStringLiteral("dosya-notu"), [&] { return p.pencere()->contentItem(); }, 9);
    QMimeData dosyalar;
    dosyalar.setData(QStringLiteral("text/uri-list"), "file:///tmp/a.pdf\r\nfile:///tmp/b.pdf\r\n");
    const QPoint orta(boyut.width() / 2, boyut.height() / 2);
    QDragEnterEvent giris(orta, Qt::CopyAction, &dosyalar, Qt::LeftButton, {});
    QGuiApplication::sendEvent(p.pencere(), &giris);
    QTRY_VERIFY(p.bul(QStringLiteral("birakmaVurgusu"))->isVisible());
    ikiTemada(
        p, on + QStringLiteral("dosya-birakma"), [&] { return p.bul(QStringLiteral("birakmaVurgusu")); },
        1);
    QDragLeaveEvent ayrilis;
    QGuiApplication::sendEvent(p.pencere(), &ayrilis);

    QVERIFY(sunucu.komut("guc-onay shutdown istek=r1"));
    QTRY_VERIFY_WITH_TIMEOUT(acikPopup("gucOnayi"), 5000);
    ikiTemada(
        p, on + QStringLiteral("guc-onayi"), [&] { return acikPopup("gucOnayi"); }, 3);
  }

  // The server refuses this computer's certificate: the chat says so and offers re-pairing.
  void ret_data() {
    QTest::addColumn<QSize>("boyut");
    QTest::newRow("kucuk") << QSize(400, 560);
    QTest::newRow("dar") << QSize(480, 760);
  }
  void ret() {
    QFETCH(QSize, boyut);
    GelistirmeSureci sunucu;
    QVERIFY(sunucu.baslat());
    QVERIFY(sunucu.komut("reddet 400"));
    std::unique_ptr<Ayarlar> ayarlar;
    const auto pencere =
        _sohbet(sunucu, QStringLiteral("ret-%1.ini").arg(boyut.width()), boyut, ayarlar);
    QmlPencere& p = *pencere;
    QVERIFY(p.acildi());
    auto* durum = p.bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
    QTRY_VERIFY_WITH_TIMEOUT(durum && durum->baglanti()->kimlikReddedildi(), 10000);
    QTest::qWait(300);
    ikiTemada(
        p, QStringLiteral("ret-%1").arg(boyut.width()), [&] { return p.pencere()->contentItem(); },
        2);
    // Nothing can be sent: on the dark ground the faded "Gönder" does not read as pressable
    // (white on its fill did).
    auto* gonder = p.bul(QStringLiteral("gonderDugmesi"));
    QVERIFY(gonder && !gonder->isEnabled());
    p.tema()->koyuKur(true);
    QTest::qWait(260);
    const QImage resim = p.resim(QStringLiteral("ret-gonder-koyu"));
    const QRectF yer = gonder->mapRectToScene(QRectF(0, 0, gonder->width(), gonder->height()));
    const QColor yazi =
        gonder->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
    const Olcum m = olc(resim, yer.adjusted(8, 8, -8, -8).toRect(), yazi);
    p.tema()->koyuKur(false);
    QVERIFY2(m.oran < 3.0, qPrintable(QStringLiteral("%1:1").arg(m.oran)));
  }

  // The empty chat and the strips above the input row.
  void bosSohbetVeSeritler() {
    QmlPencere p(QStringLiteral(R"(
      Column {
        anchors.fill: parent
        BosEkran { width: parent.width; kimlikReddedildi: false }
        SesSeridi { width: parent.width; asama: SohbetDiktesi.Dinliyor; seviye: 0.5 }
        SesSeridi { width: parent.width; asama: SohbetDiktesi.Cevriliyor }
        DuzeltmeSeridi { width: parent.width; bekliyor: true; bagli: false }
        DuzeltmeSeridi { width: parent.width; notMetni: "Elle değiştirdiniz; düzeltme iptal." }
        DuzeltmeSeridi { width: parent.width; bekliyor: true; bagli: true }
      })"));
    QVERIFY(p.acildi());
    ikiTemada(
        p, QStringLiteral("seritler"), [&] { return p.pencere()->contentItem(); }, 6);
  }

  // The settings hub, the voice setup, the archive, the keys, the intro, the wizard's frame and
  // the phone window, each without an agent (its error text and "Tekrar dene").
  void sayfalar_data() {
    QTest::addColumn<QString>("qml");
    QTest::addColumn<QString>("bekle");
    QTest::addColumn<int>("enAzYazi");
    QTest::addColumn<QSize>("boyut");
    const QString ayarlarEkrani = QStringLiteral("AyarlarEkrani { anchors.fill: parent; ayarlar: girdi }");
    QTest::newRow("ayarlar") << ayarlarEkrani << "ayarlarListesi" << 12 << QSize(480, 760);
    QTest::newRow("ayarlar-kucuk") << ayarlarEkrani << "ayarlarListesi" << 12 << QSize(400, 560);
    QTest::newRow("ayarlar-genis") << ayarlarEkrani << "ayarlarListesi" << 12 << QSize(1100, 760);
    const QString sesKurulum =
        QStringLiteral("SesKurulumEkrani { anchors.fill: parent; ayarlar: girdi }");
    QTest::newRow("ses-kurulum") << sesKurulum << "liste" << 8 << QSize(480, 760);
    QTest::newRow("ses-kurulum-kucuk") << sesKurulum << "liste" << 8 << QSize(400, 560);
    const QString konusmalar =
        QStringLiteral(
            "KonusmalarSayfasi { anchors.fill: parent; gecmisYolu: \"%1\"; haric: \"o3\" }")
            .arg(_klasor.filePath(QStringLiteral("gecmis.sqlite")));
    QTest::newRow("konusmalar") << konusmalar << "konusmaListesi" << 4 << QSize(480, 760);
    QTest::newRow("konusmalar-kucuk") << konusmalar << "konusmaListesi" << 4 << QSize(400, 560);
    QTest::newRow("konusmalar-genis") << konusmalar << "konusmaListesi" << 4 << QSize(1100, 760);
    const QString kisayollar = QStringLiteral("KisayollarSayfasi { anchors.fill: parent }");
    QTest::newRow("kisayollar") << kisayollar << "kisayolListesi" << 8 << QSize(480, 760);
    QTest::newRow("kisayollar-kucuk") << kisayollar << "kisayolListesi" << 8 << QSize(400, 560);
    QTest::newRow("kisayollar-genis") << kisayollar << "kisayolListesi" << 8 << QSize(1100, 760);
    QTest::newRow("tanitim") << "TanitimEkrani { anchors.fill: parent }"
                             << "tanitimSayfalari" << 3 << QSize(480, 760);
    QTest::newRow("tanitim-kucuk") << "TanitimEkrani { anchors.fill: parent }"
                                   << "tanitimSayfalari" << 3 << QSize(400, 560);
    QTest::newRow("sihirbaz")
        << "SihirbazEkrani { anchors.fill: parent; baslik: 'Kurulum'; kapatilabilir: true }"
        << "sihirbazHatasi" << 2 << QSize(480, 760);
    QTest::newRow("telefon")
        << "Item { id: yer; anchors.fill: parent; Component.onCompleted: Qt."
           "createComponent('qrc:/qt/qml/Nirvel/TelefonQr.qml').createObject(yer) }"
        << "telefonQrHatasi" << 2 << QSize(480, 760);
  }
  void sayfalar() {
    QFETCH(QString, qml);
    QFETCH(QString, bekle);
    QFETCH(int, enAzYazi);
    QFETCH(QSize, boyut);
    auto ayarlar = _ayarlar(QString::fromLatin1(QTest::currentDataTag()) + ".ini");
    QmlPencere p(qml, ayarlar.get(), boyut);
    QVERIFY(p.acildi());
    QTRY_VERIFY_WITH_TIMEOUT(p.bul(bekle) && p.bul(bekle)->isVisible(), 10000);
    QTest::qWait(300);  // transitions and the popup's opening
    ikiTemada(
        p, QString::fromLatin1(QTest::currentDataTag()), [&] { return p.pencere()->contentItem(); },
        enAzYazi);
  }
};

int main(int argc, char** argv) {
  SihirbazKutuphanesi::hazirla();
  QGuiApplication uygulama(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  GorunumEkranlariTesti t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_gorunum_ekranlari.moc"
