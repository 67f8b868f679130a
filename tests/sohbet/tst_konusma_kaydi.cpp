// "Dışa aktar" in the real window: through the desktop portal's FileChooser (the stand-in
// speaks its exact interface on this test's own bus), and through Qt Quick's own dialog where
// no portal offers one.
#include <destek/portal_yerine.h>
#include <destek/qml_pencere.h>
#include <destek/sahte_zaman.h>
#include <mesaj.h>
#include <sohbet/gecmis.h>
#include <sohbet/konusma_kaydi.h>
#include <sohbet/konusmalar_ekrani.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>

class KonusmaKaydiTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  SahteZaman _zaman;
  std::unique_ptr<KonusmalarEkraniDurumu> _liste;
  KonusmaKaydiDurumu* _durum = nullptr;
  std::unique_ptr<QmlPencere> _pencere;

  QString _oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  void _disaAktar() {
    auto* dugme = _pencere->bul(QStringLiteral("kayitDisaAktar"));
    QVERIFY(dugme && dugme->isVisible());
    QTRY_VERIFY(dugme->isEnabled());
    _pencere->tikla(dugme);
  }

 private slots:
  void initTestCase() {
    // The documents folder of this test's home.
    qputenv("HOME", _dizin.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (_dizin.path() + "/.config").toLocal8Bit());
    QVERIFY(QDir(_dizin.path()).mkpath(QStringLiteral("Documents")));
    const QString gecmis = _dizin.filePath(QStringLiteral("gecmis.sqlite"));
    {
      Gecmis g(gecmis, QStringLiteral("o1"));
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("Şubat raporu"),
                                    false, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000)));
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, QStringLiteral("Hazır: **3** dosya."),
                                    false, QDateTime::fromMSecsSinceEpoch(1'700'000'001'000)));
      g.yeniOturum(QStringLiteral("o2"));
    }
    _liste = std::make_unique<KonusmalarEkraniDurumu>(_zaman);
    _liste->gecmisYoluKur(gecmis);
    _liste->haricKur(QStringLiteral("o2"));
    _liste->componentComplete();
    _liste->ac(QStringLiteral("o1"));
    _durum = _liste->kayit();
    _pencere = std::make_unique<QmlPencere>(
        QStringLiteral("KonusmaKaydi { anchors.fill: parent; durum: girdi }"), _durum);
    QVERIFY(_pencere->acildi());
  }
  void cleanupTestCase() {
    _pencere.reset();
    _liste.reset();
  }

  // The portal's dialog is asked with the suggested name and folder; the file it gives back is
  // written (0600), and its failure is a Turkish note.
  void portalIle() {
    PortalYerine portal;
    QVERIFY(portal.baslat());
    const QString hedef = _dizin.filePath(QStringLiteral("secilen.md"));
    portal.komut(QStringLiteral("kaydet ") + QUrl::fromLocalFile(hedef).toString());
    QVERIFY(!portal.satirBekle(QStringLiteral("tamam kaydet file:")).isEmpty());
    _disaAktar();
    const QString istek = portal.satirBekle(QStringLiteral("KAYDET "));
    QCOMPARE(istek.section(u'|', 0, 0), QStringLiteral("KAYDET Konuşmayı dışa aktar"));
    QVERIFY2(istek.section(u'|', 1, 1).startsWith(QStringLiteral("Şubat-raporu-")), qPrintable(istek));
    QCOMPARE(istek.section(u'|', 2), _dizin.filePath(QStringLiteral("Documents")));
    QTRY_COMPARE(_oku(hedef), _durum->markdown());
    QCOMPARE(QFileInfo(hedef).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTRY_COMPARE(_durum->notMetni(), QStringLiteral("Konuşma “secilen.md” olarak kaydedildi."));

    portal.komut(QStringLiteral("kaydet-hata"));
    QVERIFY(!portal.satirBekle(QStringLiteral("tamam kaydet-hata")).isEmpty());
    _disaAktar();
    QTRY_VERIFY(_durum->notMetni().startsWith(QStringLiteral("Kaydetme penceresi açılamadı.")));
    _pencere->resim(QStringLiteral("disa-aktar-portal"));
  }

  // No portal on the bus: Qt Quick's own dialog opens in the window (it needs
  // Qt.labs.folderlistmodel), and what it accepts is written.
  void yedekPencere() {
    auto* secici = _pencere->pencere()->findChild<QObject*>(QStringLiteral("dosyaSecici"));
    QVERIFY(secici);
    _disaAktar();
    QTRY_VERIFY_WITH_TIMEOUT(secici->property("visible").toBool(), 10000);
    _pencere->resim(QStringLiteral("disa-aktar-yedek"));
    // Saved under the name and folder it suggests (a file set from outside once the dialog is
    // open is not what its own fields hold, and its accept takes those).
    const QString hedef = _durum->onerilenDosya().toLocalFile();
    QCOMPARE(QFileInfo(hedef).absolutePath(), _dizin.filePath(QStringLiteral("Documents")));
    QMetaObject::invokeMethod(secici, "accept");
    QTRY_COMPARE(_oku(hedef), _durum->markdown());

    // The same file again: asked first, kept on "Hayır".
    QFile f(hedef);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("eski");
    f.close();
    _disaAktar();
    QTRY_VERIFY(secici->property("visible").toBool());
    QMetaObject::invokeMethod(secici, "accept");
    auto* soru = _pencere->pencere()->findChild<QObject*>(QStringLiteral("uzerineYazSorusu"));
    QVERIFY(soru);
    QTRY_VERIFY(soru->property("visible").toBool());
    QCOMPARE(_durum->uzerineYazilacak(), QFileInfo(hedef).fileName());
    _pencere->resim(QStringLiteral("disa-aktar-uzerine"));
    QMetaObject::invokeMethod(soru, "reject");
    QTRY_COMPARE(_durum->uzerineYazilacak(), QString());
    QCOMPARE(_oku(hedef), QStringLiteral("eski"));
  }
};

int main(int argc, char** argv) {
  QQuickStyle::setStyle(QStringLiteral("Material"));
  QGuiApplication uygulama(argc, argv);
  KonusmaKaydiTesti t;
  return QTest::qExec(&t, argc, argv);
}
#include "tst_konusma_kaydi.moc"
