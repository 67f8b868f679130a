// One program per session bus: the command line as read, and the hand-over from a later start
// to the one that owns the name, on the real session bus.
#include <masaustu/komut_satiri.h>
#include <masaustu/tek_ornek.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>
#include <QThread>

namespace {

// Records what it was asked.
class KayitliHedef : public TekOrnekHedefi {
 public:
  void goster() override { istekler << QStringLiteral("goster"); }
  void dikte() override { istekler << QStringLiteral("dikte"); }
  void yeniKonusma() override { istekler << QStringLiteral("yeniKonusma"); }
  void komutSatiri(const QStringList& a) override { istekler << a.join(u' '); }
  QStringList istekler;
};

QDBusConnection baglanti(const QString& ad) {
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, ad);
}

}  // namespace

class TekOrnekTesti : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QDBusConnection::sessionBus().isConnected()) QSKIP("oturum veri yolu yok");
  }

  void komutSatiri_data() {
    QTest::addColumn<QStringList>("argumanlar");
    QTest::addColumn<QString>("beklenen");  // set flags, or the error's start
    QTest::newRow("boş") << QStringList{"p"} << "";
    QTest::newRow("dikte") << QStringList{"p", "--dikte"} << "dikte";
    QTest::newRow("gizli") << QStringList{"p", "--gizli"} << "gizli";
    QTest::newRow("ikisi") << QStringList{"p", "--gizli", "--dikte"} << "dikte gizli";
    QTest::newRow("yardım") << QStringList{"p", "-h"} << "yardim";
    QTest::newRow("sürüm") << QStringList{"p", "--version"} << "surum";
    QTest::newRow("bilinmeyen") << QStringList{"p", "--uc"} << "hata: Bilinmeyen seçenek: uc";
    QTest::newRow("fazla") << QStringList{"p", "dosya"} << "hata: Beklenmeyen argüman: dosya";
  }
  void komutSatiri() {
    QFETCH(QStringList, argumanlar);
    QFETCH(QString, beklenen);
    const KomutSatiri k = KomutSatiri::oku(argumanlar);
    QStringList bayraklar;
    if (k.dikte) bayraklar << "dikte";
    if (k.gizli) bayraklar << "gizli";
    if (k.yardim) bayraklar << "yardim";
    if (k.surum) bayraklar << "surum";
    QCOMPARE(k.hata.isEmpty() ? bayraklar.join(u' ') : QStringLiteral("hata: ") + k.hata, beklenen);
  }

  // The help text names every option in Turkish.
  void yardimMetni() {
    const QString y = KomutSatiri::yardimMetni(QStringLiteral("nirvel-asistan"));
    for (const char* parca : {"Kullanım: nirvel-asistan", "--dikte", "--gizli", "-v, --version",
                              "-h, --help", "Pencereyi göstermeden"})
      QVERIFY2(y.contains(QString::fromUtf8(parca)), parca);
  }

  // A later start's command line reaches the owner, which keeps the name; once the owner has
  // gone, the next start owns it.
  void ikinciBaslangicIletir() {
    KayitliHedef ilkHedef;
    auto ilk = std::make_unique<TekOrnek>(baglanti(QStringLiteral("ilk")));
    QCOMPARE(ilk->baslat(&ilkHedef, {"p"}), TekOrnek::Sonuc::Sahip);

    // The later start blocks on its call: it runs on a thread of its own while this one answers.
    TekOrnek::Sonuc sonuc = TekOrnek::Sonuc::Basarisiz;
    QThread* ikinci = QThread::create([&] {
      KayitliHedef hedef;
      TekOrnek o(baglanti(QStringLiteral("ikinci")));
      sonuc = o.baslat(&hedef, {"p", "--dikte"});
    });
    ikinci->start();
    QTRY_VERIFY(ikinci->isFinished());
    delete ikinci;
    QCOMPARE(sonuc, TekOrnek::Sonuc::Iletildi);
    QCOMPARE(ilkHedef.istekler, QStringList{"p --dikte"});

    ilk.reset();
    KayitliHedef sonrakiHedef;
    TekOrnek sonraki(baglanti(QStringLiteral("sonraki")));
    QCOMPARE(sonraki.baslat(&sonrakiHedef, {"p"}), TekOrnek::Sonuc::Sahip);
  }

  // The interface's methods, called as any program on the bus would.
  void yontemler_data() {
    QTest::addColumn<QString>("yontem");
    QTest::addColumn<QVariantList>("argumanlar");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("Goster") << "Goster" << QVariantList{} << "goster";
    QTest::newRow("Dikte") << "Dikte" << QVariantList{} << "dikte";
    QTest::newRow("YeniKonusma") << "YeniKonusma" << QVariantList{} << "yeniKonusma";
    QTest::newRow("KomutSatiri") << "KomutSatiri" << QVariantList{QStringList{"p", "--gizli"}}
                                 << "p --gizli";
  }
  void yontemler() {
    QFETCH(QString, yontem);
    QFETCH(QVariantList, argumanlar);
    QFETCH(QString, beklenen);
    KayitliHedef hedef;
    TekOrnek o(baglanti(QStringLiteral("sahip-") + yontem));
    QCOMPARE(o.baslat(&hedef, {"p"}), TekOrnek::Sonuc::Sahip);
    QDBusMessage m =
        QDBusMessage::createMethodCall(QLatin1String(TekOrnek::kAd), QLatin1String(TekOrnek::kYol),
                                       QLatin1String(TekOrnek::kAd), yontem);
    m.setArguments(argumanlar);
    QDBusConnection::sessionBus().asyncCall(m);
    QTRY_COMPARE(hedef.istekler, QStringList{beklenen});
  }
};

QTEST_GUILESS_MAIN(TekOrnekTesti)
#include "tst_tek_ornek.moc"
