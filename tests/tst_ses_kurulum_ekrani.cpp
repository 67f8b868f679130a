// The voice setup screen: its rules on real model files, downloads from nginx on loopback
// (reached through HF_ENDPOINT as users behind a mirror do), and the page as it is drawn.
#include <ayarlar.h>
#include <cekirdek/sayfalar.h>
#include <destek/sahte_model.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <destek/yerel_nginx.h>
#include <ses/model_deposu.h>
#include <ses_kurulum_ekrani.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

const qint64 MiB = 1048576;
const QString yol = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/");

QString dosyaAdi(const QString& model) {
  return model == u"small" ? u"ggml-small-q8_0.bin"_qs : u"ggml-%1.bin"_qs.arg(model);
}

QByteArray bas(qint64 n) {
  QByteArray b(n, Qt::Uninitialized);
  quint32 x = 12345;
  for (qint64 i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    b[i] = char(x >> 24);
  }
  return b;
}

// A file of `boyut` bytes whose first MiBs are `bas` and the rest a hole (no disk space).
void seyrekYaz(const QString& dosya, qint64 boyut, const QByteArray& ilk = {}) {
  QDir().mkpath(QFileInfo(dosya).path());
  QFile f(dosya);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(ilk.left(boyut)), qMin<qint64>(ilk.size(), boyut));
  QVERIFY(f.resize(boyut));
}

QByteArray basiniOku(const QString& dosya, qint64 n) {
  QFile f(dosya);
  return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

qint64 boyut(const QString& dosya) {
  const QFileInfo b(dosya);
  return b.exists() ? b.size() : -1;
}

QVariantMap kart(SesKurulumEkraniDurumu& d, const QString& model) {
  for (const auto& k : d.kartlar())
    if (k.toMap().value(u"model"_qs) == model) return k.toMap();
  return {};
}

// One line per card: "tiny var seçili", "base yok", with the line about a cut download.
QStringList ozet(SesKurulumEkraniDurumu& d) {
  QStringList satirlar;
  for (const auto& v : d.kartlar()) {
    const auto k = v.toMap();
    QString s = k[u"model"_qs].toString() + (k[u"var"_qs].toBool() ? u" var"_qs : u" yok"_qs);
    if (k[u"secili"_qs].toBool()) s += u" seçili"_qs;
    if (k[u"indiriliyor"_qs].toBool()) s += u" iniyor"_qs;
    if (!k[u"yarimKalan"_qs].toString().isEmpty()) s += u" | "_qs + k[u"yarimKalan"_qs].toString();
    satirlar << s;
  }
  return satirlar;
}

}  // namespace

class SesKurulumEkraniTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _kok;      // what nginx serves
  QTemporaryDir _kisaKok;  // a tiny model of 1000 bytes, under /kisa and (with its digest) /ozetli
  YerelNginx _nginx;
  QByteArray _bas = bas(4 * MiB);
  // The first bytes of the file the host serves for `m`: its header, then `_bas`.
  QByteArray ilk(SesModeli m) const {
    const QByteArray baslik = sahteModelBasi(m, whisperBoyutu(m));
    return baslik + _bas.mid(baslik.size());
  }
  std::unique_ptr<QTemporaryDir> _veri;  // XDG_DATA_HOME of each test
  QString _klasor;                       // the model folder
  std::unique_ptr<Ayarlar> _ayarlar;
  std::shared_ptr<BellekGizliDepo> _gizli = std::make_shared<BellekGizliDepo>();

  // The slow prefix sends 1 MiB at once, then 256 KiB a second: a download stays running.
  QString nginxAyari(bool yavas) const {
    const QByteArray kisa = bas(1000);
    return u"location /yavas/ { alias %1/; %2 }\n"
           "location /kisa/ { alias %3/; }\n"
           "location /ozetli/ { alias %3/; add_header X-Linked-Etag '\"%4\"'; "
           "add_header X-Linked-Size 1000; }"_qs.arg(
               _kok.path(), yavas ? u"limit_rate_after 1m; limit_rate 256k;"_qs : QString(),
               _kisaKok.path(),
               QString::fromLatin1(
                   QCryptographicHash::hash(kisa, QCryptographicHash::Sha256).toHex()));
  }
  void kaynak(const QString& onek) {
    qputenv("HF_ENDPOINT", u"http://127.0.0.1:%1%2"_qs.arg(_nginx.port()).arg(onek).toUtf8());
  }
  std::unique_ptr<SesKurulumEkraniDurumu> ekran() {
    auto e = std::make_unique<SesKurulumEkraniDurumu>();
    e->ayarlariKoy(_ayarlar.get());
    return e;
  }
  QString modelYolu(const QString& model) const { return _klasor + u'/' + dosyaAdi(model); }
  int istekSayisi(const QString& model) const {
    const auto satirlar = _nginx.istekler();
    return int(std::count_if(satirlar.begin(), satirlar.end(),
                             [&](const QString& s) { return s.endsWith(yol + dosyaAdi(model)); }));
  }

 private slots:
  void initTestCase() {
    // Each begins as the model it stands for: a download is checked to be that model.
    for (const auto m : {SesModeli::tiny, SesModeli::base, SesModeli::small})
      seyrekYaz(_kok.path() + yol + dosyaAdi(sesModeliAdi(m)), whisperBoyutu(m), ilk(m));
    seyrekYaz(_kisaKok.path() + yol + dosyaAdi(u"tiny"_qs), 1000, bas(1000));
    QVERIFY2(_nginx.baslat(_kok.path(), nginxAyari(true)), qPrintable(_nginx.hata()));
  }

  void init() {
    _veri = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", _veri->path().toUtf8());
    _klasor = ModelDeposu().whisperKlasoru();
    QVERIFY(_klasor.startsWith(_veri->path()));
    kaynak(u"/yavas"_qs);
    _ayarlar = bitir(Ayarlar::yukle(
        _gizli,
        std::make_unique<QSettings>(_veri->filePath(u"tercihler.ini"_qs), QSettings::IniFormat)));
  }

  void kartlar_data() {
    QTest::addColumn<QStringList>("dosyalar");  // "name=bytes" in the model folder
    QTest::addColumn<QString>("secim");         // stored "sesModeli", empty: nothing stored
    QTest::addColumn<QStringList>("beklenen");

    const QString tiny = u"ggml-tiny.bin"_qs, base = u"ggml-base.bin"_qs,
                  small = u"ggml-small-q8_0.bin"_qs;
    const auto tam = [](const QString& ad, SesModeli m) {
      return ad + u'=' + QString::number(whisperBoyutu(m));
    };
    QTest::newRow("boş: small seçili ve İndir")
        << QStringList{} << QString()
        << QStringList{u"tiny yok"_qs, u"base yok"_qs, u"small yok seçili"_qs};
    QTest::newRow("var ve seçili")
        << QStringList{tam(tiny, SesModeli::tiny)} << u"tiny"_qs
        << QStringList{u"tiny var seçili"_qs, u"base yok"_qs, u"small yok"_qs};
    QTest::newRow("seçili model yok")
        << QStringList{tam(small, SesModeli::small)} << u"yok"_qs
        << QStringList{u"tiny yok"_qs, u"base yok"_qs, u"small var"_qs};
    // Present from 90 % of the expected size (rounded up); one byte less is absent.
    QTest::newRow("90 %") << QStringList{tiny + u'=' + QString::number(69922542),
                                         base + u'=' + QString::number(133156319 - 1)}
                          << u"base"_qs
                          << QStringList{u"tiny var"_qs, u"base yok seçili"_qs, u"small yok"_qs};
    QTest::newRow("yarım kalan indirme")
        << QStringList{base + u".indiriliyor="_qs + QString::number(37 * MiB)} << QString()
        << QStringList{u"tiny yok"_qs,
                       u"base yok | Yarım kalan indirme: 37 / 141 MB — İndir kaldığı yerden "
                       "sürdürür."_qs,
                       u"small yok seçili"_qs};
    // The next download would start over, so there is nothing to resume.
    QTest::newRow("yarım dosya modelden uzun")
        << QStringList{tiny + u".indiriliyor="_qs + QString::number(whisperBoyutu(SesModeli::tiny))}
        << QString() << QStringList{u"tiny yok"_qs, u"base yok"_qs, u"small yok seçili"_qs};
  }

  void kartlar() {
    QFETCH(QStringList, dosyalar);
    QFETCH(QString, secim);
    QFETCH(QStringList, beklenen);
    for (const auto& d : dosyalar) {
      const auto p = d.split(u'=');
      seyrekYaz(_klasor + u'/' + p[0], p[1].toLongLong());
    }
    if (!secim.isEmpty()) {
      QSettings s(_ayarlar->tercihDosyasi(), QSettings::IniFormat);
      s.setValue(u"sesModeli"_qs, secim);
    }
    _ayarlar = bitir(Ayarlar::yukle(
        _gizli, std::make_unique<QSettings>(_ayarlar->tercihDosyasi(), QSettings::IniFormat)));

    auto e = ekran();
    QVERIFY(!e->tarandi());
    e->_durumuTara();
    QVERIFY(e->tarandi());
    QCOMPARE(ozet(*e), beklenen);
  }

  // Older small builds go in the first scan once the current one is present.
  void eskiSmallDosyalari() {
    const QStringList eskiler{_klasor + u"/ggml-small.bin"_qs,
                              _klasor + u"/ggml-small-q5_1.bin"_qs};
    for (const auto& y : eskiler) seyrekYaz(y, 1000);
    seyrekYaz(modelYolu(u"small"_qs), whisperBoyutu(SesModeli::small));
    auto e = ekran();
    e->_durumuTara();
    for (const auto& y : eskiler) QVERIFY(!QFile::exists(y));
    QCOMPARE(ozet(*e).last(), u"small var seçili"_qs);
  }

  void secVeSil() {
    seyrekYaz(modelYolu(u"tiny"_qs), whisperBoyutu(SesModeli::tiny));
    seyrekYaz(modelYolu(u"base"_qs), whisperBoyutu(SesModeli::base));
    auto e = ekran();
    e->_durumuTara();

    e->sec(u"tiny"_qs);
    QTRY_COMPARE(_ayarlar->sesModeli(), std::optional(SesModeli::tiny));
    QCOMPARE(ozet(*e), (QStringList{u"tiny var seçili"_qs, u"base var"_qs, u"small yok"_qs}));

    // Deleting another model keeps the choice.
    e->_sil(u"base"_qs);
    QTRY_COMPARE(ozet(*e), (QStringList{u"tiny var seçili"_qs, u"base yok"_qs, u"small yok"_qs}));
    QCOMPARE(_ayarlar->sesModeli(), std::optional(SesModeli::tiny));

    // Deleting the chosen one stores no model: no card is chosen, not even small.
    e->_sil(u"tiny"_qs);
    QTRY_COMPARE(ozet(*e), (QStringList{u"tiny yok"_qs, u"base yok"_qs, u"small yok"_qs}));
    QCOMPARE(_ayarlar->sesModeli(), std::nullopt);
    QCOMPARE(QSettings(_ayarlar->tercihDosyasi(), QSettings::IniFormat).value(u"sesModeli"_qs),
             QVariant(u"yok"_qs));
    QVERIFY(e->hata().isEmpty());
  }

  void yazimDuzeltmesi() {
    auto e = ekran();
    QVERIFY(e->yazimDuzeltme());
    e->yazimDuzeltmeDegistir(false);
    QTRY_VERIFY(!_ayarlar->yazimDuzeltme());
    QVERIFY(!e->yazimDuzeltme());
    e->yazimDuzeltmeDegistir(true);
    QTRY_VERIFY(_ayarlar->yazimDuzeltme());
  }

  // The host goes away mid-body: the error shows, the partial file stays, and "İndir" on the
  // same screen resumes it with a range request once the host is back.
  void kesilenIndirmeSurer() {
    auto e = ekran();
    e->_durumuTara();
    e->_whisperIndir(u"tiny"_qs);
    QCOMPARE(e->indirilen(), std::optional(SesModeli::tiny));
    QCOMPARE(kart(*e, u"tiny"_qs)[u"durum"_qs].toString(), u"Başlatılıyor…"_qs);
    QCOMPARE(kart(*e, u"tiny"_qs)[u"oran"_qs].toDouble(), -1.0);
    QTRY_VERIFY(e->ilerleme().has_value());
    const auto k = kart(*e, u"tiny"_qs);
    QVERIFY2(QRegularExpression(u"^İndiriliyor — \\d+ / 74 MB$"_qs)
                 .match(k[u"durum"_qs].toString())
                 .hasMatch(),
             qPrintable(k[u"durum"_qs].toString()));
    QVERIFY(k[u"oran"_qs].toDouble() > 0 && k[u"oran"_qs].toDouble() < 1);

    _nginx.durdur();
    QTRY_VERIFY_WITH_TIMEOUT(!e->indirilen(), 15000);
    QVERIFY2(e->hata().startsWith(u"İndirme kesildi: "_qs), qPrintable(e->hata()));
    const QString kismi = modelYolu(u"tiny"_qs) + u".indiriliyor"_qs;
    const qint64 yarim = boyut(kismi);
    QVERIFY2(yarim >= 512 * 1024 && yarim < whisperBoyutu(SesModeli::tiny),
             qPrintable(QString::number(yarim)));
    QCOMPARE(ozet(*e).first(),
             u"tiny yok | Yarım kalan indirme: %1 / 74 MB — İndir kaldığı "
             "yerden sürdürür."_qs.arg(ModelIlerlemesi::_mb(yarim)));

    QVERIFY2(_nginx.baslat(_kok.path(), nginxAyari(false), _nginx.port()),
             qPrintable(_nginx.hata()));
    e->_whisperIndir(u"tiny"_qs);
    QVERIFY(e->hata().isEmpty());  // cleared before the retry starts
    QTRY_VERIFY_WITH_TIMEOUT(!e->indirilen(), 60000);
    QVERIFY2(e->hata().isEmpty(), qPrintable(e->hata()));
    QCOMPARE(ozet(*e), (QStringList{u"tiny var"_qs, u"base yok"_qs, u"small yok seçili"_qs}));
    QCOMPARE(_nginx.istekler().last(),
             u"206 \"bytes=%1-\" /yavas"_qs.arg(yarim) + yol + u"ggml-tiny.bin"_qs);
    QCOMPARE(boyut(modelYolu(u"tiny"_qs)), whisperBoyutu(SesModeli::tiny));
    QVERIFY(basiniOku(modelYolu(u"tiny"_qs), ilk(SesModeli::tiny).size()) == ilk(SesModeli::tiny));
    QVERIFY(!QFile::exists(kismi));
    // A finished download does not change the chosen model.
    QCOMPARE(_ayarlar->sesModeli(), std::optional(SesModeli::small));

    QVERIFY(_nginx.baslat(_kok.path(), nginxAyari(true), _nginx.port()));
  }

  void kartHatasi_data() {
    QTest::addColumn<QString>("onek");  // after the nginx address; "kapali": a dead port
    QTest::addColumn<QString>("hata");
    QTest::newRow("kapalı port") << u"kapali"_qs << u"Bağlantı kurulamadı: "_qs;
    // A finished download of the wrong size is a failure, not a quiet return to "İndir".
    QTest::newRow("kısa dosya") << u"/kisa"_qs << u"İndirme yarım kaldı: "_qs;
    // Its digest matches, yet its bytes are no model: refused and removed.
    QTest::newRow("özeti tutan kısa dosya")
        << u"/ozetli"_qs << u"İndirilen dosya whisper tiny modeli değil ve silindi."_qs;
  }

  // The failure shows on the card that was pressed, not only in the box at the page's end.
  void kartHatasi() {
    QFETCH(QString, onek);
    QFETCH(QString, hata);
    if (onek == u"kapali") {
      QTcpServer s;
      s.listen(QHostAddress::LocalHost, 0);
      qputenv("HF_ENDPOINT", u"http://127.0.0.1:%1"_qs.arg(s.serverPort()).toUtf8());
    } else {
      kaynak(onek);
    }
    auto e = ekran();
    e->_durumuTara();
    e->_whisperIndir(u"tiny"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(!e->indirilen(), 15000);
    const QString kartta = kart(*e, u"tiny"_qs)[u"hata"_qs].toString();
    QVERIFY2(kartta.startsWith(hata), qPrintable(kartta));
    QCOMPARE(e->hata(), kartta);
    QVERIFY(ozet(*e).first().startsWith(u"tiny yok"_qs));
    QVERIFY(kart(*e, u"base"_qs)[u"hata"_qs].toString().isEmpty());
    QVERIFY(!QFile::exists(modelYolu(u"tiny"_qs)) || onek == u"/ozetli");

    // The next "İndir" clears it.
    e->_whisperIndir(u"tiny"_qs);
    QVERIFY(kart(*e, u"tiny"_qs)[u"hata"_qs].toString().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!e->indirilen(), 15000);
  }

  // Closing the screen leaves the download running; the next screen finds the model.
  void kapaninca_surer() {
    kaynak(QString());
    const int once = istekSayisi(u"tiny"_qs);
    auto e = ekran();
    e->_durumuTara();
    e->_whisperIndir(u"tiny"_qs);
    e.reset();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(modelYolu(u"tiny"_qs)), 60000);
    auto yeni = ekran();
    yeni->_durumuTara();
    QCOMPARE(ozet(*yeni).first(), u"tiny var"_qs);
    QCOMPARE(istekSayisi(u"tiny"_qs), once + 1);
  }

  // A second "İndir" while one runs starts a second download and moves the progress to the card
  // pressed last. "İndir" on a model whose download runs already (here or on a screen closed
  // since) follows it instead of writing a second copy into the same partial file.
  void ikinciIndirVeTakip() {
    const int tinyOnce = istekSayisi(u"tiny"_qs), baseOnce = istekSayisi(u"base"_qs);
    auto e = ekran();
    e->_durumuTara();
    e->_whisperIndir(u"tiny"_qs);
    QTRY_VERIFY(e->ilerleme().has_value());
    e->_whisperIndir(u"base"_qs);
    QCOMPARE(ozet(*e),
             (QStringList{u"tiny yok"_qs, u"base yok iniyor"_qs, u"small yok seçili"_qs}));
    QTRY_VERIFY(e->ilerleme().has_value());
    QCOMPARE(e->ilerleme()->toplam, whisperBoyutu(SesModeli::base));

    e->_whisperIndir(u"tiny"_qs);  // follows, with the progress it has reached
    QCOMPARE(e->indirilen(), std::optional(SesModeli::tiny));
    QVERIFY(e->ilerleme().has_value());
    QCOMPARE(e->ilerleme()->toplam, whisperBoyutu(SesModeli::tiny));

    e.reset();  // both keep running
    auto yeni = ekran();
    yeni->_durumuTara();
    yeni->_whisperIndir(u"base"_qs);
    QTRY_VERIFY(yeni->ilerleme().has_value());
    yeni->_whisperIndir(u"tiny"_qs);
    QTRY_VERIFY(yeni->ilerleme().has_value());

    // Both share this screen's cancel flag now.
    yeni->vazgec();
    QTRY_VERIFY_WITH_TIMEOUT(!yeni->indirilen(), 15000);
    QVERIFY(yeni->hata().isEmpty());
    QTRY_COMPARE(istekSayisi(u"tiny"_qs), tinyOnce + 1);
    QTRY_COMPARE(istekSayisi(u"base"_qs), baseOnce + 1);
    for (const auto& m : {u"tiny"_qs, u"base"_qs}) {
      QVERIFY(boyut(modelYolu(m) + u".indiriliyor"_qs) > 0);
      QVERIFY(!QFile::exists(modelYolu(m)));
    }
    // Let the base download's end reach no one: it has ended already.
    QTest::qWait(100);
    QVERIFY(!yeni->indirilen());
  }

  // Opened on the window's page stack the way the chat and the settings screen open it.
  void sayfaOlarakAcilir() {
    QmlPencere p(
        u"SayfaYigini { objectName: 'yigin'; anchors.fill: parent; initialItem: Item {} }"_qs);
    QVERIFY(p.acildi());
    bool kapandi = false;
    auto acilis = [](bool* kapandi, Ayarlar* a) -> QCoro::Task<> {
      auto sayfa = Sayfalar::ornek().ac(Sayfalar::Sayfa::SesKurulum,
                                        {{u"ayarlar"_qs, QVariant::fromValue(a)}});
      co_await std::move(sayfa);
      *kapandi = true;
    }(&kapandi, _ayarlar.get());
    auto* durum = p.bul<SesKurulumEkraniDurumu>(u"sesKurulumDurumu"_qs);
    QVERIFY(durum);
    QCOMPARE(durum->ayarlar(), _ayarlar.get());
    QVERIFY(durum->tarandi());
    QCOMPARE(ozet(*durum).last(), u"small yok seçili"_qs);
    Sayfalar::ornek().geri();
    QTRY_VERIFY(kapandi);
  }

  // Our speech engine lies beside the app library: the screen says nothing of a missing one.
  void kutuphaneEksikDenmez() {
    QmlPencere p(u"SesKurulumEkrani { anchors.fill: parent; ayarlar: girdi }"_qs, _ayarlar.get(),
                 {480, 760});
    QVERIFY(p.acildi());
    auto* durum = p.bul<SesKurulumEkraniDurumu>(u"sesKurulumDurumu"_qs);
    QVERIFY(durum);
    QCOMPARE(durum->kutuphaneUyarisi(), QString());
    auto* uyari = p.bul(u"kutuphaneUyarisi"_qs);
    QVERIFY(uyari);
    QVERIFY(!uyari->isVisible());
  }

  // Keyboard alone in a short window: Tab reaches every action in order, each scrolled into
  // view with its ring; Enter presses buttons and flips the switch.
  void klavyeIle() {
    seyrekYaz(modelYolu(u"tiny"_qs), whisperBoyutu(SesModeli::tiny));
    QmlPencere p(u"SesKurulumEkrani { anchors.fill: parent; ayarlar: girdi }"_qs, _ayarlar.get(),
                 {480, 420});
    QVERIFY(p.acildi());
    auto* pencere = p.pencere();
    auto* liste = p.bul(u"liste"_qs);
    p.bul(u"sesKurulumEkrani"_qs)->forceActiveFocus();  // as the page stack gives it
    auto kartModeli = [](QQuickItem* o) {
      for (auto* u = o; u; u = u->parentItem())
        if (u->objectName().startsWith(u"modelKarti-"_qs)) return u->objectName().mid(11);
      return QString();
    };
    const QStringList sira{u"kullanDugmesi tiny"_qs, u"silDugmesi tiny"_qs, u"indirDugmesi base"_qs,
                           u"indirDugmesi small"_qs, u"duzeltmeAnahtari "_qs};
    QStringList gorulen;
    for (int i = 0; i < 12 && gorulen.size() < sira.size(); ++i) {
      QTest::keyClick(pencere, Qt::Key_Tab);
      auto* odak = pencere->activeFocusItem();
      QVERIFY(odak);
      const QString ad = odak->objectName() + u' ' + kartModeli(odak);
      if (!sira.contains(ad)) continue;  // the page's own back control
      gorulen << ad;
      // Wholly inside the list's visible part.
      QTRY_VERIFY2(liste->mapRectToScene(liste->boundingRect())
                       .contains(odak->mapRectToScene(odak->boundingRect())),
                   qPrintable(ad));
      if (!ad.startsWith(u"duzeltme"_qs)) {
        QQuickItem* halka = nullptr;
        for (auto* h : p.hepsi(u"odakHalkasi"_qs))
          for (auto* u = h; u && !halka; u = u->parentItem())
            if (u == odak) halka = h;
        QVERIFY2(halka && halka->isVisible(), qPrintable(ad));
      }
    }
    QCOMPARE(gorulen, sira);

    QTest::keyClick(pencere, Qt::Key_Return);  // the switch
    QTRY_VERIFY(!_ayarlar->yazimDuzeltme());
    for (int i = 0; i < 4; ++i) QTest::keyClick(pencere, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(pencere->activeFocusItem()->objectName(), u"kullanDugmesi"_qs);
    QTest::keyClick(pencere, Qt::Key_Return);
    QTRY_COMPARE(_ayarlar->sesModeli(), std::optional(SesModeli::tiny));
  }

  // The page as drawn: order of the texts, the chosen card, the download row, the error box.
  void gorunum() {
    seyrekYaz(modelYolu(u"tiny"_qs), whisperBoyutu(SesModeli::tiny));
    seyrekYaz(modelYolu(u"base"_qs) + u".indiriliyor"_qs, 37 * MiB);
    bitir(_ayarlar->sesModeliYaz(SesModeli::tiny));

    QmlPencere p(u"SesKurulumEkrani { anchors.fill: parent; ayarlar: girdi }"_qs, _ayarlar.get(),
                 {520, 1500});
    QVERIFY(p.acildi());
    QVERIFY(!p.bul(u"taraniyor"_qs)->isVisible());
    QVERIFY(p.bul(u"liste"_qs)->isVisible());

    const QStringList adlar{
        u"sayfaBasligi"_qs, u"aciklama"_qs,        u"bolumBasligi"_qs,       u"kartBasligi"_qs,
        u"kartBoyutu"_qs,   u"kartAciklamasi"_qs,  u"kullanimda"_qs,         u"kullanDugmesi"_qs,
        u"indirDugmesi"_qs, u"silDugmesi"_qs,      u"vazgecDugmesi"_qs,      u"indirmeDurumu"_qs,
        u"yarimKalan"_qs,   u"duzeltmeBasligi"_qs, u"duzeltmeAciklamasi"_qs, u"hataMetni"_qs};
    const auto metinler = [&] {
      struct Oge {
        QPointF orta;
        QString metin;
      };
      QList<Oge> ogeler;
      for (const auto& ad : adlar)
        for (auto* o : p.hepsi(ad))
          if (o->isVisible())
            ogeler << Oge{o->mapToScene(QPointF(o->width() / 2, o->height() / 2)),
                          o->property("text").toString()};
      // Top to bottom; items of one row from left to right.
      std::sort(ogeler.begin(), ogeler.end(), [](const Oge& a, const Oge& b) {
        if (std::abs(a.orta.y() - b.orta.y()) > 4) return a.orta.y() < b.orta.y();
        return a.orta.x() < b.orta.x();
      });
      QStringList m;
      for (const auto& o : ogeler) m << o.metin;
      return m;
    };
    const QStringList beklenen{
        u"Ses ve yazıya çevirme"_qs,
        u"Konuşmanız bu bilgisayarda yazıya çevrilir; ses hiçbir yere gönderilmez. Bunun için bir "
        "model gerekiyor ve bir kez indirilir."_qs,
        u"1 · YAZIYA ÇEVİRME"_qs,
        u"Kayıt bitince ekrana gelecek metni bu model yazar. Büyüğü daha doğru, küçüğü daha hızlı "
        "ve az yer kaplar. Bilgisayarınız zorlanırsa küçüğe geçin."_qs,
        u"whisper tiny"_qs,
        u"En hızlısı, en az yer kaplayanı. Türkçede hataya açık."_qs,
        u"Kullanımda"_qs,
        u"Sil"_qs,
        u"whisper base"_qs,
        u"141 MB"_qs,
        u"Dengeli. Bilgisayarınız small ile yavaş kalırsa bunu seçin."_qs,
        u"İndir"_qs,
        u"Yarım kalan indirme: 37 / 141 MB — İndir kaldığı yerden sürdürür."_qs,
        u"whisper small — önerilen"_qs,
        u"252 MB"_qs,
        u"Türkçesi belirgin biçimde daha iyi. Hız ve yer için küçültülmüş (q8_0) sürümü iner. "
        "Kayıt başına birkaç saniye sürer ve bellek ister."_qs,
        u"İndir"_qs,
        u"2 · YAPAY ZEKÂ YAZIM DÜZELTMESİ"_qs,
        u"Metni gönderilmeden önce düzelt"_qs,
        u"Çıkan metin sunucudaki asistana gider, yazım hataları ve kurum adları düzeltilip kutuya "
        "öyle yazılır. Birkaç saniye sürer. Ses değil, yalnızca metin gönderilir."_qs,
    };
    QCOMPARE(metinler(), beklenen);

    // Only the chosen card is highlighted; only the present model has the check mark.
    const auto kartOgesi = [&](const QString& m) {
      return p.hepsi(u"modelKarti-"_qs + m).value(0);
    };
    for (const auto& m : {u"tiny"_qs, u"base"_qs, u"small"_qs}) {
      auto* k = kartOgesi(m);
      QVERIFY(k);
      QCOMPARE(k->property("border").value<QObject*>()->property("width").toReal(),
               m == u"tiny" ? 2.0 : 1.0);
    }
    const auto isaretler = p.hepsi(u"varIsareti"_qs);
    QCOMPARE(std::count_if(isaretler.begin(), isaretler.end(),
                           [](QQuickItem* o) { return o->isVisible(); }),
             1);
    QVERIFY(p.bul(u"duzeltmeAnahtari"_qs)->property("checked").toBool());
    p.resim(u"ses-kurulum"_qs);

    // "Bunu kullan" after choosing another model; the switch writes the setting.
    bitir(_ayarlar->sesModeliYaz(SesModeli::small));
    QTRY_VERIFY(metinler().contains(u"Bunu kullan"_qs));
    p.tikla(p.bul(u"duzeltmeAnahtari"_qs));
    QTRY_VERIFY(!_ayarlar->yazimDuzeltme());

    // "İndir" on small: a determinate bar with "durum — ozet", then "Vazgeç".
    auto* kucuk = kartOgesi(u"small"_qs);
    auto cocuk = [&](QQuickItem* kok, const QString& ad) -> QQuickItem* {
      for (auto* o : p.hepsi(ad))
        for (auto* u = o; u; u = u->parentItem())
          if (u == kok) return o;
      return nullptr;
    };
    p.tikla(cocuk(kucuk, u"indirDugmesi"_qs));
    auto* cubuk = cocuk(kucuk, u"ilerlemeCubugu"_qs);
    QTRY_VERIFY(cubuk->isVisible());
    QTRY_VERIFY(QRegularExpression(u"^İndiriliyor — \\d+ / 252 MB$"_qs)
                    .match(cocuk(kucuk, u"indirmeDurumu"_qs)->property("text").toString())
                    .hasMatch());
    QVERIFY(!cubuk->property("indeterminate").toBool());
    QVERIFY(cubuk->property("value").toReal() > 0);
    p.resim(u"ses-kurulum-indiriyor"_qs);
    p.tikla(cocuk(kucuk, u"vazgecDugmesi"_qs));
    QTRY_VERIFY_WITH_TIMEOUT(cocuk(kucuk, u"indirDugmesi"_qs)->isVisible(), 15000);
    QVERIFY(cocuk(kucuk, u"yarimKalan"_qs)
                ->property("text")
                .toString()
                .startsWith(u"Yarım kalan indirme: "_qs));
    QVERIFY(!p.bul(u"hataKutusu"_qs)->isVisible());

    // With the host gone the sentence shows in the error box.
    _nginx.durdur();
    p.tikla(cocuk(kucuk, u"indirDugmesi"_qs));
    QTRY_VERIFY_WITH_TIMEOUT(p.bul(u"hataKutusu"_qs)->isVisible(), 15000);
    QVERIFY(p.bul(u"hataMetni"_qs)
                ->property("text")
                .toString()
                .startsWith(u"Bağlantı kurulamadı: "_qs));
    auto* kartHatasi = cocuk(kucuk, u"kartHatasi"_qs);
    QVERIFY(kartHatasi && kartHatasi->isVisible());
    QCOMPARE(kartHatasi->property("text"), p.bul(u"hataMetni"_qs)->property("text"));
    p.resim(u"ses-kurulum-hata"_qs);
    QVERIFY(_nginx.baslat(_kok.path(), nginxAyari(true), _nginx.port()));
  }
};

QTEST_MAIN(SesKurulumEkraniTesti)
#include "tst_ses_kurulum_ekrani.moc"
