#include <mesaj.h>

#include <QSignalSpy>
#include <QTest>

class MesajTesti : public QObject {
  Q_OBJECT

 private slots:
  void saat_data() {
    QTest::addColumn<QTime>("zaman");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("sabah") << QTime(9, 5) << QStringLiteral("09:05");
    QTest::newRow("gece yarısı") << QTime(0, 0) << QStringLiteral("00:00");
    QTest::newRow("akşam") << QTime(23, 59) << QStringLiteral("23:59");
  }
  void saat() {
    QFETCH(QTime, zaman);
    const Mesaj m(QStringLiteral("kullanici"), QStringLiteral("x"), false,
                  QDateTime(QDate(2026, 1, 2), zaman));
    QTEST(m.saat(), "beklenen");
  }

  void ekleBirlestirir() {
    Mesaj m(QStringLiteral("asistan"), QString(), true);
    QCOMPARE(m.ekle(QStringLiteral("Mer")), QStringLiteral("Mer"));
    QCOMPARE(m.ekle(QStringLiteral("haba ")), QStringLiteral("Merhaba "));
    QCOMPARE(m.metin, QStringLiteral("Merhaba "));
    QVERIFY(m.akiyor);
  }

  // Only the touched row is announced; the many pieces of a growing answer become one notice.
  void yalnizDegisenSatirBildirilir() {
    MesajListesi liste;
    QSignalSpy eklenen(&liste, &QAbstractItemModel::rowsInserted);
    QSignalSpy degisen(&liste, &QAbstractItemModel::dataChanged);
    QSignalSpy sifirlanan(&liste, &QAbstractItemModel::modelReset);
    auto soru = std::make_shared<Mesaj>(QStringLiteral("kullanici"), QStringLiteral("Selam"));
    auto cevap = std::make_shared<Mesaj>(QStringLiteral("asistan"), QString(), true);
    liste.ekle(soru);
    liste.ekle(cevap);
    QCOMPARE(eklenen.size(), 2);
    QCOMPARE(eklenen.at(1).at(1).toInt(), 1);

    for (int i = 0; i < 1000; ++i) {
      cevap->ekle(QStringLiteral("a"));
      liste.buyudu(cevap.get());
    }
    // The text is always current; the view hears of it once, with the next frame.
    QCOMPARE(liste.data(liste.index(1), MesajListesi::MetinRolu).toString(), QString(1000, 'a'));
    QCOMPARE(degisen.size(), 0);
    QTRY_COMPARE(degisen.size(), 1);
    QCOMPARE(degisen.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(degisen.at(0).at(1).toModelIndex().row(), 1);

    // A message removed while its growth is pending is not announced afterwards.
    cevap->ekle(QStringLiteral("b"));
    liste.buyudu(cevap.get());
    liste.kaldir(cevap.get());
    QCOMPARE(liste.sayi(), 1);
    QTest::qWait(3 * MesajListesi::kKareMs);
    QCOMPARE(degisen.size(), 1);
    QCOMPARE(sifirlanan.size(), 0);

    liste.temizle();
    QCOMPARE(liste.sayi(), 0);
    QCOMPARE(sifirlanan.size(), 1);
  }

  // The settled part and the tail always rebuild the text exactly; the settled part moves only
  // once per step, so a growing answer lays out little more than its tail.
  void yerlesikVeKuyruk() {
    MesajListesi liste;
    auto m = std::make_shared<Mesaj>(QStringLiteral("asistan"), QString(), true);
    liste.ekle(m);
    const QString satir = QStringLiteral("Bir satır yazı, biraz uzunca.\n");
    int degisme = 0;
    QString onceki;
    for (int i = 0; i < 8000; ++i) {
      m->ekle(satir.at(i % satir.size()));
      const QString yerlesik = liste.data(liste.index(0), MesajListesi::YerlesikRolu).toString();
      const QString kuyruk = liste.data(liste.index(0), MesajListesi::KuyrukRolu).toString();
      QCOMPARE(yerlesik.isEmpty() && kuyruk == m->metin ? m->metin : yerlesik + '\n' + kuyruk,
               m->metin);
      QVERIFY(kuyruk.size() < MesajListesi::kKuyrukAdimi + satir.size());
      if (yerlesik != onceki) ++degisme;
      onceki = yerlesik;
    }
    QCOMPARE(degisme, 8000 / MesajListesi::kKuyrukAdimi);
  }

  void roller() {
    MesajListesi liste;
    liste.ekle(std::make_shared<Mesaj>(QStringLiteral("sistem"), QStringLiteral("Not"), false,
                                       QDateTime(QDate(2026, 1, 2), QTime(7, 3))));
    const auto i = liste.index(0);
    const auto adlar = liste.roleNames();
    auto oku = [&](const char* ad) { return liste.data(i, adlar.key(ad)); };
    QCOMPARE(oku("rol").toString(), QStringLiteral("sistem"));
    QCOMPARE(oku("metin").toString(), QStringLiteral("Not"));
    QCOMPARE(oku("akiyor").toBool(), false);
    QCOMPARE(oku("saat").toString(), QStringLiteral("07:03"));
  }
};

QTEST_MAIN(MesajTesti)
#include "tst_mesaj.moc"
