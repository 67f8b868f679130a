// The chat's keyboard and bubble conveniences in the real window: which key sends, selecting
// and copying from a bubble and its menu, sending a request again, the text size, and files
// handed to the request by their paths (dropped, pasted, chosen through the desktop portal).
// The test has a bus and a display of its own: the clipboard and the portal are its alone.
#include <ayarlar.h>
#include <destek/baglanti_izcisi.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/klavye.h>
#include <destek/portal_yerine.h>
#include <destek/sohbet_gorunumu.h>
#include <sohbet/dosya_yollari.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

class SohbetKullanimiTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  int _sira = 0;

  using Gorunum = SohbetGorunumu;

  // The chat screen on a scripted link in an active window, welcomed, with `enter` for
  // "Enter ile gönder".
  Gorunum _gorunum(bool enter = false, QSize boyut = {480, 760}) {
    auto ayarlar =
        bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                             std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                         QSettings::IniFormat)));
    bitir(ayarlar->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    bitir(ayarlar->enterIleGonderYaz(enter));
    Gorunum g(std::move(ayarlar), boyut);
    if (g.pencere->acildi()) {
      g.w()->requestActivate();
      (void)QTest::qWaitForWindowActive(g.w());
      g.sunucu->karsila();
      QCoreApplication::processEvents();
    }
    return g;
  }

  // The visible bubble texts whose text is `metin`.
  static QQuickItem* metinOgesi(const Gorunum& g, const QString& metin) {
    for (auto* o : g.pencere->hepsi(QStringLiteral("balonMetni")))
      if (o->isVisible() && o->property("metin").toString() == metin) return o;
    return nullptr;
  }
  static QPoint sahnede(QQuickItem* oge, QPointF nokta) { return oge->mapToScene(nokta).toPoint(); }
  // The menu's item named `ad`, while the menu is open.
  static QQuickItem* menuOgesi(const Gorunum& g, const char* ad) {
    return g.gorunen(QString::fromLatin1(ad));
  }
  static void menuAc(const Gorunum& g, QQuickItem* metin, QPointF nokta) {
    QTest::mouseClick(g.w(), Qt::RightButton, {}, sahnede(metin, nokta));
    QTRY_VERIFY(
        g.pencere->bul<QObject>(QStringLiteral("balonMenusu"))->property("opened").toBool());
  }
  static void menudenSec(const Gorunum& g, const char* ad) {
    auto* oge = menuOgesi(g, ad);
    QVERIFY(oge);
    QVERIFY(oge->isEnabled());
    g.pencere->tikla(oge);
    QTRY_VERIFY(
        !g.pencere->bul<QObject>(QStringLiteral("balonMenusu"))->property("visible").toBool());
  }
  static QString yazi(QQuickItem* oge) { return oge->property("text").toString(); }

  // An answer of one plain piece, and its text item once it shows.
  static inline const QString kRapor = QStringLiteral("Rapor hazır ve masaüstünde duruyor");
  static QQuickItem* raporuCevapla(const Gorunum& g) {
    g.cevapla(QStringLiteral("Rapor"), kRapor);
    QQuickItem* metin = nullptr;
    (void)QTest::qWaitFor([&] { return (metin = metinOgesi(g, kRapor)) != nullptr; }, 10000);
    return metin;
  }

  // A drag from the file manager entering the window and moving over its middle, as the desktop
  // delivers it; whether the window takes it.
  static constexpr Qt::DropActions kEylemler = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  static QPoint ortasi(const Gorunum& g) { return QPoint(g.w()->width() / 2, g.w()->height() / 2); }
  static bool surukle(const Gorunum& g, const QMimeData* veri) {
    QDragEnterEvent giris(ortasi(g), kEylemler, veri, Qt::LeftButton, {});
    QGuiApplication::sendEvent(g.w(), &giris);
    QDragMoveEvent hareket(ortasi(g) + QPoint(2, 2), kEylemler, veri, Qt::LeftButton, {});
    QGuiApplication::sendEvent(g.w(), &hareket);
    return hareket.isAccepted();
  }
  // Lets go of it there: the action the window took (IgnoreAction when it refused).
  static Qt::DropAction birak(const Gorunum& g, const QMimeData* veri) {
    QDropEvent d(ortasi(g) + QPoint(2, 2), kEylemler, veri, Qt::LeftButton, {});
    QGuiApplication::sendEvent(g.w(), &d);
    return d.isAccepted() ? d.dropAction() : Qt::IgnoreAction;
  }
  // A file under the home folder as a file manager writes its URL.
  static QByteArray evde(const char* yol) {
    return QUrl::fromLocalFile(QDir::homePath() + QLatin1Char('/') + QString::fromUtf8(yol))
        .toEncoded();
  }
  static QString not_(const Gorunum& g) { return g.durum()->girdi()->dosyalar()->notMetni(); }

 private slots:

  // Ctrl+Enter always sends; Enter sends only with "Enter ile gönder", and Shift+Enter then
  // starts a plain new line. The tooltip and the empty screen name the key that sends.
  void gonderTusu_data() {
    QTest::addColumn<bool>("enter");
    QTest::addColumn<int>("tus");
    QTest::addColumn<Qt::KeyboardModifiers>("degistirici");
    QTest::addColumn<int>("gonderilen");
    QTest::addColumn<QString>("kutu");
    const auto yok = Qt::KeyboardModifiers();
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("varsayılan Enter") << false << int(Qt::Key_Return) << yok << 0 << "Selam\n";
    QTest::newRow("varsayılan tuş takımı Enter")
        << false << int(Qt::Key_Enter) << yok << 0 << "Selam\n";
    QTest::newRow("varsayılan Ctrl+Enter") << false << int(Qt::Key_Return) << ctrl << 1 << "";
    QTest::newRow("seçenek Enter") << true << int(Qt::Key_Return) << yok << 1 << "";
    QTest::newRow("seçenek tuş takımı Enter") << true << int(Qt::Key_Enter) << yok << 1 << "";
    QTest::newRow("seçenek Shift+Enter") << true << int(Qt::Key_Return) << shift << 0 << "Selam\n";
    QTest::newRow("seçenek Ctrl+Enter") << true << int(Qt::Key_Return) << ctrl << 1 << "";
  }
  void gonderTusu() {
    QFETCH(bool, enter);
    QFETCH(int, tus);
    QFETCH(Qt::KeyboardModifiers, degistirici);
    auto g = _gorunum(enter);
    QVERIFY(g.pencere->acildi());
    const QString tusAdi = enter ? QStringLiteral("Enter") : QStringLiteral("Ctrl+Enter");
    QVERIFY(yazi(g.bul("bosEkranKisayolu")).startsWith("Göndermek için " + tusAdi + ","));
    QVERIFY(QmlPencere::metinCizili(g.pencere->resim(QStringLiteral("bos-ekran-%1").arg(enter)),
                                    g.bul("bosEkranKisayolu")));
    auto* kutu = g.bul("girisKutusu");
    QTRY_VERIFY(kutu->hasActiveFocus());
    tuslariYaz(g.w(), QStringLiteral("Selam"));
    QTest::keyClick(g.w(), Qt::Key(tus), degistirici);
    QTEST(int(g.sunucu->sohbetler.size()), "gonderilen");
    QTEST(g.durum()->girdi()->metin(), "kutu");
    if (g.sunucu->sohbetler.size() == 1)
      QCOMPARE(g.sunucu->sohbetler[0].metin, QStringLiteral("Selam"));
  }

  // The send button's tooltip and the empty screen follow the setting while the chat is open.
  void gonderIpucuAyarla() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    QCOMPARE(g.durum()->tercihler()->gonderTusu(), QStringLiteral("Ctrl+Enter"));
    bitir(g.ayarlar->enterIleGonderYaz(true));
    QCOMPARE(g.durum()->tercihler()->gonderTusu(), QStringLiteral("Enter"));
    QCOMPARE(yazi(g.bul("bosEkranKisayolu")),
             QStringLiteral("Göndermek için Enter, yeni satır için Shift+Enter."));
    g.durum()->girdi()->kutuDegistir(QStringLiteral("Merhaba"));
    auto* dugme = g.bul("gonderDugmesi");
    QTest::mouseMove(g.w(), sahnede(dugme, {dugme->width() / 2, dugme->height() / 2}));
    QTRY_VERIFY(g.ipucuAcik(QStringLiteral("Gönder (Enter)")));
  }

  // Part of an answer is selected with the mouse or with Shift+arrows and copied with Ctrl+C
  // or the menu's "Kopyala"; "Tümünü seç" takes the whole text.
  void secipKopyala_data() {
    QTest::addColumn<QString>("yol");
    QTest::newRow("fare, Ctrl+C") << "fare";
    QTest::newRow("Shift+ok, Ctrl+C") << "klavye";
    QTest::newRow("fare, menü") << "menu";
    QTest::newRow("tümünü seç") << "hepsi";
  }
  void secipKopyala() {
    QFETCH(QString, yol);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    const QString cevap = kRapor;
    QQuickItem* metin = raporuCevapla(g);
    QVERIFY(metin);
    auto* pano = QGuiApplication::clipboard();
    pano->clear();
    const qreal orta = metin->height() / 2;
    QString beklenen;
    if (yol == "fare" || yol == "menu") {
      g.pencere->surukle(sahnede(metin, {1, orta}).x(),
                         sahnede(metin, {metin->width() / 2, orta}).x(),
                         sahnede(metin, {1, orta}).y());
      beklenen = metin->property("selectedText").toString();
      QVERIFY(beklenen.size() >= 5);
      QVERIFY(cevap.startsWith(beklenen));
    } else if (yol == "klavye") {
      QTest::mouseClick(g.w(), Qt::LeftButton, {}, sahnede(metin, {1, orta}));
      QTRY_VERIFY(metin->hasActiveFocus());
      for (int i = 0; i < 5; ++i) QTest::keyClick(g.w(), Qt::Key_Right, Qt::ShiftModifier);
      beklenen = cevap.left(5);
      QCOMPARE(metin->property("selectedText").toString(), beklenen);
    }
    if (yol == "menu") {
      menuAc(g, metin, {metin->width() / 4, orta});
      QVERIFY(!menuOgesi(g, "menuBaglantiyiKopyala"));  // no link under the pointer
      QVERIFY(QmlPencere::metinCizili(
          g.pencere->resim(QStringLiteral("balon-menusu")),
          menuOgesi(g, "menuTumunuSec")->property("contentItem").value<QQuickItem*>()));
      menudenSec(g, "menuKopyala");
    } else if (yol == "hepsi") {
      menuAc(g, metin, {2, orta});
      QVERIFY(!menuOgesi(g, "menuKopyala")->isEnabled());  // nothing selected yet
      menudenSec(g, "menuTumunuSec");
      QTRY_COMPARE(metin->property("selectedText").toString(), cevap);
      beklenen = cevap;
      QTest::keyClick(g.w(), Qt::Key_C, Qt::ControlModifier);
    } else {
      QTest::keyClick(g.w(), Qt::Key_C, Qt::ControlModifier);
    }
    QTRY_COMPARE(pano->text(), beklenen);
  }

  // One selection in the conversation: selecting in another bubble, pressing beside the texts
  // or sending lets it go.
  void tekSecim() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    const QString bir = QStringLiteral("Birinci cevap burada duruyor");
    const QString iki = QStringLiteral("İkinci cevap da burada duruyor");
    g.cevapla(QStringLiteral("Bir"), bir);
    g.cevapla(QStringLiteral("İki"), iki);
    QQuickItem *a = nullptr, *b = nullptr;
    QTRY_VERIFY((a = metinOgesi(g, bir)) && (b = metinOgesi(g, iki)));
    auto sec = [&](QQuickItem* m) {
      const qreal orta = m->height() / 2;
      g.pencere->surukle(sahnede(m, {1, orta}).x(), sahnede(m, {m->width() / 2, orta}).x(),
                         sahnede(m, {1, orta}).y());
      QTRY_VERIFY(!m->property("selectedText").toString().isEmpty());
    };
    sec(a);
    sec(b);
    QCOMPARE(a->property("selectedText").toString(), QString());
    // A press beside the texts, in the list's empty side, lets it go too.
    auto* liste = g.bul("mesajListesi");
    QTest::mouseClick(g.w(), Qt::LeftButton, {}, sahnede(liste, {liste->width() - 3, 3}));
    QTRY_COMPARE(b->property("selectedText").toString(), QString());
    // So does sending the next request.
    sec(a);
    g.cevapla(QStringLiteral("Üç"), QStringLiteral("Üç"));
    QTRY_COMPARE(a->property("selectedText").toString(), QString());
  }

  // "Tümünü seç" in one piece of a long answer selects every piece of it, and Ctrl+C copies
  // the whole answer; selecting elsewhere lets it all go.
  void tumunuSecUzun() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    const QString cevap =
        QStringLiteral("Önce şu:\n\n```\nkopyala a b\n```\n\nSonra da dosyaları taşıyın.");
    g.cevapla(QStringLiteral("Nasıl"), cevap);
    QQuickItem* ilk = nullptr;
    // The answer's three pieces, by what each shows.
    auto parca = [&](const QString& bas) -> QQuickItem* {
      for (auto* o : g.pencere->hepsi(QStringLiteral("balonMetni")))
        if (o->isVisible() && o->property("metin").toString().trimmed().startsWith(bas)) return o;
      return nullptr;
    };
    QQuickItem *son = nullptr, *kod = nullptr;
    QTRY_VERIFY((ilk = parca(QStringLiteral("Önce şu:"))) && (son = parca(QStringLiteral("Sonra da"))) &&
                (kod = parca(QStringLiteral("kopyala a b"))));
    QVERIFY(kod != ilk && son != ilk);
    QGuiApplication::clipboard()->clear();
    menuAc(g, ilk, {2, ilk->height() / 2});
    menudenSec(g, "menuTumunuSec");
    for (auto* m : {ilk, kod, son}) QTRY_VERIFY(!m->property("selectedText").toString().isEmpty());
    QVERIFY(ilk->hasActiveFocus());
    // Copied whole: every piece, in the readable text an answer's copy gives.
    const QString butun = QStringLiteral("Önce şu:\n\nkopyala a b\n\nSonra da dosyaları taşıyın.");
    QTest::keyClick(g.w(), Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), butun);
    // The menu, opened again on another piece, copies the whole answer too.
    QGuiApplication::clipboard()->clear();
    menuAc(g, son, {2, son->height() / 2});
    menudenSec(g, "menuKopyala");
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), butun);

    g.cevapla(QStringLiteral("Başka"), QStringLiteral("Başka bir cevap burada"));
    for (auto* m : {ilk, kod, son}) QTRY_COMPARE(m->property("selectedText").toString(), QString());
  }

  // The bubble menu opens from the keyboard on the text that has the focus.
  void balonMenusuTusla_data() {
    QTest::addColumn<QKeySequence>("tus");
    QTest::newRow("Menü") << QKeySequence(Qt::Key_Menu);
    QTest::newRow("Shift+F10") << QKeySequence(Qt::SHIFT | Qt::Key_F10);
  }
  void balonMenusuTusla() {
    QFETCH(QKeySequence, tus);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    const QString cevap = kRapor;
    QQuickItem* metin = raporuCevapla(g);
    QVERIFY(metin);
    auto* menu = g.pencere->bul<QObject>(QStringLiteral("balonMenusu"));
    // Not from the input box: the box's own menu is the desktop's.
    QTRY_VERIFY(g.bul("girisKutusu")->hasActiveFocus());
    QTest::keySequence(g.w(), tus);
    QCoreApplication::processEvents();
    QVERIFY(!menu->property("opened").toBool());
    QTest::mouseClick(g.w(), Qt::LeftButton, {}, sahnede(metin, {2, metin->height() / 2}));
    QTRY_VERIFY(metin->hasActiveFocus());
    QTest::keyClick(g.w(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keySequence(g.w(), tus);
    QTRY_VERIFY(menu->property("opened").toBool());
    QGuiApplication::clipboard()->clear();
    menudenSec(g, "menuKopyala");
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), cevap.left(1));
  }

  // "Bağlantıyı kopyala" on a link copies its address, and neither that nor the menu makes the
  // app connect anywhere.
  void baglantiyiKopyala() {
    BaglantiIzcisi izci;
    QVERIFY(izci.dinliyor());
    const QString adres = izci.adres(QStringLiteral("sayfa"));
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    const QString cevap = QStringLiteral("[Bağlantı](%1)").arg(adres);
    g.cevapla(QStringLiteral("Adres"), cevap);
    QQuickItem* metin = nullptr;
    QTRY_VERIFY((metin = metinOgesi(g, cevap)));
    const QPointF uzerinde(6, metin->height() / 2);
    QGuiApplication::clipboard()->clear();
    menuAc(g, metin, uzerinde);
    menudenSec(g, "menuBaglantiyiKopyala");
    QCOMPARE(QGuiApplication::clipboard()->text(), adres);
    QTest::qWait(200);  // a fetch, if any, would have connected by now
    QCOMPARE(izci.baglanti, 0);
  }

  // A request that ended without an answer offers "Tekrar gönder", which sends the same text
  // as a new request and leaves the input box alone; one that was answered does not.
  void tekrarGonder_data() {
    QTest::addColumn<QString>("son");
    QTest::addColumn<bool>("sunulur");
    QTest::newRow("hata") << "hata" << true;
    QTest::newRow("bağlantı koptu") << "kopma" << true;
    QTest::newRow("durduruldu, yarım") << "durdur-yarim" << true;
    QTest::newRow("durduruldu, boş") << "durdur-bos" << true;
    QTest::newRow("cevaplandı") << "cevap" << false;
  }
  void tekrarGonder() {
    QFETCH(QString, son);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.durum()->girdi()->kutuDegistir(QStringLiteral("Raporları taşı"));
    g.durum()->_gonder();
    const QString id = *g.durum()->konusma()->istekId();
    if (son == "hata") {
      g.sunucu->hataYolla(QStringLiteral("Bakım var"));
    } else if (son == "kopma") {
      g.sunucu->kopar();
    } else if (son.startsWith("durdur")) {
      if (son == "durdur-yarim") g.sunucu->parcaYolla(id, QStringLiteral("Yarım"));
      g.durum()->_durdur();
      g.sunucu->bitir(id, QString(), true);
    } else {
      g.sunucu->bitir(id, QStringLiteral("Taşındı"));
    }
    QTRY_VERIFY(!g.durum()->konusma()->calisiyor());
    if (son == "kopma") g.sunucu->karsila();
    QCoreApplication::processEvents();
    QFETCH(bool, sunulur);
    QTest::qWait(50);
    auto* dugme = g.gorunen(QStringLiteral("tekrarGonder"));
    QCOMPARE(dugme != nullptr, sunulur);
    if (!dugme) return;
    QVERIFY(QmlPencere::metinCizili(g.pencere->resim(QStringLiteral("tekrar-gonder-") + son),
                                    dugme->property("contentItem").value<QQuickItem*>()));
    QTRY_VERIFY(dugme->isEnabled());
    g.durum()->girdi()->kutuDegistir(QStringLiteral("taslak"));
    g.pencere->tikla(dugme);
    QCOMPARE(g.sunucu->sohbetler.size(), 2);
    QCOMPARE(g.sunucu->sohbetler[1].metin, QStringLiteral("Raporları taşı"));
    QVERIFY(g.durum()->konusma()->calisiyor());
    QCOMPARE(g.durum()->girdi()->metin(), QStringLiteral("taslak"));
    // While it runs, the other offers wait.
    QTRY_VERIFY(!dugme->isEnabled());
  }

  // One path as the input box shows it: quoted, home as ~, and nothing in it that could hide,
  // break the line or turn the text around (escaped, readable); a name that is not UTF-8 keeps
  // its bytes as \x{…}. Anything but a local file is left out and counted.
  void yolYazimi_data() {
    QTest::addColumn<QStringList>("adresler");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<int>("disarida");
    using L = QStringList;
    QTest::newRow("evde") << L{"file:///ev/ayse/Belgeler/rapor.pdf"} << "\"~/Belgeler/rapor.pdf\""
                          << 0;
    QTest::newRow("ev klasörü") << L{"file:///ev/ayse"} << "\"~\"" << 0;
    QTest::newRow("klasör") << L{"file:///ev/ayse/Proje/"} << "\"~/Proje/\"" << 0;
    QTest::newRow("evin adıyla başlayan") << L{"file:///ev/ayseler/a"} << "\"/ev/ayseler/a\""
                                          << 0;
    QTest::newRow("ev dışı, localhost") << L{"file://localhost/tmp/a.txt"} << "\"/tmp/a.txt\""
                                        << 0;
    QTest::newRow("boşluk, Türkçe") << L{"file:///tmp/Yeni%20Klas%C3%B6r/%C4%B0%C5%9F%20%C3%A7izelgesi.ods"}
                                    << "\"/tmp/Yeni Klasör/İş çizelgesi.ods\"" << 0;
    QTest::newRow("tırnak, ters bölü") << L{"file:///tmp/a%22b%5Cc%27d"} << "\"/tmp/a\\\"b\\\\c'd\""
                                       << 0;
    QTest::newRow("satır, sekme") << L{"file:///tmp/a%0Ab%09c%0Dd"} << "\"/tmp/a\\nb\\tc\\rd\"" << 0;
    QTest::newRow("denetim karakteri") << L{"file:///tmp/a%1Bb%7F"} << "\"/tmp/a\\u{001B}b\\u{007F}\""
                                       << 0;
    QTest::newRow("yön çevirme") << L{"file:///tmp/fatura%E2%80%AEfdp.exe"}
                                 << "\"/tmp/fatura\\u{202E}fdp.exe\"" << 0;
    QTest::newRow("yön yalıtma, işaretler")
        << L{"file:///tmp/%E2%81%A6a%E2%81%A9%E2%80%8Fb%D8%9Cc%E2%80%A8"}
        << "\"/tmp/\\u{2066}a\\u{2069}\\u{200F}b\\u{061C}c\\u{2028}\"" << 0;
    QTest::newRow("birleştirici kalır") << L{"file:///tmp/%F0%9F%91%A9%E2%80%8D%F0%9F%92%BB"}
                                        << QStringLiteral("\"/tmp/\U0001F469\u200D\U0001F4BB\"") << 0;
    QTest::newRow("UTF-8 olmayan") << L{"file:///tmp/%FFa%C0%AFb%E2%82"}
                                   << "\"/tmp/\\x{FF}a\\x{C0}\\x{AF}b\\x{E2}\\x{82}\"" << 0;
    QTest::newRow("uzak") << L{"https://ornek.com/a.pdf"} << "" << 1;
    QTest::newRow("paylaşım, sftp, başka makine")
        << L{"smb://sunucu/pay/a.docx", "sftp://sunucu/a", "file://baska/a", "mailto:a@b.c"} << ""
        << 4;
    QTest::newRow("karışık") << L{"file:///tmp/a", "http://ornek.com/", "file:///ev/ayse/b%20c"}
                             << "\"/tmp/a\" \"~/b c\"" << 1;
  }
  void yolYazimi() {
    QFETCH(QStringList, adresler);
    QList<QUrl> l;
    for (const QString& a : adresler) l << QUrl::fromEncoded(a.toLatin1(), QUrl::StrictMode);
    const auto y = DosyaYollari::yollar(l, QByteArrayLiteral("/ev/ayse/"));
    QTEST(y.metin, "metin");
    QTEST(y.disarida, "disarida");
  }

  // Paths go in kept apart from the words around the caret, and only there.
  void araya_data() {
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<int>("imlec");
    QTest::addColumn<QString>("eklenen");
    QTest::newRow("boş") << "" << 0 << "\"a\" ";
    QTest::newRow("sözcükten sonra") << "özetle" << 6 << " \"a\" ";
    QTest::newRow("boşluktan sonra") << "özetle " << 7 << "\"a\" ";
    QTest::newRow("sözcük ortası") << "ab" << 1 << " \"a\" ";
    QTest::newRow("boşluk önünde") << "a b" << 1 << " \"a\"";
    QTest::newRow("satır başı") << "x\ny" << 2 << "\"a\" ";
  }
  void araya() {
    QFETCH(QString, kutu);
    QFETCH(int, imlec);
    QTEST(DosyaYollari::araya(QStringLiteral("\"a\""), kutu, imlec), "eklenen");
  }

  // Files dragged from the file manager over the window: the highlight says what the drop
  // does; the drop is taken as a copy (never a move, which would have the file manager delete
  // the file), the paths go in at the caret as an edit Ctrl+Z undoes, the draft holds them, and
  // a web address is left out with a note. A drag without addresses is not taken.
  void dosyaBirak() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    auto* kutu = g.bul("girisKutusu");
    QTRY_VERIFY(kutu->hasActiveFocus());
    tuslariYaz(g.w(), QStringLiteral("ab"));
    QTest::keyClick(g.w(), Qt::Key_Left);
    QMimeData veri;
    veri.setData(QStringLiteral("text/uri-list"), evde("Belgeler/rapor 2026.pdf") + "\r\n" +
                                                      evde("Proje") + "/\r\nhttps://ornek.com/a\r\n");
    auto* vurgu = g.bul("birakmaVurgusu");
    QVERIFY(!vurgu->isVisible());
    QVERIFY(surukle(g, &veri));
    QTRY_VERIFY(vurgu->isVisible());
    QCOMPARE(yazi(g.bul("birakmaMetni")), QStringLiteral("Dosya yollarını isteğe eklemek için bırakın"));
    QVERIFY(QmlPencere::metinCizili(g.pencere->resim(QStringLiteral("dosya-birakma")),
                                    g.bul("birakmaMetni")));
    QCOMPARE(birak(g, &veri), Qt::CopyAction);
    QVERIFY(!vurgu->isVisible());
    const QString beklenen = QStringLiteral("a \"~/Belgeler/rapor 2026.pdf\" \"~/Proje/\" b");
    QCOMPARE(yazi(kutu), beklenen);
    QCOMPARE(g.durum()->girdi()->metin(), beklenen);
    QVERIFY(kutu->hasActiveFocus());
    QCOMPARE(yazi(g.bul("dosyaNotu")),
             QStringLiteral("Bir adres eklenmedi: isteğe yalnızca bu bilgisayardaki dosyalar "
                            "eklenebilir."));
    QVERIFY(QmlPencere::metinCizili(g.pencere->resim(QStringLiteral("dosya-notu")),
                                    g.bul("dosyaNotu")));
    QTest::keyClick(g.w(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(g.durum()->girdi()->metin(), QStringLiteral("ab"));
    QCOMPARE(not_(g), QString());

    QMimeData duz;
    duz.setText(QStringLiteral("merhaba"));
    surukle(g, &duz);
    QVERIFY(!vurgu->isVisible());
    QDragLeaveEvent ayrilis;
    QGuiApplication::sendEvent(g.w(), &ayrilis);
  }

  // Ctrl+V with files a file manager copied puts in their paths, not the file:// text, in
  // place of the selection; a copied web link pastes as its text.
  void dosyaYapistir_data() {
    QTest::addColumn<QString>("bicim");
    QTest::addColumn<QByteArray>("veri");
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<bool>("notVar");
    QTest::newRow("text/uri-list") << "text/uri-list"
                                   << evde("a.txt") + "\r\nsmb://sunucu/pay/b.txt\r\n"
                                   << "x \"~/a.txt\" y" << true;
    QTest::newRow("gnome-copied-files")
        << "x-special/gnome-copied-files" << "copy\nfile:///tmp/x%20y.odt\n" + evde("b")
        << "x \"/tmp/x y.odt\" \"~/b\" y" << false;
    QTest::newRow("web bağlantısı") << "text/uri-list" << QByteArray("https://ornek.com/\r\n")
                                    << "x https://ornek.com/ y" << false;
  }
  void dosyaYapistir() {
    QFETCH(QString, bicim);
    QFETCH(QByteArray, veri);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    auto* kutu = g.bul("girisKutusu");
    QTRY_VERIFY(kutu->hasActiveFocus());
    tuslariYaz(g.w(), QStringLiteral("x SEÇ y"));
    for (int i = 0; i < 2; ++i) QTest::keyClick(g.w(), Qt::Key_Left);
    for (int i = 0; i < 3; ++i) QTest::keyClick(g.w(), Qt::Key_Left, Qt::ShiftModifier);
    auto* pano = new QMimeData;
    pano->setData(bicim, veri);
    pano->setText(QString::fromUtf8(veri).trimmed());
    QGuiApplication::clipboard()->setMimeData(pano);
    QTest::keyClick(g.w(), Qt::Key_V, Qt::ControlModifier);
    QTEST(g.durum()->girdi()->metin(), "kutu");
    QFETCH(bool, notVar);
    QCOMPARE(!not_(g).isEmpty(), notVar);
  }

  // "Dosya ekle" opens the desktop's own dialog through the portal (the stand-in on this
  // test's bus) for several files, titled in Turkish, over this window; what it gives goes in
  // as paths. A cancel changes nothing and says nothing; a failure is a Turkish note.
  void dosyaEklePortal() {
    PortalYerine portal;
    QVERIFY(portal.baslat());
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    auto* dugme = g.bul("dosyaEkleDugmesi");
    portal.komut(QStringLiteral("ac ") + QString::fromLatin1(evde("Belgeler/bütçe.ods")) +
                 QStringLiteral(" sftp://sunucu/a.txt"));
    QVERIFY(!portal.satirBekle(QStringLiteral("tamam ac ")).isEmpty());
    g.pencere->tikla(dugme);
    QCOMPARE(portal.satirBekle(QStringLiteral("AC ")),
             QStringLiteral("AC İsteğe dosya ekle|x11:%1|coklu|Ekle").arg(g.w()->winId(), 0, 16));
    QTRY_COMPARE(g.durum()->girdi()->metin(), QStringLiteral("\"~/Belgeler/bütçe.ods\" "));
    QVERIFY(!not_(g).isEmpty());
    QTRY_VERIFY(dugme->isEnabled());

    portal.komut(QStringLiteral("ac-vazgec"));
    QVERIFY(!portal.satirBekle(QStringLiteral("tamam ac-vazgec")).isEmpty());
    g.durum()->girdi()->dosyalar()->notuSil();
    g.pencere->tikla(dugme);
    QTRY_VERIFY(dugme->isEnabled());
    QCOMPARE(g.durum()->girdi()->metin(), QStringLiteral("\"~/Belgeler/bütçe.ods\" "));
    QCOMPARE(not_(g), QString());

    portal.komut(QStringLiteral("ac-hata"));
    QVERIFY(!portal.satirBekle(QStringLiteral("tamam ac-hata")).isEmpty());
    g.pencere->tikla(dugme);
    QTRY_VERIFY(not_(g).startsWith(QStringLiteral("Dosya seçme penceresi açılamadı.")));
    QVERIFY(g.bul("dosyaNotu")->isVisible());
  }

  // No portal on the bus: Qt Quick's own dialog opens for several files; closing it says
  // nothing, and what it accepts goes in.
  void dosyaEkleYedek() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    auto* secici = g.pencere->pencere()->findChild<QObject*>(QStringLiteral("dosyaEkleSecici"));
    QVERIFY(secici);
    g.pencere->tikla(g.bul("dosyaEkleDugmesi"));
    QTRY_VERIFY_WITH_TIMEOUT(secici->property("visible").toBool(), 10000);
    g.pencere->resim(QStringLiteral("dosya-ekle-yedek"));
    QMetaObject::invokeMethod(secici, "reject");
    QTRY_VERIFY(!secici->property("visible").toBool());
    QCOMPARE(g.durum()->girdi()->metin(), QString());
    QCOMPARE(not_(g), QString());

    QTemporaryDir klasor;
    QFile dosya(klasor.filePath(QStringLiteral("ek.txt")));
    QVERIFY(dosya.open(QIODevice::WriteOnly));
    dosya.close();
    secici->setProperty("currentFolder", QUrl::fromLocalFile(klasor.path()));
    secici->setProperty("selectedFile", QUrl::fromLocalFile(dosya.fileName()));
    g.pencere->tikla(g.bul("dosyaEkleDugmesi"));
    QTRY_VERIFY(secici->property("visible").toBool());
    QMetaObject::invokeMethod(secici, "accept");
    QTRY_COMPARE(g.durum()->girdi()->metin(),
                 DosyaYollari::yolYaz(QFile::encodeName(dosya.fileName()), {}) + u' ');
  }

  // Up in the empty box while idle brings the last request back for editing; otherwise Up is
  // the box's own.
  void yukariOk_data() {
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<bool>("calisiyor");
    QTest::addColumn<QString>("sonra");
    QTest::newRow("boş, boşta") << "" << false << "İkinci istek";
    QTest::newRow("dolu kutu") << "yeni" << false << "yeni";
    QTest::newRow("cevap sürerken") << "" << true << "";
  }
  void yukariOk() {
    QFETCH(QString, kutu);
    QFETCH(bool, calisiyor);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.cevapla(QStringLiteral("Birinci istek"), QStringLiteral("Bir"));
    g.cevapla(QStringLiteral("İkinci istek"), QStringLiteral("İki"));
    if (calisiyor) {
      g.durum()->girdi()->kutuDegistir(QStringLiteral("Üçüncü"));
      g.durum()->_gonder();
    }
    QTRY_VERIFY(g.bul("girisKutusu")->hasActiveFocus());
    tuslariYaz(g.w(), kutu);
    QTest::keyClick(g.w(), Qt::Key_Up);
    QTEST(g.durum()->girdi()->metin(), "sonra");
    QFETCH(QString, sonra);
    if (kutu.isEmpty())  // the caret at the end, ready for editing
      QCOMPARE(g.bul("girisKutusu")->property("cursorPosition").toInt(), sonra.size());
  }

  // Ctrl+plus, Ctrl+minus and Ctrl+0 scale the conversation's text in steps of a tenth
  // between 80% and 200%, the text being typed with it, and the size is kept for the next
  // start.
  void yaziBoyutu_data() {
    QTest::addColumn<QStringList>("tuslar");
    QTest::addColumn<int>("yuzde");
    QTest::addColumn<QSize>("boyut");
    const QSize dar(480, 760), genis(1280, 800);
    QTest::newRow("bir büyüt") << QStringList{"Ctrl++"} << 110 << dar;
    QTest::newRow("eşittir ile") << QStringList{"Ctrl+="} << 110 << dar;
    QTest::newRow("iki küçült") << QStringList{"Ctrl+-", "Ctrl+-"} << 80 << dar;
    QTest::newRow("alt sınır") << QStringList(5, "Ctrl+-") << 80 << dar;
    QTest::newRow("üst sınır") << QStringList(15, "Ctrl++") << 200 << dar;
    QTest::newRow("üst sınır, geniş") << QStringList(15, "Ctrl++") << 200 << genis;
    QTest::newRow("sıfırla") << QStringList{"Ctrl++", "Ctrl++", "Ctrl+0"} << 100 << dar;
  }
  void yaziBoyutu() {
    QFETCH(QStringList, tuslar);
    QFETCH(int, yuzde);
    QFETCH(QSize, boyut);
    auto g = _gorunum(false, boyut);
    QVERIFY(g.pencere->acildi());
    g.cevapla(QStringLiteral("Boyut"), QStringLiteral("Yazının boyu"));
    QQuickItem* metin = nullptr;
    QTRY_VERIFY((metin = metinOgesi(g, QStringLiteral("Yazının boyu"))));
    const int temadan = metin->property("font").value<QFont>().pixelSize();
    QCOMPARE(temadan, 15);
    for (const QString& t : tuslar) QTest::keySequence(g.w(), QKeySequence(t));
    QCOMPARE(g.ayarlar->yaziOlcegi(), yuzde);
    QTRY_COMPARE(
        metinOgesi(g, QStringLiteral("Yazının boyu"))->property("font").value<QFont>().pixelSize(),
        qRound(temadan * yuzde / 100.0));
    QCOMPARE(g.bul("girisKutusu")->property("font").value<QFont>().pixelSize(),
             qRound(temadan * yuzde / 100.0));
    QVERIFY(QmlPencere::metinCizili(
        g.pencere->resim(QStringLiteral("yazi-boyutu-%1-%2").arg(yuzde).arg(boyut.width())),
        metinOgesi(g, QStringLiteral("Yazının boyu"))));
  }
};

QTEST_MAIN(SohbetKullanimiTesti)
#include "tst_sohbet_kullanimi.moc"
