// Dictation on the chat screen as a user meets it: the real window under Xvfb, the microphone
// button, the voice and correction strips, the keyboard, and once the whole road through the
// real recorder, the virtual microphone and the real transcription engine.
#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_dikte.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <ses/model_deposu.h>
#include <ses/whisper_yerel.h>
#include <sohbet_ekrani.h>

#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class DikteSohbetTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  int _sira = 0;

  struct Gorunum {
    std::unique_ptr<Ayarlar> ayarlar;
    std::unique_ptr<QmlPencere> pencere;
    BetikliSunucu* sunucu = nullptr;
    BetikliDikte* dikte = nullptr;
    SohbetEkraniDurumu* durum() const {
      return pencere->bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
    }
    QQuickItem* oge(const char* ad) const { return pencere->bul(QString::fromLatin1(ad)); }
    QString metin(const char* ad) const { return oge(ad)->property("text").toString(); }
    QStringList sistemMesajlari() const {
      QStringList l;
      for (const auto& m : durum()->konusma()->mesajlar()->hepsi())
        if (m->rol == Mesaj::Gonderen::Sistem) l << m->metin;
      return l;
    }
  };

  // A property of an attached object (Accessible, ToolTip) of `oge`.
  static QString ekli(QObject* oge, const char* sinif, const char* ozellik) {
    for (QObject* c : oge->children())
      if (qstrcmp(c->metaObject()->className(), sinif) == 0) return c->property(ozellik).toString();
    return QStringLiteral("<%1 yok>").arg(QLatin1String(sinif));
  }

  std::unique_ptr<Ayarlar> _ayarlar() {
    return bitir(
        Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                       std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                   QSettings::IniFormat)));
  }

  // The chat screen as the app builds it, on a scripted link with no server address; with a
  // scripted recorder unless `gercekDikte`.
  std::unique_ptr<Gorunum> _gorunum(bool gercekDikte) {
    auto g = std::make_unique<Gorunum>();
    g->ayarlar = _ayarlar();
    SohbetBaglami baglam;
    baglam.sunucuUretici = [g = g.get()] { return g->sunucu = new BetikliSunucu; };
    if (!gercekDikte)
      baglam.dikteUretici = [g = g.get()](bool w, SesModeli m) {
        return g->dikte = new BetikliDikte(w, m);
      };
    g->pencere = std::make_unique<QmlPencere>(
        QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"), g->ayarlar.get(),
        QSize(480, 760), [&baglam](QQmlEngine& m) { SohbetBaglami::motoraKur(m, baglam); });
    return g;
  }

 private slots:
  void initTestCase() {
    // The per-user data folder, where the app looks for its speech models, is the test's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(_dizin.filePath(QStringLiteral("veri"))));
    qputenv("TMPDIR", QFile::encodeName(_dizin.path()));
  }

  // The microphone button and the voice strip through one recording, by mouse and keyboard.
  void mikrofonVeSesSeridi() {
    auto g = _gorunum(false);
    QVERIFY(g->pencere->acildi());
    QVERIFY(g->dikte);
    auto* dugme = g->oge("mikrofonDugmesi");
    auto* seritYeri = g->oge("sesSeridiYeri");
    QVERIFY(dugme && dugme->isVisible());
    QCOMPARE(dugme->width(), 46.0);
    QCOMPARE(dugme->height(), 46.0);
    QCOMPARE(dugme->property("text").toString(), QStringLiteral("Konuşarak yaz"));
    QCOMPARE(ekli(dugme, "QQuickAccessibleAttached", "name"), QStringLiteral("Konuşarak yaz"));
    QCOMPARE(ekli(dugme, "QQuickToolTipAttached", "text"),
             QStringLiteral("Konuşarak yaz (Ctrl+M)"));
    QCOMPARE(seritYeri->height(), 0.0);  // idle: no space at all

    // The input box keeps the focus when the button is pressed.
    auto* kutu = g->oge("girisKutusu");
    kutu->forceActiveFocus();
    g->pencere->tikla(dugme);
    QTRY_COMPARE(g->durum()->dikte()->asamaAdi(), QStringLiteral("dinliyor"));
    QVERIFY(kutu->hasActiveFocus());
    QVERIFY(seritYeri->height() > 0);
    QCOMPARE(g->metin("sesSeridiMetni"),
             QStringLiteral("Dinliyorum — bitince mikrofona tekrar basın"));
    QVERIFY(g->oge("vazgecDugmesi")->isVisible());
    QCOMPARE(ekli(dugme, "QQuickAccessibleAttached", "name"), QStringLiteral("Kaydı bitir"));
    QTRY_COMPARE(g->oge("mikrofonZemini")->property("color").value<QColor>(), QColor("#D32F2F"));

    // A level of 0.5 draws a dot 10 px across.
    g->dikte->seviyeVer(0.5);
    QTRY_COMPARE(g->oge("seviyeNoktasi")->width(), 10.0);

    // "Vazgeç" ends the recording without a transcript.
    g->pencere->tikla(g->oge("vazgecDugmesi"));
    QTRY_COMPARE(g->durum()->dikte()->asamaAdi(), QStringLiteral("bos"));
    QCOMPARE(g->dikte->iptalSayisi, 1);
    QTRY_COMPARE(seritYeri->height(), 0.0);

    // Ctrl+M starts, Esc cancels, Ctrl+M starts and finishes (shortcuts of the active window).
    g->pencere->pencere()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(g->pencere->pencere()));
    g->dikte->metin = QStringLiteral("Excel dosyasını aç");
    QTest::keyClick(g->pencere->pencere(), Qt::Key_M, Qt::ControlModifier);
    QTRY_COMPARE(g->durum()->dikte()->asamaAdi(), QStringLiteral("dinliyor"));
    QTest::keyClick(g->pencere->pencere(), Qt::Key_Escape);
    QTRY_COMPARE(g->durum()->dikte()->asamaAdi(), QStringLiteral("bos"));
    QCOMPARE(g->dikte->iptalSayisi, 2);
    QTest::keyClick(g->pencere->pencere(), Qt::Key_M, Qt::ControlModifier);
    QTRY_COMPARE(g->durum()->dikte()->asamaAdi(), QStringLiteral("dinliyor"));
    g->dikte->bekletBitir = true;
    QTest::keyClick(g->pencere->pencere(), Qt::Key_M, Qt::ControlModifier);
    QTRY_COMPARE(g->durum()->dikte()->asamaAdi(), QStringLiteral("cevriliyor"));
    QCOMPARE(g->metin("sesSeridiMetni"), QStringLiteral("Yazıya çevriliyor…"));
    QVERIFY(!g->oge("vazgecDugmesi")->isVisible());
    QVERIFY(!dugme->isEnabled());
    g->dikte->serbestBirak();
    QTRY_COMPARE(kutu->property("text").toString(), QStringLiteral("Excel dosyasını aç"));
    QTRY_VERIFY(dugme->isEnabled());
    QCOMPARE(g->dikte->bitirmeSayisi, 1);
    QVERIFY(g->sistemMesajlari().isEmpty());
  }

  // The correction strip's rows, in the order a user meets them.
  void duzeltmeSeridi() {
    auto g = _gorunum(false);
    QVERIFY(g->pencere->acildi());
    auto* serit = g->oge("duzeltmeSeridi");
    QVERIFY(!serit->isVisible());
    QCOMPARE(g->oge("duzeltmeSeridiYeri")->height(), 0.0);

    g->durum()->duzeltme()->sestenMetinGeldi(QStringLiteral("bu gün gel"));
    QTRY_VERIFY(serit->isVisible());
    QCOMPARE(g->metin("duzeltmeSeridiMetni"),
             QStringLiteral("Bağlantı yok. Metin, bağlantı gelince yapay zekâya düzelttirilecek; "
                            "Gönder o zaman açılır. Bir kelimeyi elle değiştirirseniz düzeltme "
                            "iptal olur."));
    QCOMPARE(serit->property("color").value<QColor>(), QColor("#FFF4E5"));
    QCOMPARE(g->oge("duzeltmeSeridiMetni")->property("color").value<QColor>(), QColor("#7A4B00"));
    QVERIFY(!g->oge("gonderDugmesi")->isEnabled());

    // Welcomed: the request is in flight (the scripted link never answers).
    g->sunucu->karsila();
    QTRY_COMPARE(g->metin("duzeltmeSeridiMetni"),
                 QStringLiteral("Yazım düzeltiliyor… Düzeltilmiş metin gelince Gönder açılır."));
    QCOMPARE(serit->property("color").value<QColor>(), QColor("#E7ECF7"));
    QCOMPARE(g->oge("duzeltmeSeridiMetni")->property("color").value<QColor>(), QColor("#1F3864"));
    QVERIFY(!g->oge("gonderDugmesi")->isEnabled());

    // A word changed by hand: the note, and the send button opens.
    auto* kutu = g->oge("girisKutusu");
    kutu->forceActiveFocus();
    QTest::keyClick(g->pencere->pencere(), Qt::Key_A);
    QTRY_COMPARE(g->metin("duzeltmeSeridiMetni"),
                 QStringLiteral("Metni elle düzelttiniz; yapay zekâ düzeltmesi iptal edildi."));
    QTRY_VERIFY(g->oge("gonderDugmesi")->isEnabled());
  }

  // The whole road: the button, Turkish speech into the virtual microphone, the button again,
  // and the outcome of the real engine in the conversation, never a hang.
  void gercekSesYolu() {
    const QString mikrofon = qEnvironmentVariable("NIRVEL_SANAL_MIKROFON");
    if (mikrofon.isEmpty()) QSKIP("sanal mikrofon yok: scripts/test-ortami.sh içinde çalıştırın");
    QProcess konus;
    konus.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("espeak-ng -v tr -s 220 --stdout 'egzel dosyasını aç' | "
                                "sox -t wav - -t raw -r 16000 -c 1 -b 16 -e signed-integer -")});
    konus.waitForFinished(20000);
    QByteArray konusma = konus.readAllStandardOutput();
    if (konusma.size() < 9600) QSKIP("espeak-ng ve sox ile konuşma üretilemedi");
    konusma.append(QByteArray((3200 - konusma.size() % 3200) % 3200, '\0'));

    // A model file of the size of "small" (the default choice) in the app's model folder; with
    // the real library and whisper.cpp's header-only test model, that model.
    ModelDeposu depo;
    QVERIFY(QDir().mkpath(depo.whisperKlasoru()));
    QFile model(depo._whisperDosyasi(SesModeli::small));
    QVERIFY(model.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bool testModeli = false;
#if defined(GERCEK_WHISPER)
    QFile deneme(QStringLiteral(DENEME_MODELI));
    if (deneme.open(QIODevice::ReadOnly)) {
      model.write(deneme.readAll());
      testModeli = true;
    }
#endif
    QVERIFY(model.resize(whisperBoyutu(SesModeli::small)));
    model.close();

    auto g = _gorunum(true);
    QVERIFY(g->pencere->acildi());
    if (WhisperYerel::ornek().kutuphaneSorunu()) {
      // No speech library on this computer: said at the first press, nothing recorded.
      g->pencere->tikla(g->oge("mikrofonDugmesi"));
      QTRY_COMPARE(g->sistemMesajlari(), QStringList{kKonusmaKutuphanesiYok});
      QCOMPARE(g->durum()->dikte()->asamaAdi(), QStringLiteral("bos"));
      QCOMPARE(g->durum()->girdi()->metin(), QString());
      return;
    }
    QSignalSpy seviye(g->durum()->dikte(), &SohbetDiktesi::seviyeDegisti);
    g->pencere->tikla(g->oge("mikrofonDugmesi"));
    QTRY_COMPARE_WITH_TIMEOUT(g->durum()->dikte()->asamaAdi(), QStringLiteral("dinliyor"), 10000);

    QFile fifo(mikrofon);
    QVERIFY(fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    for (qsizetype i = 0; i < konusma.size(); i += 3200) {
      const qsizetype onceki = seviye.size();
      QCOMPARE(fifo.write(konusma.mid(i, 3200)), 3200);
      QVERIFY(QTest::qWaitFor([&] { return seviye.size() > onceki; }, 3000));
    }
    fifo.close();

    g->pencere->tikla(g->oge("mikrofonDugmesi"));
    QTRY_COMPARE_WITH_TIMEOUT(g->durum()->dikte()->asamaAdi(), QStringLiteral("bos"), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !g->sistemMesajlari().isEmpty() || !g->durum()->girdi()->metin().isEmpty(), 5000);
    if (testModeli) {
      // Whatever the test model makes of it arrives through the chat: text or the retry note.
      QVERIFY2(
          !g->durum()->girdi()->metin().isEmpty() ||
              g->sistemMesajlari() == QStringList{QStringLiteral("Anlaşılmadı, tekrar deneyin.")},
          qPrintable(g->sistemMesajlari().join('|')));
    } else {
      // No usable model here: the transcription's own sentence, the box untouched.
      QCOMPARE(g->sistemMesajlari(), QStringList{kSesCevrilemedi});
      QCOMPARE(g->durum()->girdi()->metin(), QString());
    }
  }
};

QTEST_MAIN(DikteSohbetTesti)
#include "tst_dikte_sohbet.moc"
