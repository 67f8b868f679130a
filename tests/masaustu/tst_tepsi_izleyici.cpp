// The tray's presence followed through the StatusNotifierWatcher stand-in on a bus of this
// test's own: the settings row says when there is no tray, and a hidden window comes back when
// the tray goes.
#include <ayarlar_ekrani.h>
#include <kabuk/masaustu_kabugu.h>
#include <masaustu/tepsi_izleyici.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWindow>

namespace {

class Izleyici {
 public:
  bool baslat() {
    _surec.start(NIRVEL_IKILI_DIZINI "/tools/durum_izleyici/nirvel-durum-izleyici", {});
    return _surec.waitForStarted() && bekle("HAZIR");
  }
  ~Izleyici() {
    _surec.terminate();
    _surec.waitForFinished(2000);
  }
  bool komut(const char* satir, const char* yanit) {
    _surec.write(QByteArray(satir) + '\n');
    return bekle(yanit);
  }
  bool bekle(const char* ne) {
    return QTest::qWaitFor(
        [&] {
          while (_surec.canReadLine())
            if (_surec.readLine().trimmed() == ne) return true;
          return false;
        },
        10000);
  }
  void durdur() {
    _surec.terminate();
    _surec.waitForFinished(5000);
  }

 private:
  QProcess _surec;
};

QString arkaPlanAciklamasi(const AyarlarEkraniDurumu& d) { return d.arkaPlanAciklamasi(); }

}  // namespace

class TepsiIzleyiciTesti : public QObject {
  Q_OBJECT

 private slots:
  // No watcher: what the host found at start stands. The watcher with a host: a tray. The
  // panel's host leaves and comes back, the watcher leaves: followed each time.
  void izlenir() {
    TepsiIzleyici tepsi;
    QVERIFY(!tepsi.var());
    tepsi.baslangictaKur(true);
    QVERIFY(tepsi.var());
    tepsi.baslangictaKur(false);

    Izleyici izleyici;
    QVERIFY(izleyici.baslat());
    QTRY_VERIFY(tepsi.var());
    QVERIFY(izleyici.komut("hostsuz", "HOST 0"));
    QTRY_VERIFY(!tepsi.var());
    QVERIFY(izleyici.komut("host", "HOST 1"));
    QTRY_VERIFY(tepsi.var());
    izleyici.durdur();
    QTRY_VERIFY(!tepsi.var());
  }

  // The settings row says when this desktop has no tray, and the window hidden in the tray is
  // shown again when the tray goes.
  void pencereVeAyar() {
    Izleyici izleyici;
    QVERIFY(izleyici.baslat());
    QWindow pencere;
    pencere.resize(200, 200);
    MasaustuKabugu kabuk(&pencere);
    kabuk.tepsiKur(false);
    QTRY_VERIFY(kabuk.tepsiVar());
    AyarlarEkraniDurumu ayarlar;
    ayarlar.tepsiKur(&TepsiIzleyici::ornek());
    QVERIFY(arkaPlanAciklamasi(ayarlar) != AyarlarEkraniDurumu::kTepsiYok);

    kabuk.goster();
    QTRY_VERIFY(pencere.isVisible());
    kabuk.gizle();
    QVERIFY(!pencere.isVisible());
    QVERIFY(izleyici.komut("hostsuz", "HOST 0"));
    QTRY_VERIFY(pencere.isVisible());
    QVERIFY(!kabuk.tepsiVar());
    QCOMPARE(arkaPlanAciklamasi(ayarlar), AyarlarEkraniDurumu::kTepsiYok);
    QVERIFY(AyarlarEkraniDurumu::kTepsiYok.contains(QStringLiteral("sistem tepsisi")));
  }
};

QTEST_MAIN(TepsiIzleyiciTesti)
#include "tst_tepsi_izleyici.moc"
