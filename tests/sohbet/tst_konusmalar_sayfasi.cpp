// The "Konuşmalar" page in the real window: the keyboard path from the search box to an opened
// hit, renaming a row by keyboard, and rows whose excerpts never run over the line below them.
#include <destek/klavye.h>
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

  // `ek`: more QML beside the page.
  std::unique_ptr<QmlPencere> _sayfa(QSize boyut, const QString& ek = {}) {
    auto p = std::make_unique<QmlPencere>(
        QStringLiteral("KonusmalarSayfasi { anchors.fill: parent; gecmisYolu: girdi.objectName;"
                       " haric: \"o3\" }") + ek,
        &_girdi, boyut);
    return p;
  }
  static QQuickItem* gorunen(QmlPencere& p, const QString& ad) {
    for (QQuickItem* o : p.hepsi(ad))
      if (o->isVisible()) return o;
    return nullptr;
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

  // From the chosen row, by keyboard alone: the menu (its key or Shift+F10) or F2 opens the
  // title for editing, filled with the current one; Esc leaves it as it was (and the page
  // open), Enter keeps what was typed, and the keyboard stays on that conversation.
  void klavyeIleAdlandirilir_data() {
    QTest::addColumn<int>("tus");
    QTest::addColumn<int>("degistirici");
    QTest::newRow("bağlam menüsü tuşu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
  }
  void klavyeIleAdlandirilir() {
    QFETCH(int, tus);
    QFETCH(int, degistirici);
    auto p = _sayfa({480, 760}, QStringLiteral(
        "Item { id: kapanis; objectName: \"kapanis\"; property int sayi: 0 }"
        " Shortcut { sequence: \"Esc\"; onActivated: kapanis.sayi++ }"));
    QVERIFY(p->acildi());
    auto* d = durum(*p);
    auto* liste = p->bul(QStringLiteral("konusmaListesi"));
    QVERIFY(d && liste);
    const QString eski = d->satirlar()->satirlar()[1].baslik;
    // The field for the title, once it has the keyboard; null if it never does.
    const auto duzenlemeyeBasla = [&]() -> QQuickItem* {
      liste->forceActiveFocus();
      liste->setProperty("currentIndex", 1);
      QTest::keyClick(p->pencere(), Qt::Key(tus), Qt::KeyboardModifiers(degistirici));
      const auto odakta = [&](const char* ad) {
        return QTest::qWaitFor([&] {
          auto* o = gorunen(*p, QString::fromLatin1(ad));
          return o && o->hasActiveFocus();
        });
      };
      if (tus != Qt::Key_F2) {
        if (!odakta("konusmaAdlandir")) return nullptr;
        QTest::keyClick(p->pencere(), Qt::Key_Return);
      }
      return odakta("konusmaAdAlani") ? gorunen(*p, QStringLiteral("konusmaAdAlani")) : nullptr;
    };
    auto* alan = duzenlemeyeBasla();
    QVERIFY(alan);
    QCOMPARE(alan->property("text").toString(), eski);
    // Typing replaces the chosen title.
    tuslariYaz(p->pencere(), QStringLiteral("Bütçe"));
    QTest::keyClick(p->pencere(), Qt::Key_Escape);
    QTRY_VERIFY(!gorunen(*p, QStringLiteral("konusmaAdAlani")));
    QCOMPARE(p->bul(QStringLiteral("kapanis"))->property("sayi").toInt(), 0);
    QCOMPARE(d->satirlar()->satirlar()[1].baslik, eski);
    QVERIFY(liste->hasActiveFocus());

    QVERIFY(duzenlemeyeBasla());
    tuslariYaz(p->pencere(), QStringLiteral("Bütçe toplantısı"));
    QTest::keyClick(p->pencere(), Qt::Key_Return);
    QTRY_COMPARE(d->satirlar()->satirlar()[1].baslik, QStringLiteral("Bütçe toplantısı"));
    QTRY_VERIFY(liste->hasActiveFocus());
    QCOMPARE(liste->property("currentIndex").toInt(), 1);
    // Back to the first request for the next row.
    d->adlandir(d->satirlar()->satirlar()[1].oturum, QString());
    QCOMPARE(d->satirlar()->satirlar()[1].baslik, eski);
  }

  // A row's menu and its title being edited stay inside the window and the row at every size and
  // in both themes; photographed for a look by eye.
  void menuVeAdAlaniSigar_data() {
    QTest::addColumn<QSize>("boyut");
    QTest::addColumn<bool>("koyu");
    for (const QSize b : {QSize(400, 560), QSize(480, 760), QSize(1100, 760)})
      for (bool koyu : {false, true})
        QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(b.width()).arg(b.height())
                                     .arg(koyu ? "koyu" : "açık")))
            << b << koyu;
  }
  void menuVeAdAlaniSigar() {
    QFETCH(QSize, boyut);
    QFETCH(bool, koyu);
    auto p = _sayfa(boyut);
    QVERIFY(p->acildi());
    p->tema()->koyuKur(koyu);
    auto* d = durum(*p);
    d->sabitle(QStringLiteral("o1"), true);
    auto* liste = p->bul(QStringLiteral("konusmaListesi"));
    liste->forceActiveFocus();
    liste->setProperty("currentIndex", 1);
    const QString ad = QStringLiteral("konusmalar-%1x%2-%3-")
                           .arg(boyut.width()).arg(boyut.height()).arg(koyu ? "koyu" : "acik");
    const QRectF pencere(QPointF(0, 0), QSizeF(boyut));
    QTest::keyClick(p->pencere(), Qt::Key_Menu);
    QTRY_VERIFY(gorunen(*p, QStringLiteral("konusmaSabitle")));
    auto* sabitle = gorunen(*p, QStringLiteral("konusmaSabitle"));
    QCOMPARE(sabitle->property("text").toString(), QStringLiteral("Sabitlemeyi kaldır"));
    QTRY_VERIFY(gorunen(*p, QStringLiteral("konusmaAdlandir"))->hasActiveFocus());
    for (const char* oge : {"konusmaAdlandir", "konusmaSabitle"}) {
      auto* o = gorunen(*p, QString::fromLatin1(oge));
      QVERIFY2(pencere.contains(o->mapRectToScene(o->boundingRect())), oge);
    }
    p->resim(ad + QStringLiteral("menu"));
    QTest::keyClick(p->pencere(), Qt::Key_Escape);
    QTRY_VERIFY(!gorunen(*p, QStringLiteral("konusmaSabitle")));
    QTRY_VERIFY(liste->hasActiveFocus());

    QTest::keyClick(p->pencere(), Qt::Key_F2);
    QTRY_VERIFY(gorunen(*p, QStringLiteral("konusmaAdAlani")));
    auto* alan = gorunen(*p, QStringLiteral("konusmaAdAlani"));
    auto* satir = liste->property("currentItem").value<QQuickItem*>();
    QVERIFY(satir);
    const QRectF satirYeri = satir->mapRectToScene(satir->boundingRect());
    const QRectF alanYeri = alan->mapRectToScene(alan->boundingRect());
    QVERIFY2(satirYeri.contains(alanYeri), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(alanYeri.x()).arg(alanYeri.y())
                                                          .arg(alanYeri.width()).arg(alanYeri.height())));
    p->resim(ad + QStringLiteral("adlandirma"));
    QTest::keyClick(p->pencere(), Qt::Key_Escape);
    QTRY_VERIFY(!gorunen(*p, QStringLiteral("konusmaAdAlani")));
    d->sabitle(QStringLiteral("o1"), false);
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
