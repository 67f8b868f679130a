// Find in the conversation (Ctrl+F) in a conversation of 5,000 messages, in the real chat
// window. Targets:
//  - first result: from a query set to the frame that shows its counter and marks (the search,
//    the list brought to the match, the marks), at most 50 ms; the bar's opening, which folds
//    the texts once, is shown too;
//  - next match: from "Sonraki" to the frame that shows it, at most 16 ms.
// Both as wall-clock time (median and worst) and the GUI thread's work in that time; the
// targets are judged on the median of the GUI thread's work (the wall-clock time on a shared
// machine carries the other programs' load).
//
// Run (needs a display; the test environment provides one):
//   ninja -C build bench_bul
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_bul [messages]
// Exits 1 when a target is missed.

#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/sohbet_gorunumu.h>
#include <sohbet_ekrani.h>

#include "turkce_cumle.h"

#include <pthread.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

// Processor time of the GUI thread, read from any thread: with the threaded render loop
// frameSwapped arrives on the render thread.
clockid_t guiSaati;
double isSuresiMs() {
  timespec t{};
  clock_gettime(guiSaati, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Requests of a line, answers of a few Markdown paragraphs with a list and now and then code.
QString mesaj(QRandomGenerator& r, bool soru) {
  if (soru) return cumle(r, 8);
  QString m = QStringLiteral("**%1** %2\n\n- %3\n- %4\n\n%5")
                  .arg(cumle(r, 2), cumle(r, 25), cumle(r, 6), cumle(r, 6), cumle(r, 20));
  if (r.bounded(6) == 0) m += QStringLiteral("\n\n```\nrapor = %1\n```").arg(r.bounded(1000));
  return m;
}

struct Olcum {
  QList<double> duvar;
  QList<double> is;
};

// Runs `adim` and waits for the frame that follows: wall-clock and GUI-thread milliseconds.
template <typename F>
void kareyeKadar(QQuickWindow* w, Olcum& o, F&& adim) {
  std::atomic<bool> cizildi = false;
  const auto baglanti = QObject::connect(
      w, &QQuickWindow::frameSwapped, w, [&] { cizildi = true; }, Qt::DirectConnection);
  QElapsedTimer t;
  t.start();
  const double is0 = isSuresiMs();
  adim();
  w->update();
  while (!cizildi && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  o.duvar << t.nsecsElapsed() / 1e6;
  o.is << isSuresiMs() - is0;
  QObject::disconnect(baglanti);
}

double ortanca(QList<double> l) {
  std::sort(l.begin(), l.end());
  return l.isEmpty() ? 0 : l[l.size() / 2];
}
double enCok(const QList<double>& l) { return l.isEmpty() ? 0 : *std::max_element(l.begin(), l.end()); }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  pthread_getcpuclockid(pthread_self(), &guiSaati);
  const int sayi = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
  QTemporaryDir dizin;
  auto ayarlar = bitir(Ayarlar::yukle(
      std::make_shared<BellekGizliDepo>(),
      std::make_unique<QSettings>(dizin.filePath(QStringLiteral("ayarlar.ini")), QSettings::IniFormat)));
  SohbetGorunumu g(std::move(ayarlar));
  if (!g.pencere->acildi()) return 2;
  SohbetEkraniDurumu* durum = g.durum();
  MesajListesi* mesajlar = durum->konusma()->mesajlar();
  QRandomGenerator r(11);
  qsizetype karakter = 0;
  for (int i = 0; i < sayi; ++i) {
    auto m = std::make_shared<Mesaj>(i % 2 ? Mesaj::Gonderen::Asistan : Mesaj::Gonderen::Kullanici,
                                     mesaj(r, i % 2 == 0));
    karakter += m->metin.size();
    mesajlar->ekle(std::move(m));
  }
  QMetaObject::invokeMethod(g.bul("mesajListesi"), "positionViewAtEnd");
  for (int i = 0; i < 3; ++i) {
    Olcum bos;
    kareyeKadar(g.w(), bos, [] {});
  }
  QTextStream cikti(stdout);
  cikti << QStringLiteral("konuşma: %1 mesaj, %2 karakter, pencere 480 × 760\n")
               .arg(sayi)
               .arg(karakter);

  KonusmadaBul* bul = durum->bul();
  Olcum acilis;
  kareyeKadar(g.w(), acilis, [&] { bul->ac(); });
  // Queries as they are typed, letter by letter, each from an empty field: common words, the
  // Turkish capitals, a rare number, one letter with tens of thousands of matches, none.
  const QStringList sorgular = {QStringLiteral("rapor"), QStringLiteral("ISTANBUL"),
                                QStringLiteral("iş"),    QStringLiteral("fatura 4"),
                                QStringLiteral("e"),     QStringLiteral("bulunmayan")};
  Olcum ilk;
  Olcum harf;
  for (const QString& s : sorgular) {
    Olcum bos;
    kareyeKadar(g.w(), bos, [&] { bul->sorguKur(QString()); });
    for (int n = 1; n <= s.size(); ++n)
      kareyeKadar(g.w(), n == 1 ? ilk : harf, [&] { bul->sorguKur(s.left(n)); });
    cikti << QStringLiteral("  \"%1\": %2, ilk harf %3 ms (GUI iş parçacığı %4 ms)\n")
                 .arg(s, bul->sayac())
                 .arg(ilk.duvar.last(), 0, 'f', 1)
                 .arg(ilk.is.last(), 0, 'f', 1);
  }
  // Next and previous through the matches of a common word, round the end.
  Olcum sonraki;
  Olcum onceki;
  bul->sorguKur(QStringLiteral("toplantı"));
  const int eslesme = bul->sayi();
  for (int i = 0; i < 60; ++i) kareyeKadar(g.w(), sonraki, [&] { bul->sonraki(); });
  for (int i = 0; i < 60; ++i) kareyeKadar(g.w(), onceki, [&] { bul->onceki(); });
  // Jumps across the whole conversation: the first match from the last and back.
  Olcum atlama;
  while (bul->sira() != bul->sayi() - 1) bul->sonraki();
  for (int i = 0; i < 10; ++i)
    kareyeKadar(g.w(), atlama, [&] { bul->sira() == 0 ? bul->onceki() : bul->sonraki(); });

  auto satir = [&](const char* ad, const Olcum& o) {
    cikti << QStringLiteral("%1: ortanca %2 ms (en çok %3), GUI iş parçacığı ortanca %4 ms (en çok %5), %6 ölçüm\n")
                 .arg(QString::fromUtf8(ad))
                 .arg(ortanca(o.duvar), 0, 'f', 1)
                 .arg(enCok(o.duvar), 0, 'f', 1)
                 .arg(ortanca(o.is), 0, 'f', 1)
                 .arg(enCok(o.is), 0, 'f', 1)
                 .arg(o.duvar.size());
  };
  satir("çubuğun açılışı (metinler katlanır)", acilis);
  satir("ilk sonuç (ilk harf)", ilk);
  satir("sonraki harfler", harf);
  cikti << QStringLiteral("\"toplantı\": %1 eşleşme\n").arg(eslesme);
  satir("sonraki", sonraki);
  satir("önceki", onceki);
  satir("baştan sona atlama", atlama);
  // Judged on the GUI thread's work, which the app controls; the wall-clock time on this shared
  // machine also carries the other programs' load and the render thread.
  const bool tamam = ortanca(ilk.is) <= 50 && ortanca(harf.is) <= 50 &&
                     ortanca(sonraki.is) <= 16 && ortanca(onceki.is) <= 16;
  cikti << (tamam ? "hedefler tutuldu\n" : "HEDEF AŞILDI\n");
  cikti.flush();
  std::_Exit(tamam ? 0 : 1);  // tear-down is not measured
}
