// The archive at size: 10,000 kept conversations with 200,000 messages. Targets:
//  - a search returns its first page (rows with highlighted excerpts) in at most 50 ms;
//  - the program's start-up to the chat screen's first frame takes at most 1.1 times the
//    start-up with an empty archive (fresh processes, median of 9, the same current
//    conversation in both);
//  - a conversation of 5,000 messages opened from the archive draws its first frame within
//    300 ms (read, model and view);
//  - scrolling that conversation from its end to its start with the mouse wheel keeps every
//    frame's GUI-thread work under 16 ms;
//  - the memory (VmRSS) of a process that has opened it, and scrolled through it, is at most
//    1.5 times that of one that has opened an empty conversation the same way.
//
// Run (needs a display; the test environment provides one):
//   ninja -C build bench_arsiv
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_arsiv [conversations]
// Only the scrolling and memory measures, on an archive of just that conversation:
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_arsiv --kaydirma
// Exits 1 when a target is missed.

#include "acilis_olcumu.h"
#include "turkce_cumle.h"

#include <sohbet/arama_sorgusu.h>
#include <sohbet/gecmis.h>
#include <sohbet/gecmis_veritabani.h>
#include <sohbet/konusmalar_ekrani.h>

#include <pthread.h>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// `konusma` conversations of `mesaj` messages each, one transaction, as the app stores them;
// `uzun` more messages in conversation "uzun".
void doldur(const QString& yol, int konusma, int mesaj, int uzun) {
  GecmisVeritabani vt(yol, QStringLiteral("doldur"));
  if (!vt.ac()) qFatal("%s", qPrintable(vt.hata().text()));
  QSqlDatabase& db = vt.db();
  QRandomGenerator r(7);
  db.transaction();
  QSqlQuery s(db);
  s.prepare(
      QStringLiteral("INSERT INTO mesajlar (oturum, rol, metin, akiyor, durduruldu, kesildi, zaman)"
                     " VALUES (?, ?, ?, 0, 0, 0, ?)"));
  qint64 zaman = 1'600'000'000'000;
  auto ekle = [&](const QString& oturum, int i) {
    const bool soru = i % 2 == 0;
    const QString metin = soru ? cumle(r, 6) : cumle(r, 40) + QStringLiteral("\n\n") + cumle(r, 30);
    s.addBindValue(oturum);
    s.addBindValue(soru ? QStringLiteral("kullanici") : QStringLiteral("asistan"));
    s.addBindValue(metin);
    s.addBindValue(zaman += 1000);
    if (!s.exec()) qFatal("%s", qPrintable(s.lastError().text()));
    if (!vt.aramayaYaz(s.lastInsertId().toLongLong(), metin, true))
      qFatal("%s", qPrintable(vt.hata().text()));
  };
  for (int k = 0; k < konusma; ++k)
    for (int i = 0; i < mesaj; ++i) ekle(QStringLiteral("k%1").arg(k), i);
  for (int i = 0; i < uzun; ++i) ekle(QStringLiteral("uzun"), i);
  db.commit();
}

// The current conversation: ten messages, the same in both files.
void simdiki(const QString& yol, const QString& oturum) {
  Gecmis g(yol, oturum);
  for (int i = 0; i < 10; ++i)
    g.yaz(std::make_shared<Mesaj>(i % 2 ? Mesaj::Gonderen::Asistan : Mesaj::Gonderen::Kullanici,
                                  QStringLiteral("Bugünkü rapor %1").arg(i)));
}

qint64 rssKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (QByteArray satir; !(satir = f.readLine()).isEmpty();)
    if (satir.startsWith("VmRSS:")) return satir.mid(6).trimmed().split(' ').first().toLongLong();
  return -1;
}

// Processor time of the GUI thread, read from any thread: with the threaded render loop
// frameSwapped arrives on the render thread.
clockid_t guiSaati;
double isSuresiMs() {
  timespec t{};
  clock_gettime(guiSaati, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One process (called with "--kaydirma-tek HISTORY SESSION COUNT"): the read-only page of SESSION,
// of COUNT messages, as the Konuşmalar page opens it; prints VmRSS once it is all in and drawn,
// then scrolls it from its end to its start, one wheel notch (120) at a time at a fast hand's pace,
// and prints VmRSS again with the GUI-thread work of every frame drawn meanwhile.
[[noreturn]] void kaydirmaTek(const QString& gecmisYolu, const QString& oturum, int sayi) {
  pthread_getcpuclockid(pthread_self(), &guiSaati);
  KonusmalarEkraniDurumu d(Zaman::sistem());
  d.gecmisYoluKur(gecmisYolu);
  d.componentComplete();
  d.ac(oturum);
  QmlPencere pencere(QStringLiteral("KonusmaKaydi { anchors.fill: parent; durum: girdi }"),
                     d.kayit());
  if (!pencere.acildi()) std::_Exit(2);
  QElapsedTimer t;
  t.start();
  const auto listeler = pencere.hepsi(QStringLiteral("kayitListesi"));
  if (listeler.isEmpty()) std::_Exit(2);
  QQuickItem* liste = listeler.first();
  // Every batch in, then the end shown.
  while (t.elapsed() < 30'000 && d.kayit()->acik()->sayi() < sayi)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (d.kayit()->acik()->sayi() != sayi) std::_Exit(2);
  ilkKareyiBekle(pencere);
  const qint64 acilis = rssKb();
  QMetaObject::invokeMethod(liste, "positionViewAtEnd");
  for (int i = 0; i < 3; ++i) ilkKareyiBekle(pencere);

  QList<double> isler;
  double sonIs = isSuresiMs();
  auto kare = QObject::connect(
      pencere.pencere(), &QQuickWindow::frameSwapped, pencere.pencere(),
      [&] {
        const double is = isSuresiMs();
        isler << is - sonIs;
        sonIs = is;
      },
      Qt::DirectConnection);
  const QPointF yer = liste->mapToScene(QPointF(liste->width() / 2, liste->height() / 2));
  int centik = 0;
  QElapsedTimer saat;
  saat.start();
  auto basta = [&] {
    return liste->property("atYBeginning").toBool() && !liste->property("moving").toBool();
  };
  while (!basta() && saat.elapsed() < 720'000) {
    QWheelEvent olay(yer, pencere.pencere()->mapToGlobal(yer.toPoint()), QPoint(), QPoint(0, 120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    olay.setTimestamp(ulong(saat.elapsed()) + 1);  // as the system stamps them
    QCoreApplication::sendEvent(pencere.pencere(), &olay);
    ++centik;
    // About 60 notches a second, a wheel spun fast; the loop sleeps in between.
    QEventLoop bekle;
    QTimer::singleShot(16, &bekle, &QEventLoop::quit);
    bekle.exec();
    if (centik % 2000 == 0)
      std::fprintf(stderr, "%d çentik, %lld s, contentY %.0f\n", centik, saat.elapsed() / 1000,
                   liste->property("contentY").toDouble() - liste->property("originY").toDouble());
  }
  QObject::disconnect(kare);
  std::sort(isler.begin(), isler.end());
  const auto asan = std::count_if(isler.begin(), isler.end(), [](double m) { return m > 16; });
  std::printf("rss %lld %lld kare %lld en %.1f p99 %.1f asan %lld centik %d sure %lld basta %d\n",
              acilis, rssKb(), qint64(isler.size()), isler.isEmpty() ? 0.0 : isler.last(),
              isler.isEmpty() ? 0.0 : isler[qsizetype(std::ceil(isler.size() * 0.99)) - 1],
              qint64(asan), centik, saat.elapsed(), int(basta()));
  std::fflush(stdout);
  std::_Exit(0);
}

// The scrolling and memory measures in fresh processes, the empty conversation first.
int kaydirmaOlc() {
  QTemporaryDir dizin;
  const QString yol = dizin.filePath(QStringLiteral("gecmis.sqlite"));
  doldur(yol, 0, 0, 5000);
  QTextStream cikti(stdout);
  bool tamam = true;
  QList<QList<QByteArray>> sonuclar;
  for (const auto& [oturum, sayi] :
       {std::pair{QStringLiteral("bos"), 0}, {QStringLiteral("uzun"), 5000}}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--kaydirma-tek"), yol, oturum, QString::number(sayi)});
    p.waitForFinished(-1);
    const QList<QByteArray> s = p.readAllStandardOutput().trimmed().split(' ');
    if (s.size() < 17 || s[0] != "rss") {
      std::fprintf(stderr, "ölçüm süreci başarısız (%s)\n", qPrintable(oturum));
      return 1;
    }
    sonuclar << s;
  }
  const auto& b = sonuclar[0];
  const auto& u = sonuclar[1];
  const double bos = b[1].toDouble(), acik = u[1].toDouble(), sonra = u[2].toDouble();
  const double en = u[6].toDouble();
  tamam = tamam && en < 16 && u[16] == "1" && acik <= 1.5 * bos && sonra <= 1.5 * bos;
  cikti << QStringLiteral(
               "5000 mesajı sondan başa tekerle kaydırma: %1 çentik, %2 s, %3 kare; karenin "
               "GUI iş parçacığı işi en çok %4 ms, 99. yüzdelik %5 ms, 16 ms'yi aşan %6 kare "
               "(hedef < 16)%7\n")
               .arg(QString::fromLatin1(u[12]))
               .arg(u[14].toDouble() / 1000, 0, 'f', 1)
               .arg(QString::fromLatin1(u[4]))
               .arg(QString::fromLatin1(u[6]))
               .arg(QString::fromLatin1(u[8]))
               .arg(QString::fromLatin1(u[10]))
               .arg(u[16] == "1" ? QString() : QStringLiteral("; BAŞA VARAMADI"));
  cikti << QStringLiteral(
               "bellek (VmRSS): boş konuşma %1 MB; 5000 mesajlık açılınca %2 MB (%3×), "
               "kaydırınca %4 MB (%5×) (hedef ≤ 1.5×)\n")
               .arg(bos / 1024, 0, 'f', 1)
               .arg(acik / 1024, 0, 'f', 1)
               .arg(acik / bos, 0, 'f', 2)
               .arg(sonra / 1024, 0, 'f', 1)
               .arg(sonra / bos, 0, 'f', 2);
  return tamam ? 0 : 1;
}

// Large answers and a long list ("--buyuk"): 60 answers of about 0.9 MB searched, and the last
// page of 100,000 conversations. Each beside the way it was done before (the whole text to the
// window and marked there; a page found by skipping rows), measured in the same process.
int buyukOlc() {
  QTemporaryDir dizin;
  QTextStream cikti(stdout);
  QRandomGenerator r(11);
  const QString yol = dizin.filePath(QStringLiteral("buyuk.sqlite"));
  {
    GecmisVeritabani vt(yol, QStringLiteral("buyuk"));
    if (!vt.ac()) qFatal("%s", qPrintable(vt.hata().text()));
    vt.db().transaction();
    QSqlQuery s(vt.db());
    s.prepare(QStringLiteral("INSERT INTO mesajlar (oturum, rol, metin, akiyor, durduruldu, "
                             "kesildi, zaman) VALUES (?, ?, ?, 0, 0, 0, ?)"));
    qint64 zaman = 1'600'000'000'000;
    auto ekle = [&](const QString& oturum, const QString& rol, const QString& metin, bool ara) {
      s.addBindValue(oturum);
      s.addBindValue(rol);
      s.addBindValue(metin);
      s.addBindValue(zaman += 1000);
      if (!s.exec()) qFatal("%s", qPrintable(s.lastError().text()));
      if (ara && !vt.aramayaYaz(s.lastInsertId().toLongLong(), metin, true))
        qFatal("%s", qPrintable(vt.hata().text()));
    };
    for (int k = 0; k < 60; ++k) {
      QString cevap;
      while (cevap.size() < 900'000) cevap += cumle(r, 40) + QStringLiteral("\n\n");
      ekle(QStringLiteral("b%1").arg(k), QStringLiteral("kullanici"), cumle(r, 6), true);
      ekle(QStringLiteral("b%1").arg(k), QStringLiteral("asistan"), cevap, true);
    }
    for (int k = 0; k < 100'000; ++k)
      ekle(QStringLiteral("l%1").arg(k), QStringLiteral("kullanici"), QStringLiteral("soru %1").arg(k),
           false);
    vt.db().commit();
  }

  KonusmalarEkraniDurumu d(Zaman::sistem());
  d.setProperty("vurguRengi", QStringLiteral("#ffeeaa"));
  d.gecmisYoluKur(yol);
  d.componentComplete();
  QElapsedTimer t;
  QList<qint64> simdi, once;
  for (int i = 0; i < 5; ++i) {
    d.aranamKur(QString());
    t.start();
    d.aranamKur(QStringLiteral("rapor"));
    simdi << t.nsecsElapsed() / 1000;
  }
  {
    // Before: whole texts carried to the window and marked there.
    GecmisVeritabani vt(yol, QStringLiteral("once"));
    vt.ac();
    for (int i = 0; i < 5; ++i) {
      t.start();
      QSqlQuery s(vt.db());
      s.prepare(QStringLiteral(
          "SELECT a.rowid, m.metin FROM arama a CROSS JOIN mesajlar m ON m.kimlik = a.rowid"
          " WHERE arama MATCH ? AND m.rol != 'sistem' ORDER BY a.rowid DESC LIMIT 50"));
      s.addBindValue(AramaSorgusu::fts5(QStringLiteral("rapor")));
      s.exec();
      while (s.next())
        AramaSorgusu::vurgula(s.value(1).toString(), {QStringLiteral("rapor")},
                              QStringLiteral("#ffeeaa"));
      once << t.nsecsElapsed() / 1000;
    }
  }
  cikti << QStringLiteral("60 büyük cevapta arama: %1 satır, %2 ms (önceki yol %3 ms; ortanca, 5 "
                          "kez; hedef ≤ 50)\n")
               .arg(d.satirlar()->rowCount())
               .arg(ortanca(simdi) / 1000.0, 0, 'f', 1)
               .arg(ortanca(once) / 1000.0, 0, 'f', 1);

  d.aranamKur(QString());
  QList<qint64> sayfalar;
  while (d.dahaVar()) {
    t.start();
    d.devami();
    sayfalar << t.nsecsElapsed() / 1000;
  }
  qint64 atlayarak = 0;
  {
    GecmisVeritabani vt(yol, QStringLiteral("once"));
    vt.ac();
    t.start();
    QSqlQuery s(vt.db());
    s.exec(QStringLiteral("SELECT oturum, baslik, son, sayi FROM konusmalar WHERE baslik != ''"
                          " AND oturum != '' ORDER BY sabit DESC, son DESC, rowid DESC LIMIT 51 OFFSET ") +
           QString::number(d.satirlar()->rowCount() - 50));
    while (s.next()) {
    }
    atlayarak = t.nsecsElapsed() / 1000;
  }
  cikti << QStringLiteral("liste: %1 satır, %2 sayfa; son sayfa %3 ms, en yavaş %4 ms (önceki yol, "
                          "satır atlayarak: son sayfa %5 ms)\n")
               .arg(d.satirlar()->rowCount())
               .arg(sayfalar.size() + 1)
               .arg(sayfalar.isEmpty() ? 0 : sayfalar.last() / 1000.0, 0, 'f', 1)
               .arg(sayfalar.isEmpty() ? 0 : *std::max_element(sayfalar.begin(), sayfalar.end()) / 1000.0,
                    0, 'f', 1)
               .arg(atlayarak / 1000.0, 0, 'f', 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  if (argc == 4 && QByteArray(argv[1]) == "--tek")
    tekAcilis(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  if (argc == 5 && QByteArray(argv[1]) == "--kaydirma-tek")
    kaydirmaTek(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                QByteArray(argv[4]).toInt());
  if (argc == 2 && QByteArray(argv[1]) == "--kaydirma") return kaydirmaOlc();
  if (argc == 2 && QByteArray(argv[1]) == "--buyuk") return buyukOlc();
  const int konusma = argc > 1 ? QByteArray(argv[1]).toInt() : 10'000;
  QTemporaryDir dizin;
  QTextStream cikti(stdout);
  bool tamam = true;

  auto bos = ayarlarAc(dizin, QStringLiteral("bos"));
  auto dolu = ayarlarAc(dizin, QStringLiteral("dolu"));
  const QString bosYol = dizin.filePath(QStringLiteral("bos/gecmis.sqlite"));
  const QString doluYol = dizin.filePath(QStringLiteral("dolu/gecmis.sqlite"));
  QDir().mkpath(QFileInfo(bosYol).absolutePath());
  QDir().mkpath(QFileInfo(doluYol).absolutePath());
  QElapsedTimer sure;
  sure.start();
  doldur(doluYol, konusma, 20, 5000);
  cikti << QStringLiteral(
               "arşiv: %1 konuşma, %2 mesaj (+5000 mesajlık bir konuşma) %3 s, "
               "dosya %4 MB\n")
               .arg(konusma)
               .arg(konusma * 20)
               .arg(sure.elapsed() / 1000.0, 0, 'f', 1)
               .arg(QFileInfo(doluYol).size() / 1e6, 0, 'f', 0);
  cikti.flush();
  simdiki(bosYol, bos->oturumId());
  simdiki(doluYol, dolu->oturumId());

  // Searches, first page with excerpts, as the page asks for them.
  {
    KonusmalarEkraniDurumu d(Zaman::sistem());
    d.setProperty("vurguRengi", QStringLiteral("#ffeeaa"));
    d.gecmisYoluKur(doluYol);
    d.haricKur(dolu->oturumId());
    d.componentComplete();
    QElapsedTimer t;
    t.start();
    d.yenile();
    cikti << QStringLiteral("liste (ilk sayfa): %1 ms\n").arg(t.nsecsElapsed() / 1e6, 0, 'f', 1);
    for (const QString& aranan :
         {QStringLiteral("rapor"), QStringLiteral("İŞ"), QStringLiteral("ı"),
          QStringLiteral("fatura toplantı"), QStringLiteral("4821"),
          QStringLiteral("müşteri sözleşme özet"), QStringLiteral("yokboyle")}) {
      QList<qint64> sureler;
      int satir = 0;
      for (int i = 0; i < 5; ++i) {
        d.aranamKur(QString());
        t.restart();
        d.aranamKur(aranan);
        sureler << t.nsecsElapsed() / 1000;
        satir = d.satirlar()->rowCount();
      }
      const double ms = ortanca(sureler) / 1000.0;
      tamam = tamam && ms <= 50;
      cikti << QStringLiteral("arama \"%1\": %2 satır, %3 ms (ortanca, 5 kez; hedef ≤ 50)\n")
                   .arg(aranan)
                   .arg(satir)
                   .arg(ms, 0, 'f', 1);
      cikti.flush();
    }

    // A conversation of 5,000 messages, from the request to the first frame of its page, in a
    // running window whose engine has built the page once before (as the app's has).
    QmlPencere pencere(
        QStringLiteral("Loader { objectName: \"yukleyici\"; anchors.fill: parent; "
                       "active: false; sourceComponent: KonusmaKaydi { durum: girdi.kayit } }"),
        &d);
    auto* yukleyici = pencere.bul<QQuickItem>(QStringLiteral("yukleyici"));
    auto goster = [&] {
      d.ac(QStringLiteral("uzun"));
      yukleyici->setProperty("active", true);
      ilkKareyiBekle(pencere);
    };
    goster();
    yukleyici->setProperty("active", false);
    QList<qint64> sureler, okumalar;
    for (int i = 0; i < 5; ++i) {
      t.restart();
      d.ac(QStringLiteral("uzun"));
      okumalar << t.elapsed();
      yukleyici->setProperty("active", true);
      ilkKareyiBekle(pencere);
      sureler << t.elapsed();
      yukleyici->setProperty("active", false);
      QCoreApplication::processEvents();
    }
    const qint64 ms = ortanca(sureler);
    tamam = tamam && ms <= 300;
    cikti << QStringLiteral(
                 "5000 mesajlık konuşmayı açma: %1 ms ilk kareye, %2 ms'si okuma ve "
                 "model (ortanca, 5 kez; hedef ≤ 300)\n")
                 .arg(ms)
                 .arg(ortanca(okumalar));
    cikti.flush();
  }

  // The whole start in fresh processes, alternating so that load on the machine hits both.
  const QString bosAyar = dizin.filePath(QStringLiteral("bos.ini"));
  const QString doluAyar = dizin.filePath(QStringLiteral("dolu.ini"));
  bos.reset();
  dolu.reset();
  surecAcilisi(bosAyar, bosYol, 10);  // warm-up
  surecAcilisi(doluAyar, doluYol, 10);
  QList<qint64> bosSurec, doluSurec;
  for (int i = 0; i < 9; ++i) {
    bosSurec << surecAcilisi(bosAyar, bosYol, 10);
    doluSurec << surecAcilisi(doluAyar, doluYol, 10);
  }
  const qint64 sb = ortanca(bosSurec), sd = ortanca(doluSurec);
  const double oran = double(sd) / std::max<qint64>(sb, 1);
  tamam = tamam && oran <= 1.1;
  cikti << QStringLiteral(
               "program açılışı: boş arşiv %1 ms, dolu arşiv %2 ms (ortanca, 9 "
               "açılış); oran %3 (hedef ≤ 1.1)\n")
               .arg(sb)
               .arg(sd)
               .arg(oran, 0, 'f', 2);
  return tamam ? 0 : 1;
}
