// The development server, driven by the real connection manager over loopback.
#include <baglanti/wss_sunucu.h>
#include <destek/gelistirme_sureci.h>
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <gelistirme_ortak.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class GelistirmeSunucusuTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _klasor;
  GelistirmeSureci _surec;
  SahteZaman _zaman;
  std::unique_ptr<Sunucu> _s;
  void komut(const QByteArray& satir) { QVERIFY(_surec.komut(satir)); }

 private slots:
  void initTestCase() {
    gelistirmeKlasoruKur(_klasor.path());
    QVERIFY(_surec.baslat());
    komut("ara 1");
  }
  void init() {
    _s = std::make_unique<WssSunucu>(_zaman);
    const auto [sertifika, anahtar] = istemciKimligiVer("test");
    _s->basla(QStringLiteral("wss://localhost:%1/ws").arg(_surec.port), "k", "Test", "abc",
              SertifikaCifti{anahtar, sertifika}, QStringLiteral("127.0.0.1:%1").arg(_surec.port));
    QTRY_VERIFY_WITH_TIMEOUT(_s->karsilama().has_value(), 5000);
  }
  void cleanup() { _s.reset(); }

  void karsilamaVeSohbet() {
    QCOMPARE(_s->pcAdi(), QString("Geliştirme Bilgisayarı"));
    QCOMPARE(_s->karsilama()->pcPermissions.size(), 3);
    QSignalSpy parca(_s.get(), &Sunucu::parca);
    QSignalSpy bitti(_s.get(), &Sunucu::bitti);
    QSignalSpy guc(_s.get(), &Sunucu::gucDegisti);
    const QString id = _s->sohbetGonder("oturum", "Merhaba", false);
    QTRY_COMPARE_WITH_TIMEOUT(bitti.size(), 1, 5000);
    QVERIFY(parca.size() > 3);
    QString birlesik;
    for (const auto& p : parca) birlesik += p[0].value<Parca>().metin;
    const Bitis b = bitti[0][0].value<Bitis>();
    QCOMPARE(b.istekId, id);
    QVERIFY(!b.iptal);
    QCOMPARE(b.metin, birlesik);
    QVERIFY(birlesik.contains("«Merhaba»"));

    // The answer to the welcome's "status" request may still be on its way: wait for the one
    // that asks for approval.
    _s->gucIstegiGonder("shutdown");
    const auto onayIsteyen = [&]() -> std::optional<GucOnayi> {
      for (const auto& g : guc)
        if (const auto o = g[0].value<GucDurumu>().confirm) return o;
      return std::nullopt;
    };
    QTRY_VERIFY(onayIsteyen().has_value());
    QCOMPARE(onayIsteyen()->action, QString("shutdown"));
  }

  void iptalVeDuzeltme() {
    komut("ara 200");
    QSignalSpy bitti(_s.get(), &Sunucu::bitti);
    const QString id = _s->sohbetGonder("oturum", "Uzun iş", false);
    _s->iptalEt(id);
    QTRY_COMPARE(bitti.size(), 1);
    QVERIFY(bitti[0][0].value<Bitis>().iptal);
    komut("ara 1");
    QCOMPARE(bitir(_s->duzeltmeIste("bu gün  dilekce yazalım")),
             std::optional<QString>("Bugün dilekçe yazalım."));
  }

  // Chat commands that neither fail nor drop end their request, so the box can send again.
  void sohbetKomutlariBiter_data() {
    QTest::addColumn<QString>("komut");
    QTest::newRow("güç") << "/guc";
    QTest::newRow("bilgisayar") << "/pc-kopuk";
    QTest::newRow("sürüm") << "/guncelleme";
    QTest::newRow("markdown") << "/markdown";
  }
  void sohbetKomutlariBiter() {
    QFETCH(QString, komut);
    QSignalSpy bitti(_s.get(), &Sunucu::bitti);
    const QString id = _s->sohbetGonder("oturum", komut, false);
    QTRY_COMPARE_WITH_TIMEOUT(bitti.size(), 1, 5000);
    QCOMPARE(bitti[0][0].value<Bitis>().istekId, id);
    QVERIFY(!bitti[0][0].value<Bitis>().metin.isEmpty());
    if (komut != "/pc-kopuk") return;
    _s->sohbetGonder("oturum", "/pc-bagli", false);  // the server's state, as the others expect it
    QTRY_COMPARE_WITH_TIMEOUT(bitti.size(), 2, 5000);
  }

  void kontrolSatirlari() {
    QSignalSpy hata(_s.get(), &Sunucu::hata);
    QSignalSpy durum(_s.get(), &Sunucu::durum);
    komut("pc kopuk");
    QTRY_VERIFY(!_s->pcBagli());
    komut("hata Deneme hatası");
    QTRY_COMPARE(hata.size(), 1);
    QCOMPARE(hata[0][0].toString(), QString("Deneme hatası"));
    komut("pc bagli");
    komut("reddet 400");
    komut("kapat 1001 Bakım var");
    QTRY_VERIFY(durum.contains(QVariantList{QString("Bakım var")}));
    _zaman.ilerlet(std::chrono::seconds(1));
    // Local endpoint refused, then the direct route at once, refused too.
    QVERIFY(QTest::qWaitFor(
        [&] {
          _zaman.ilerlet(std::chrono::milliseconds(0));
          return _s->kimlikReddedildi() && durum.size() >= 4;
        },
        5000));
    QCOMPARE(durum.last()[0].toString(),
             QString("Sunucu bu bilgisayarın sertifikasını kabul etmedi. Üstteki “Yeniden "
                     "eşleştir” ile bu bilgisayarı yeniden eşleştirin."));
    komut("reddet 0");
  }

  // The faults of the link soak: a drop without a close frame, a half-open link that only the
  // keep-alive can notice, a TLS handshake cut off.
  void baglantiHatalari() {
    QSignalSpy koptu(_s.get(), &Sunucu::koptu);
    QSignalSpy durum(_s.get(), &Sunucu::durum);
    const auto yeniden = [&] {
      return QTest::qWaitFor(
          [&] {
            _zaman.ilerlet(std::chrono::milliseconds(100));
            return _s->karsilama().has_value();
          },
          10000);
    };
    komut("kes");
    QTRY_COMPARE(koptu.size(), 1);
    QVERIFY(yeniden());

    komut("sessiz");
    QTest::qWait(100);
    QVERIFY(_s->karsilama().has_value());
    // A ping goes out and is not answered before the next one is due.
    _zaman.ilerlet(WssIstemci::kPingAraligi);
    _zaman.ilerlet(WssIstemci::kPingAraligi);
    QTRY_COMPARE(koptu.size(), 2);
    QVERIFY(yeniden());

    komut("tls bozuk");
    komut("kes");
    QTRY_COMPARE(koptu.size(), 3);
    QVERIFY(QTest::qWaitFor(
        [&] {
          _zaman.ilerlet(std::chrono::milliseconds(100));
          return durum.contains(QVariantList{QString("Güvenli bağlantı kurulamadı (sertifika).")});
        },
        10000));
    komut("tls duzgun");
    QVERIFY(yeniden());
  }
};

QTEST_GUILESS_MAIN(GelistirmeSunucusuTesti)
#include "tst_gelistirme_sunucusu.moc"
