/*
 * Checks that turkceBuyukHarf and TurkceHarf::buyuk give the same Turkish upper-casing, with i→İ
 * and ı→I, under three default locales.
 */
#include <cekirdek/turkce_harf.h>

#include <QLocale>
#include <QTest>

// Headings are capitalised the Turkish way on machines without a Turkish locale (this one has
// none) and whatever the default locale says.
class TurkceHarfTesti : public QObject {
  Q_OBJECT

 private slots:
  void buyuk_data() {
    QTest::addColumn<QString>("yerel");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("beklenen");
    // Every case is added once per locale, giving rows named like "tr_TR cihaz". satir fills the
    // locale column and returns a pointer, so *satir(...) can stream the remaining columns.
    for (const char* yerel : {"C", "en_US", "tr_TR"}) {
      const auto satir = [&](const char* ad) {
        return &(QTest::addRow("%s %s", yerel, ad) << QString::fromLatin1(yerel));
      };
      *satir("noktalı i") << u"Bu bilgisayar"_qs << u"BU BİLGİSAYAR"_qs;
      *satir("cihaz") << u"Cihaz"_qs << u"CİHAZ"_qs;
      *satir("noktasız ı") << u"Yazıya çevirme"_qs << u"YAZIYA ÇEVİRME"_qs;
      *satir("şapkalı ve sonda i") << u"2 · Yapay zekâ yazım düzeltmesi"_qs
                                    << u"2 · YAPAY ZEKÂ YAZIM DÜZELTMESİ"_qs;
      *satir("büyükler olduğu gibi") << u"İIıi"_qs << u"İIIİ"_qs;
      *satir("diğer Türkçe harfler") << u"ğüşöç"_qs << u"ĞÜŞÖÇ"_qs;
      *satir("boş") << QString() << QString();
    }
  }
  void buyuk() {
    QFETCH(QString, yerel);
    QFETCH(QString, metin);
    // The default locale is process-wide and stays set afterwards, so each row sets its own.
    QLocale::setDefault(QLocale(yerel));
    QTEST(turkceBuyukHarf(metin), "beklenen");
    QTEST(TurkceHarf::buyuk(metin), "beklenen");
  }
};

QTEST_GUILESS_MAIN(TurkceHarfTesti)
#include "tst_turkce_harf.moc"
