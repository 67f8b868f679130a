// The "Konuşmalar" page in the real window: the keyboard path from the search box to an opened
// hit, and rows whose excerpts never run over the line below them.
#include <destek/qml_pencere.h>
#include <mesaj.h>
#include <sohbet/gecmis.h>
#include <sohbet/konusmalar_ekrani.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class KonusmalarSayfasiTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  QObject _girdi;

  std::unique_ptr<QmlPencere> _sayfa(QSize boyut) {
    auto p = std::make_unique<QmlPencere>(
        QStringLiteral("KonusmalarSayfasi { anchors.fill: parent; gecmisYolu: girdi.objectName;"
                       " haric: \"o3\" }"),
        &_girdi, boyut);
    return p;
  }
  static KonusmalarEkraniDurumu* durum(QmlPencere& p) {
    auto* s = p.bul(QStringLiteral("konusmalarSayfasi"));
    return s ? s->property("durum").value<KonusmalarEkraniDurumu*>() : nullptr;
  }

 private slots:
  void initTestCase() {
    const QString yol = _dizin.filePath(QStringLiteral("gecmis.sqlite"));
    _girdi.setObjectName(yol);
    Gecmis g(yol, QStringLiteral("o1"));
    const auto yaz = [&](Mesaj::Gonderen rol, const QString& metin) {
      g.yaz(std::make_shared<Mesaj>(rol, metin));
    };
    yaz(Mesaj::Gonderen::Kullanici, QStringLiteral("Fatura listesini çıkar"));
    yaz(Mesaj::Gonderen::Asistan,
        QStringLiteral("Bu ay gelen faturalar: elektrik, su, doğalgaz ve internet. Hepsi ödeme "
                       "bekliyor; son tarihleri ayın yirmisi. Fatura dosyaları Belgeler klasöründe."));
    g.yeniOturum(QStringLiteral("o2"));
    yaz(Mesaj::Gonderen::Kullanici, QStringLiteral("Yarın toplantı var mı?"));
    yaz(Mesaj::Gonderen::Asistan, QStringLiteral("Yarın 10:00'da bütçe toplantısı var."));
    g.yeniOturum(QStringLiteral("o3"));
    yaz(Mesaj::Gonderen::Kullanici, QStringLiteral("Şu anki fatura sorusu"));
  }

  // Typed words, at once Down and Enter: the first hit is chosen and opened, also when Down
  // comes before the search has run.
  void klavyeIleAcilir() {
    auto p = _sayfa({480, 760});
    QVERIFY(p->acildi());
    auto* kutu = p->bul(QStringLiteral("aramaKutusu"));
    QVERIFY(kutu);
    kutu->forceActiveFocus();
    QTRY_VERIFY(kutu->hasActiveFocus());
    auto* d = durum(*p);
    QVERIFY(d);
    QSignalSpy acildi(d, &KonusmalarEkraniDurumu::acildi);
    // As typed: the search waits for a pause that Down does not leave it.
    kutu->setProperty("text", QStringLiteral("toplantı"));
    QTest::keyClick(p->pencere(), Qt::Key_Down);
    auto* liste = p->bul(QStringLiteral("konusmaListesi"));
    QVERIFY(liste->hasActiveFocus());
    QCOMPARE(liste->property("currentIndex").toInt(), 0);
    QTest::keyClick(p->pencere(), Qt::Key_Return);
    QCOMPARE(acildi.size(), 1);
    QCOMPARE(d->kayit()->acikBaslik(), QStringLiteral("Yarın toplantı var mı?"));
  }

  // Each query's rows: the excerpt sits between the title and the date line, whatever the
  // window's width and the theme; photographed for a look by eye.
  void satirlarUstUsteBinmez_data() {
    QTest::addColumn<QSize>("boyut");
    QTest::addColumn<bool>("koyu");
    QTest::newRow("400x560 açık") << QSize(400, 560) << false;
    QTest::newRow("400x560 koyu") << QSize(400, 560) << true;
    QTest::newRow("480x760 açık") << QSize(480, 760) << false;
    QTest::newRow("480x760 koyu") << QSize(480, 760) << true;
  }
  void satirlarUstUsteBinmez() {
    QFETCH(QSize, boyut);
    QFETCH(bool, koyu);
    auto p = _sayfa(boyut);
    QVERIFY(p->acildi());
    p->tema()->koyuKur(koyu);
    auto* kutu = p->bul(QStringLiteral("aramaKutusu"));
    for (const QString& aranan : {QStringLiteral("su"), QStringLiteral("fatura"),
                                  QStringLiteral("\"yarın toplantı\""), QString()}) {
      kutu->setProperty("text", aranan);
      QTRY_COMPARE(durum(*p)->aranan(), aranan);
      QTRY_VERIFY(!p->hepsi(QStringLiteral("konusmaSatiri")).isEmpty());
      for (QQuickItem* satir : p->hepsi(QStringLiteral("konusmaSatiri"))) {
        const auto altlar = [&](const char* ad) {
          for (QQuickItem* o : satir->findChildren<QQuickItem*>(QString::fromUtf8(ad)))
            return o;
          return static_cast<QQuickItem*>(nullptr);
        };
        QQuickItem* parca = altlar("konusmaParcasi");
        QQuickItem* bilgi = altlar("konusmaBilgisi");
        QVERIFY(parca && bilgi);
        if (parca->isVisible())
          QVERIFY2(parca->y() + parca->height() <= bilgi->y() + 0.5,
                   qPrintable(aranan + QStringLiteral(": ") + parca->property("text").toString()));
        QVERIFY(satir->mapFromItem(bilgi, QPointF(0, bilgi->height())).y() <=
                satir->height() + 0.5);
      }
      p->resim(QStringLiteral("konusmalar-%1x%2-%3-%4")
                   .arg(boyut.width())
                   .arg(boyut.height())
                   .arg(koyu ? "koyu" : "acik")
                   .arg(aranan.isEmpty() ? QStringLiteral("liste") : QString::number(aranan.size())));
    }
  }
};

QTEST_MAIN(KonusmalarSayfasiTesti)
#include "tst_konusmalar_sayfasi.moc"
