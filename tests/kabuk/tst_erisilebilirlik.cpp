// The window as a screen reader meets it: the real AT-SPI bus of the test environment, read by
// a pyatspi walker (atspi_gezgini.py). Every control that takes the focus has a Turkish name and
// its role, the messages read as "Siz: …" and "Asistan: …", a finished answer and an error are
// announced, and a dialog that opens is there to reach.

#include <ayarlar.h>
#include <cekirdek/sayfalar.h>

#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/sohbet_gorunumu.h>

#include <masaustu/sihirbaz_kutuphanesi.h>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kGezgin = QStringLiteral(NIRVEL_KAYNAK_DIZINI "/tests/kabuk/atspi_gezgini.py");

// The walker run while this process keeps answering the bus; its JSON lines.
QList<QJsonObject> gez(const QStringList& argumanlar, QProcess* surec = nullptr) {
  QProcess yerel;
  QProcess& p = surec ? *surec : yerel;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{kGezgin} + argumanlar);
  if (!p.waitForStarted()) return {};
  if (surec) return {};
  (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000);
  QList<QJsonObject> satirlar;
  for (const QByteArray& s : p.readAllStandardOutput().split('\n'))
    if (!s.trimmed().isEmpty()) satirlar << QJsonDocument::fromJson(s).object();
  if (satirlar.isEmpty()) qWarning().noquote() << p.readAllStandardError();
  return satirlar;
}

QString pid() { return QString::number(QCoreApplication::applicationPid()); }

bool durumu(const QJsonObject& o, const char* ad) {
  return o.value("durumlar").toVariant().toStringList().contains(QString::fromLatin1(ad));
}

// Focusable objects on screen without a name, as "role (path)". A scroll view's own bars are
// Qt's, never reached with Tab, and read by their value.
QStringList adsizlar(const QList<QJsonObject>& agac) {
  QStringList l;
  for (const auto& o : agac)
    if (durumu(o, "odaklanabilir") && durumu(o, "gorunuyor") &&
        !(o.value("rol").toString() == QLatin1String("scroll bar") &&
          o.value("yol").toVariant().toStringList().value(o.value("derinlik").toInt() - 1) ==
              QLatin1String("panel:")) &&
        o.value("ad").toString().trimmed().isEmpty())
      l << o.value("rol").toString() + " (" +
               o.value("yol").toVariant().toStringList().join(" > ") + ")";
  return l;
}

QList<QJsonObject> rolde(const QList<QJsonObject>& agac, const QString& rol) {
  QList<QJsonObject> l;
  for (const auto& o : agac)
    if (o.value("rol").toString() == rol && durumu(o, "gorunuyor")) l << o;
  return l;
}

QStringList adlar(const QList<QJsonObject>& l) {
  QStringList a;
  for (const auto& o : l) a << o.value("ad").toString();
  return a;
}

}  // namespace

class ErisilebilirlikTesti : public QObject {
  Q_OBJECT
  QTemporaryDir _dizin;
  int _sira = 0;

  std::unique_ptr<Ayarlar> _ayarlar() {
    auto a =
        bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                             std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                         QSettings::IniFormat)));
    bitir(a->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    return a;
  }

 private slots:
  // The chat: named controls with their roles, the input box as editable text, the list as a
  // list whose items carry sender and text; the answer and an error are announced.
  void sohbet() {
    SohbetGorunumu g(_ayarlar());
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    auto* d = g.durum();
    d->girdi()->kutuDegistir(QStringLiteral("Merhaba"));
    d->_gonder();
    g.sunucu->bitir(*d->konusma()->istekId(), QStringLiteral("Size **nasıl** yardım edebilirim?"));
    QTRY_VERIFY(!d->konusma()->calisiyor());
    d->girdi()->kutuDegistir(QStringLiteral("Raporu hazırla"));

    const auto agac = gez({"agac", pid()});
    QVERIFY2(agac.size() > 10, "erişilebilirlik ağacı okunamadı");
    const QStringList adsiz = adsizlar(agac);
    QVERIFY2(adsiz.isEmpty(), qPrintable(adsiz.join("\n")));

    const auto listeler = rolde(agac, QStringLiteral("list"));
    QCOMPARE(adlar(listeler), QStringList{QStringLiteral("Konuşma")});
    const QStringList ogeler = adlar(rolde(agac, QStringLiteral("list item")));
    QCOMPARE(ogeler, (QStringList{QStringLiteral("Siz: Merhaba"),
                                  QStringLiteral("Asistan: Size nasıl yardım edebilirim?")}));
    // The answer's text is there to read and move through, as text.
    bool okunur = false;
    for (const auto& o : agac)
      okunur =
          okunur || o.value("metin").toString() == QStringLiteral("Size nasıl yardım edebilirim?");
    QVERIFY(okunur);

    QList<QJsonObject> kutu;
    for (const auto& o : agac)
      if (durumu(o, "duzenlenebilir") && durumu(o, "odaklanabilir")) kutu << o;
    QStringList kutuAdlari;
    for (const auto& o : kutu) kutuAdlari << o.value("ad").toString() + u'/' + o.value("rol").toString();
    QVERIFY2(kutu.size() == 1, qPrintable(kutuAdlari.join(u", ")));
    QCOMPARE(kutu.first().value("ad").toString(), QStringLiteral("Mesaj"));
    QCOMPARE(kutu.first().value("metin").toString(), QStringLiteral("Raporu hazırla"));

    const QStringList dugmeler = adlar(rolde(agac, QStringLiteral("push button")));
    for (const char* ad : {"Telefonu bağla", "Yeni konuşma", "Ayarlar", "Gönder", "Kopyala"})
      QVERIFY2(dugmeler.contains(QString::fromUtf8(ad)), qPrintable(dugmeler.join(", ")));

    // Announcements: the walker listens before anything happens; each is awaited before the
    // next, as a reader asks for the notification's text when it hears of it.
    QProcess dinleyici;
    gez({"dinle", pid(), "20"}, &dinleyici);
    QByteArray duyulan;
    // The notifications that showed so far; Qt's bridge may report one showing twice, which a
    // reader hears as the same text.
    auto duyurular = [&] {
      duyulan += dinleyici.readAllStandardOutput();
      QStringList l;
      for (const QByteArray& s : duyulan.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(s).object();
        if (o.value("rol").toString() == QStringLiteral("notification") &&
            o.value("deger").toInt() && l.value(l.size() - 1) != o.value("ad").toString())
          l << o.value("ad").toString();
      }
      return l;
    };
    QVERIFY(QTest::qWaitFor(
        [&] {
          duyurular();
          return duyulan.contains("hazir");
        },
        10000));
    QTest::qWait(200);  // the registry tells the app that someone listens
    d->girdi()->kutuDegistir(QStringLiteral("Bir daha"));
    d->_gonder();
    g.sunucu->bitir(*d->konusma()->istekId(), QStringLiteral("Tamamlandı."));
    QTRY_COMPARE_WITH_TIMEOUT(duyurular(), QStringList{QStringLiteral("Asistan: Tamamlandı.")},
                              10000);
    d->konusma()->_sistemeYaz(QStringLiteral("Bağlantı koptu."));
    QTRY_COMPARE_WITH_TIMEOUT(
        duyurular(),
        (QStringList{QStringLiteral("Asistan: Tamamlandı."), QStringLiteral("Bağlantı koptu.")}),
        10000);
    dinleyici.terminate();
    dinleyici.waitForFinished(2000);

    // A dialog that opens is reached: it is in the tree with its title and named buttons.
    QMetaObject::invokeMethod(g.bul("sohbetEkrani"), "telefonBaglaGoster");
    QTRY_VERIFY(g.pencere->bul<QObject>(QStringLiteral("telefonQrPenceresi")));
    QTRY_VERIFY(
        g.pencere->bul<QObject>(QStringLiteral("telefonQrPenceresi"))->property("opened").toBool());
    const auto diyalogla = gez({"agac", pid()});
    QVERIFY(adlar(rolde(diyalogla, QStringLiteral("dialog")))
                .contains(QStringLiteral("Telefonu bağla")));
    QVERIFY(
        adlar(rolde(diyalogla, QStringLiteral("push button"))).contains(QStringLiteral("Kapat")));
    const QStringList adsizDiyalog = adsizlar(diyalogla);
    QVERIFY2(adsizDiyalog.isEmpty(), qPrintable(adsizDiyalog.join("\n")));
  }

  // The settings hub and the voice setup: rows as named buttons, the appearance choice as radio
  // buttons, the correction as a named switch; nothing focusable without a name.
  void ayarlar() {
    auto ayarlar = _ayarlar();
    QmlPencere p(
        QStringLiteral("Column { anchors.fill: parent;"
                       " AyarlarEkrani { width: parent.width; height: parent.height / 2;"
                       " ayarlar: girdi }"
                       " SesKurulumEkrani { width: parent.width; height: parent.height / 2;"
                       " ayarlar: girdi } }"),
        ayarlar.get(), {480, 1400});
    QVERIFY(p.acildi());
    QTRY_VERIFY_WITH_TIMEOUT(p.bul("ayarlarListesi") && p.bul("ayarlarListesi")->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(p.bul("liste") && p.bul("liste")->isVisible(), 5000);
    const auto agac = gez({"agac", pid()});
    const QStringList adsiz = adsizlar(agac);
    QVERIFY2(adsiz.isEmpty(), qPrintable(adsiz.join("\n")));
    QCOMPARE(adlar(rolde(agac, QStringLiteral("radio button"))),
             (QStringList{"Sistem", "Açık", "Koyu"}));
    const QStringList dugmeler = adlar(rolde(agac, QStringLiteral("push button")));
    for (const char* ad :
         {"Kurulum ve izinler", "Telefonu bağla", "Konuşarak yazma", "Nasıl kullanılır"})
      QVERIFY2(dugmeler.contains(QString::fromUtf8(ad)), qPrintable(dugmeler.join(", ")));
    // The switch is a check box (its label beside it a label of the same text).
    QStringList onayKutulari;
    for (const auto& o : agac)
      if (o.value("rol").toString() == QLatin1String("check box"))
        onayKutulari << o.value("ad").toString();
    QVERIFY2(onayKutulari.contains(QStringLiteral("Metni gönderilmeden önce düzelt")),
             qPrintable(onayKutulari.join(", ")));
    // The hub's switches are check boxes with their state: "Bildirimler" is on by default,
    // the others off.
    QTRY_VERIFY_WITH_TIMEOUT(p.bul("ayarlar-enter") && p.bul("ayarlar-enter")->isVisible(), 5000);
    const QList<QPair<QString, bool>> anahtarlar{
        {QStringLiteral("Enter ile gönder"), false},
        {QStringLiteral("Bildirimler"), true},
        {QStringLiteral("Oturum açılınca başlasın"), false},
        {QStringLiteral("Kapatınca arka planda çalışsın"), false}};
    for (const auto& [ad, acik] : anahtarlar) {
      QList<QJsonObject> bulunan;
      for (const auto& o : agac)
        if (o.value("ad").toString() == ad && o.value("rol").toString() != QLatin1String("label"))
          bulunan << o;
      QVERIFY2(bulunan.size() == 1, qPrintable(ad));
      QCOMPARE(bulunan.first().value("rol").toString(), QStringLiteral("check box"));
      QCOMPARE(durumu(bulunan.first(), "isaretli"), acik);
    }
    bitir(ayarlar->enterIleGonderYaz(true));
    const auto sonra = gez({"agac", pid()});
    bool enterIsaretli = false;
    for (const auto& o : sonra)
      if (o.value("ad").toString() == QStringLiteral("Enter ile gönder") &&
          o.value("rol").toString() == QLatin1String("check box"))
        enterIsaretli = durumu(o, "isaretli");
    QVERIFY(enterIsaretli);
  }

  // The input area's scroll bars: named where they can be reached, or not shown to readers.
  void girisKaydirmaCubuklari() {
    SohbetGorunumu g(_ayarlar());
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    g.durum()->girdi()->kutuDegistir(QStringLiteral("satır\n").repeated(12));
    const auto agac = gez({"agac", pid()});
    QVERIFY2(agac.size() > 10, "erişilebilirlik ağacı okunamadı");
    QStringList adsizCubuklar;
    for (const auto& o : rolde(agac, QStringLiteral("scroll bar")))
      if (o.value("ad").toString().trimmed().isEmpty())
        adsizCubuklar << o.value("yol").toVariant().toStringList().join(" > ") + " " +
                             QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    QVERIFY2(adsizCubuklar.isEmpty(), qPrintable(adsizCubuklar.join("\n")));
    QVERIFY(adlar(rolde(agac, QStringLiteral("scroll bar"))).contains(QStringLiteral("Mesajı kaydır")));
  }
};

int main(int argc, char** argv) {
  // Qt's bridge to AT-SPI, on whether or not a screen reader has asked for it.
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  SihirbazKutuphanesi::hazirla();
  QGuiApplication uygulama(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  ErisilebilirlikTesti t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_erisilebilirlik.moc"
