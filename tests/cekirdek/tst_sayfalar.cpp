// The window's page stack: awaited pages, the root view's StackView and its back navigation.
#include <cekirdek/sayfalar.h>
#include <destek/qml_pencere.h>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An awaited page whose completion the test can watch. A test that fails leaves its page open;
// the wait may then end after this object is gone.
struct Bekleyen {
  std::shared_ptr<bool> bitti_ = std::make_shared<bool>(false);
  QCoro::Task<> gorev;
  bool bitti() const { return *bitti_; }
  void baslat(QString sayfa, QVariantMap ozellikler = {}) {
    gorev = [](std::shared_ptr<bool> bitti, QString s, QVariantMap o) -> QCoro::Task<> {
      auto acilis = Sayfalar::ornek().ac(QUrl(s), std::move(o));
      co_await std::move(acilis);
      *bitti = true;
    }(bitti_, std::move(sayfa), std::move(ozellikler));
  }
};

}  // namespace

class SayfalarTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  QString _sayfa;  // URL of a test page with the shared top bar and a text field

  std::unique_ptr<QmlPencere> _pencere() {
    auto p = std::make_unique<QmlPencere>(QStringLiteral(
        "SayfaYigini { objectName: 'yigin'; anchors.fill: parent;"
        " initialItem: Item { objectName: 'ana';"
        "  TextField { objectName: 'kutu'; Component.onCompleted: forceActiveFocus() } } }"));
    return p;
  }
  // Shortcuts go to the active window; the stack takes no input while it moves.
  static bool hazir(QmlPencere& p) {
    p.pencere()->requestActivate();
    if (!QTest::qWaitForWindowActive(p.pencere())) return false;
    auto* y = p.bul<QQuickItem>(QStringLiteral("yigin"));
    return QTest::qWaitFor([y] { return !y->property("busy").toBool(); }, 10000);
  }
  static QString ust(QmlPencere& p) {
    auto* y = p.bul<QQuickItem>(QStringLiteral("yigin"));
    auto* o = y ? y->property("currentItem").value<QQuickItem*>() : nullptr;
    return o ? o->objectName() : QString();
  }
  static QString odak(QmlPencere& p) {
    auto* o = p.pencere()->activeFocusItem();
    return o ? o->objectName() : QString();
  }

 private slots:
  void initTestCase() {
    _sayfa = QUrl::fromLocalFile(_dizin.filePath(QStringLiteral("Deneme.qml"))).toString();
    QFile f(_dizin.filePath(QStringLiteral("Deneme.qml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"(import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel
Page {
    property string ad
    objectName: ad
    header: SayfaBasligi { metin: "Başlık " + ad }
    TextField { objectName: ad + "-kutu"; focus: true }
}
)");
  }

  // Without a root view nobody could close the page: the wait ends at once.
  void penceresizHemenBiter() {
    Bekleyen b;
    b.baslat(QStringLiteral("Yok.qml"));
    QVERIFY(b.bitti());
    QCOMPARE(Sayfalar::ornek().derinlik(), 0);
  }

  // A test can stand in for the root view: answer the request, report the page closed.
  void penceresizCevaplanir() {
    auto& s = Sayfalar::ornek();
    QList<int> acilan;
    QStringList istenen;
    QObject baglam;  // the connection ends with the test
    connect(&s, &Sayfalar::acilmasiIstendi, &baglam,
            [&](int kimlik, const QVariant& sayfa, const QVariantMap& o) {
              acilan << kimlik;
              istenen << sayfa.toString() + u'/' + o.value(u"x"_qs).toString();
            });
    Bekleyen b;
    b.baslat(QStringLiteral("SesKurulumEkrani.qml"), {{QStringLiteral("x"), 1}});
    QCOMPARE(istenen, QStringList{u"SesKurulumEkrani.qml/1"_qs});
    QCOMPARE(s.derinlik(), 1);
    s.kapandi(acilan[0] + 1000);  // someone else's page
    s.kapandi(acilan[0]);
    QCOMPARE(s.derinlik(), 0);
    QVERIFY(!b.bitti());  // resumes later on the event loop, not inside kapandi
    QTRY_VERIFY(b.bitti());
  }

  void geriYollari_data() {
    QTest::addColumn<QString>("yol");
    QTest::newRow("başlıktaki geri") << u"dugme"_qs;
    QTest::newRow("Esc") << u"esc"_qs;
    QTest::newRow("farenin geri düğmesi") << u"fare"_qs;
    QTest::newRow("Sayfalar.geri") << u"geri"_qs;
  }

  void geriYollari() {
    QFETCH(QString, yol);
    auto p = _pencere();
    QVERIFY(p->acildi());
    QTRY_COMPARE(odak(*p), u"kutu"_qs);

    Bekleyen b;
    b.baslat(_sayfa, {{QStringLiteral("ad"), QStringLiteral("bir")}});
    QCOMPARE(ust(*p), u"bir"_qs);
    QCOMPARE(Sayfalar::ornek().derinlik(), 1);
    QCOMPARE(p->bul<QQuickItem>(u"sayfaBasligi"_qs)->property("text").toString(), u"Başlık bir"_qs);
    // Typing now goes to the page, not to the hidden field below.
    QTRY_COMPARE(odak(*p), u"bir-kutu"_qs);
    QVERIFY(hazir(*p));

    if (yol == u"dugme") p->tikla(p->bul(u"geriDugmesi"_qs));
    if (yol == u"esc") QTest::keyClick(p->pencere(), Qt::Key_Escape);
    if (yol == u"fare") {
      const QPoint orta(p->pencere()->width() / 2, p->pencere()->height() / 2);
      QTest::mousePress(p->pencere(), Qt::BackButton, {}, orta);
      QTest::mouseRelease(p->pencere(), Qt::BackButton, {}, orta);
    }
    if (yol == u"geri") Sayfalar::ornek().geri();

    QTRY_VERIFY(b.bitti());
    QCOMPARE(Sayfalar::ornek().derinlik(), 0);
    QTRY_COMPARE(ust(*p), u"ana"_qs);
    QTRY_COMPARE(odak(*p), u"kutu"_qs);
  }

  // Esc on the main content is left to it; pages close top first, each waiter on its own.
  void ustUsteSayfalar() {
    auto p = _pencere();
    QVERIFY(p->acildi());
    QVERIFY(hazir(*p));
    QTest::keyClick(p->pencere(), Qt::Key_Escape);
    QCOMPARE(ust(*p), u"ana"_qs);

    Bekleyen bir, iki;
    bir.baslat(_sayfa, {{QStringLiteral("ad"), QStringLiteral("bir")}});
    iki.baslat(_sayfa, {{QStringLiteral("ad"), QStringLiteral("iki")}});
    QCOMPARE(ust(*p), u"iki"_qs);
    QCOMPARE(Sayfalar::ornek().derinlik(), 2);
    QTRY_COMPARE(odak(*p), u"iki-kutu"_qs);
    QVERIFY(hazir(*p));

    QTest::keyClick(p->pencere(), Qt::Key_Escape);
    QTRY_VERIFY(iki.bitti());
    QVERIFY(!bir.bitti());
    QTRY_COMPARE(ust(*p), u"bir"_qs);
    QTRY_COMPARE(odak(*p), u"bir-kutu"_qs);

    // A page opened without waiting closes the same way.
    Sayfalar::ornek().git(_sayfa, {{QStringLiteral("ad"), QStringLiteral("uc")}});
    QCOMPARE(ust(*p), u"uc"_qs);
    QVERIFY(hazir(*p));
    QTest::keyClick(p->pencere(), Qt::Key_Escape);
    QTRY_COMPARE(ust(*p), u"bir"_qs);
    QVERIFY(!bir.bitti());
    QVERIFY(hazir(*p));

    QTest::keyClick(p->pencere(), Qt::Key_Escape);
    QTRY_VERIFY(bir.bitti());
    QTRY_COMPARE(odak(*p), u"kutu"_qs);
    QCOMPARE(Sayfalar::ornek().derinlik(), 0);
  }

  // A page that cannot be built, or a window that goes with pages open, leaves no one waiting.
  void bekleyenKalmaz() {
    Bekleyen bozuk, acik;
    {
      auto p = _pencere();
      QVERIFY(p->acildi());
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Sayfa açılamadı: .*Yok.qml"_qs));
      bozuk.baslat(QStringLiteral("Yok.qml"));
      QTRY_VERIFY(bozuk.bitti());
      acik.baslat(_sayfa, {{QStringLiteral("ad"), QStringLiteral("bir")}});
      QCOMPARE(Sayfalar::ornek().derinlik(), 1);
    }
    QTRY_VERIFY(acik.bitti());
    QCOMPARE(Sayfalar::ornek().derinlik(), 0);
  }
};

QTEST_MAIN(SayfalarTesti)
#include "tst_sayfalar.moc"
