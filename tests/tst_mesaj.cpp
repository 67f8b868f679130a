#include <mesaj.h>
#include <sohbet/markdown_belgesi.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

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
    const Mesaj m(Mesaj::Gonderen::Kullanici, QStringLiteral("x"), false,
                  QDateTime(QDate(2026, 1, 2), zaman));
    QTEST(m.saat(), "beklenen");
  }

  void ekleBirlestirir() {
    Mesaj m(Mesaj::Gonderen::Asistan, QString(), true);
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
    auto soru = std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("Selam"));
    auto cevap = std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, QString(), true);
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

  // A growing answer is drawn as rows of pieces: rows are only added at its end, a redraw
  // touches only the last rows, and the rows hold the whole text.
  void buyuyenCevapSatirlari() {
    MesajListesi liste;
    BalonSatirlari& satirlar = *liste.satirlar();
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("Soru")));
    auto m = std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, QString(), true);
    liste.ekle(m);
    QCOMPARE(satirlar.rowCount(), 2);  // an empty answer still has its row ("yazıyor…")
    int enKucukDegisen = INT_MAX, silinen = 0;
    connect(&satirlar, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& a, const QModelIndex&) {
              enKucukDegisen = std::min(enKucukDegisen, a.row());
            });
    connect(&satirlar, &QAbstractItemModel::rowsRemoved, this, [&] { ++silinen; });
    const QString paragraf = QStringLiteral("Bir **satır** yazı, biraz uzunca ve `kodlu`.\n\n");
    int sonSatirSayisi = satirlar.rowCount();
    for (int i = 0; i < 20000; ++i) {
      m->ekle(paragraf.at(i % paragraf.size()));
      liste.buyudu(m.get());
      if (i % 97 == 0) {
        enKucukDegisen = INT_MAX;
        liste.bekleyenleriBildir();
        QVERIFY(satirlar.rowCount() >= sonSatirSayisi);
        QVERIFY(enKucukDegisen >= sonSatirSayisi - 1);
        sonSatirSayisi = satirlar.rowCount();
      }
    }
    m->akiyor = false;
    liste.guncelle(m.get());
    QCOMPARE(silinen, 0);
    QVERIFY(satirlar.rowCount() > 9);
    auto oku = [&](int satir, BalonSatirlari::Rol rol) {
      return satirlar.data(satirlar.index(satir), rol);
    };
    QString birlesik;
    for (int i = 1; i < satirlar.rowCount(); ++i) {
      birlesik += oku(i, BalonSatirlari::KaynakRolu).toString();
      QCOMPARE(oku(i, BalonSatirlari::IlkRolu).toBool(), i == 1);
      QCOMPARE(oku(i, BalonSatirlari::SonRolu).toBool(), i == satirlar.rowCount() - 1);
      QCOMPARE(oku(i, BalonSatirlari::TurRolu).value<BalonSatirlari::Tur>(),
               BalonSatirlari::Tur::Markdown);
    }
    QCOMPARE(birlesik, m->metin);
    QCOMPARE(satirlar.mesajKaynagi(3), m->metin);
    QCOMPARE(oku(0, BalonSatirlari::TurRolu).metaType(),
             QMetaType::fromType<BalonSatirlari::Tur>());
    QCOMPARE(oku(0, BalonSatirlari::TurRolu).value<BalonSatirlari::Tur>(),
             BalonSatirlari::Tur::Duz);

    liste.kaldir(m.get());
    QCOMPARE(satirlar.rowCount(), 1);
    liste.temizle();
    QCOMPARE(satirlar.rowCount(), 0);
  }

  // A code block's rows: its own copy source, without the fences; the message's copy source
  // is the whole Markdown text.
  void kodBlogu() {
    MesajListesi liste;
    const QString metin = QStringLiteral("Şunu çalıştırın:\n```sh\nls -l\ncd ~\n```\nBitti.");
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, metin));
    BalonSatirlari& s = *liste.satirlar();
    QCOMPARE(s.rowCount(), 3);
    auto oku = [&](int satir, BalonSatirlari::Rol rol) { return s.data(s.index(satir), rol); };
    QCOMPARE(oku(1, BalonSatirlari::TurRolu).value<BalonSatirlari::Tur>(),
             BalonSatirlari::Tur::Kod);
    QCOMPARE(oku(1, BalonSatirlari::DilRolu).toString(), QStringLiteral("sh"));
    QCOMPARE(oku(1, BalonSatirlari::KaynakRolu).toString(), QStringLiteral("ls -l\ncd ~"));
    QCOMPARE(s.kodKaynagi(1), QStringLiteral("ls -l\ncd ~"));
    QCOMPARE(s.kodKaynagi(0), QString());
    QCOMPARE(s.mesajKaynagi(2), metin);
  }

  // Every piece of a bubble shows direction controls instead of obeying them: an answer's
  // Markdown, its code and the code's language, a user's plain text; right-to-left text stays.
  void yonDenetimleriGorunur_data() {
    QTest::addColumn<int>("gonderen");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QStringList>("parcalar");  // KaynakRolu of each row
    QTest::addColumn<QString>("dil");           // DilRolu of the row of index 1, if any
    const int asistan = int(Mesaj::Gonderen::Asistan), kullanici = int(Mesaj::Gonderen::Kullanici);
    QTest::newRow("cevap") << asistan << u"Dosyanız: **fatura\u202Efdp.exe** hazır."_qs
                           << QStringList{u"Dosyanız: **fatura⟨U+202E⟩fdp.exe** hazır."_qs}
                           << QString();
    QTest::newRow("kod")
        << asistan << u"Bakın:\n```s\u202Eh\nrm \u202Efdp.exe\n```\nBitti."_qs
        << QStringList{u"Bakın:\n"_qs, u"rm ⟨U+202E⟩fdp.exe"_qs, u"Bitti."_qs}
        << u"s⟨U+202E⟩h"_qs;
    QTest::newRow("kullanıcı") << kullanici << u"ad\u2067x\u2069.txt"_qs
                               << QStringList{u"ad⟨U+2067⟩x⟨U+2069⟩.txt"_qs} << QString();
    QTest::newRow("arapça") << asistan << u"الملف جاهز: ملف.pdf"_qs
                            << QStringList{u"الملف جاهز: ملف.pdf"_qs} << QString();
    QTest::newRow("ibranice") << kullanici << u"הקובץ מוכן"_qs << QStringList{u"הקובץ מוכן"_qs}
                              << QString();
  }
  void yonDenetimleriGorunur() {
    QFETCH(int, gonderen);
    QFETCH(QString, metin);
    QFETCH(QStringList, parcalar);
    QFETCH(QString, dil);
    MesajListesi liste;
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen(gonderen), metin));
    BalonSatirlari& s = *liste.satirlar();
    QStringList okunan;
    for (int i = 0; i < s.rowCount(); ++i)
      okunan << s.data(s.index(i), BalonSatirlari::KaynakRolu).toString();
    QCOMPARE(okunan, parcalar);
    if (!dil.isEmpty()) QCOMPARE(s.data(s.index(1), BalonSatirlari::DilRolu).toString(), dil);
    // What is copied is what was sent.
    QCOMPARE(s.mesajKaynagi(0), metin);
  }

  // The rendered document holds the marker, not the control, in both kinds of piece.
  void belgeYonDenetimiIcermez_data() {
    QTest::addColumn<bool>("markdown");
    QTest::newRow("Markdown") << true;
    QTest::newRow("düz") << false;
  }
  void belgeYonDenetimiIcermez() {
    QFETCH(bool, markdown);
    QTextDocument belge;
    MarkdownBelgesi::doldur(&belge, u"fatura\u202Efdp.exe ve \u2067x"_qs, markdown);
    const QString metin = belge.toPlainText();
    QVERIFY2(!metin.contains(QChar(0x202E)) && !metin.contains(QChar(0x2067)), qPrintable(metin));
    QVERIFY2(metin.contains(u"fatura⟨U+202E⟩fdp.exe"_qs), qPrintable(metin));
  }

  void roller() {
    MesajListesi liste;
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen::Sistem, QStringLiteral("Not"), false,
                                       QDateTime(QDate(2026, 1, 2), QTime(7, 3))));
    const auto i = liste.index(0);
    const auto adlar = liste.roleNames();
    auto oku = [&](const char* ad) { return liste.data(i, adlar.key(ad)); };
    QCOMPARE(oku("rol").metaType(), QMetaType::fromType<Mesaj::Gonderen>());
    QCOMPARE(oku("rol").value<Mesaj::Gonderen>(), Mesaj::Gonderen::Sistem);
    QCOMPARE(oku("metin").toString(), QStringLiteral("Not"));
    QCOMPARE(oku("akiyor").toBool(), false);
    QCOMPARE(oku("saat").toString(), QStringLiteral("07:03"));
  }
};

QTEST_MAIN(MesajTesti)
#include "tst_mesaj.moc"
