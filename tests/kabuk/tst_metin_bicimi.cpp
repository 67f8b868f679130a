#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <destek/sohbet_gorunumu.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>

// No text shown in the window makes it fetch anything: a short text that looks like HTML with
// an image (from the server, typed by the user or read back from the history) stays text.
class MetinBicimiTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  QTcpServer _dinleyici;
  int _istekler = 0;

  // Each test names its own image: a late retry of an earlier test's fetch is not counted.
  static QString _ad() {
    QString ad = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag()) ad += QLatin1Char('-') + QString::fromUtf8(QTest::currentDataTag());
    return ad;
  }
  QString _metin() const {
    return QStringLiteral("<img src=\"http://127.0.0.1:%1/%2.png\"> x")
        .arg(_dinleyici.serverPort())
        .arg(_ad());
  }

  std::unique_ptr<Ayarlar> _ayarlar(const QString& ad) {
    auto a = bitir(Ayarlar::yukle(
        std::make_shared<BellekGizliDepo>(),
        std::make_unique<QSettings>(_dizin.filePath(ad + ".ini"), QSettings::IniFormat)));
    bitir(a->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    return a;
  }

  static std::unique_ptr<SohbetGorunumu> _ac(std::unique_ptr<Ayarlar> a, const QString& gecmis) {
    SohbetBaglami baglam;
    baglam.gecmisYolu = gecmis;
    auto g = std::make_unique<SohbetGorunumu>(std::move(a), QSize{400, 560},
                                              QString::fromUtf8(SohbetGorunumu::kEkran), baglam);
    if (g->pencere->acildi()) {
      g->w()->requestActivate();
      (void)QTest::qWaitForWindowActive(g->w());
    }
    return g;
  }

  // Whether a visible bubble of the window shows the text (as text: its "x" after the tag).
  bool _gosteriliyor(const SohbetGorunumu& g) const {
    for (auto* m : g.pencere->hepsi(QStringLiteral("balonMetni")))
      if (m->isVisible() && m->property("metin").toString().contains(_metin())) return true;
    return false;
  }

  // The window has drawn its texts; an image they named would have been asked for by now.
  void _hicIstekYok(SohbetGorunumu& g) {
    QVERIFY(QTest::qWaitForWindowExposed(g.w()));
    g.pencere->resim(QStringLiteral("metin-bicimi"));
    QTest::qWait(300);
    QCOMPARE(_istekler, 0);
  }

 private slots:
  void initTestCase() {
    QVERIFY(_dizin.isValid());
    QVERIFY(_dinleyici.listen(QHostAddress::LocalHost));
    connect(&_dinleyici, &QTcpServer::newConnection, this, [this] {
      while (auto* s = _dinleyici.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          if (!s->canReadLine()) return;
          const QByteArray satir = s->readLine();
          if (satir.contains("/" + QUrl::toPercentEncoding(_ad()) + ".png")) ++_istekler;
          s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  void init() { _istekler = 0; }

  // The listener is seen by a text left to guess its format: the cases below can fail.
  void tahminEdenMetinGetirir() {
    setObjectName(_metin());
    QmlPencere p(QStringLiteral("Text { text: girdi.objectName }"), this);
    QVERIFY(p.acildi());
    QTRY_VERIFY(_istekler > 0);
  }

  void sunucudanGelen_data() {
    QTest::addColumn<QString>("tur");
    QTest::newRow("hata") << "hata";
    QTest::newRow("cevap") << "cevap";
  }
  void sunucudanGelen() {
    QFETCH(QString, tur);
    auto g = _ac(_ayarlar(QTest::currentDataTag()), _dizin.filePath(tur + ".sqlite"));
    g->sunucu->karsila();
    QTRY_VERIFY(g->durum()->girdi()->gonderilebilir());
    if (tur == QLatin1String("hata")) {
      g->sunucu->hataYolla(_metin());
    } else {
      g->durum()->girdi()->kutuDegistir(QStringLiteral("soru"));
      g->durum()->_gonder();
      g->sunucu->bitir(*g->durum()->konusma()->istekId(), _metin());
    }
    QTRY_VERIFY(_gosteriliyor(*g));
    _hicIstekYok(*g);
  }

  // Typed in the input box, then sent with Ctrl+Enter: the box and the user's bubble show it
  // as text.
  void yazilan() {
    auto g = _ac(_ayarlar(QStringLiteral("yazilan")), _dizin.filePath(QStringLiteral("y.sqlite")));
    g->sunucu->karsila();
    QTRY_VERIFY(g->durum()->girdi()->gonderilebilir());
    auto* kutu = g->bul("girisKutusu");
    QVERIFY(kutu);
    kutu->forceActiveFocus();
    for (const QChar c : _metin()) QTest::keyClick(g->w(), c.toLatin1());
    QTRY_COMPARE(kutu->property("text").toString(), _metin());
    _hicIstekYok(*g);
    QTest::keyClick(g->w(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(_gosteriliyor(*g));
    _hicIstekYok(*g);
  }

  // Stored by one start, shown by the next: the user's request, the answer and an error notice.
  void gecmistenGelen() {
    const QString gecmis = _dizin.filePath(QStringLiteral("g.sqlite"));
    const QString tercihler = QStringLiteral("gecmis");
    {
      auto g = _ac(_ayarlar(tercihler), gecmis);
      g->sunucu->karsila();
      QTRY_VERIFY(g->durum()->girdi()->gonderilebilir());
      g->durum()->girdi()->kutuDegistir(_metin());
      g->durum()->_gonder();
      g->sunucu->bitir(*g->durum()->konusma()->istekId(), _metin());
      QTRY_VERIFY(!g->durum()->konusma()->calisiyor());
      g->sunucu->hataYolla(_metin());
      QTRY_COMPARE(g->pencere->hepsi(QStringLiteral("balon")).size() >= 3, true);
    }
    _istekler = 0;
    auto g = _ac(_ayarlar(tercihler), gecmis);
    QTRY_VERIFY(_gosteriliyor(*g));
    _hicIstekYok(*g);
  }
};

QTEST_MAIN(MetinBicimiTesti)
#include "tst_metin_bicimi.moc"
