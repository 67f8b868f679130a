// Start-up with a stored conversation of 1,000 messages against an empty one. Target: the
// ratio stays at or under 1.2 for the program's start-up, measured in a fresh process from
// its launch to the chat screen's first drawn frame (Qt, the QML engine, the settings, the
// history and the window, cold each time). The chat screen alone, from creating it (which opens
// the history and restores it) to its first frame in an already running program, is reported
// too: there an empty screen draws no bubble at all, so the ratio mostly shows what one
// screenful of bubbles costs.
//
// Run (needs a display; the test environment provides one):
//   ninja -C build bench_gecmis
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_gecmis [messages]

#include "acilis_olcumu.h"

#include <sohbet/gecmis.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A conversation as people have it: short questions, answers of a few paragraphs with Markdown.
void doldur(const QString& yol, const QString& oturum, int sayi) {
  Gecmis g(yol, oturum);
  const QString cevap = QStringLiteral(
      "## Sonuç\n\nMasaüstündeki **Raporlar** klasöründe üç dosya buldum:\n\n"
      "- `2024-ocak.xlsx` (42 KB)\n- `2024-subat.xlsx` (40 KB)\n- `ozet.docx` (18 KB)\n\n"
      "İsterseniz bunları tek bir belgede birleştirebilirim.");
  for (int i = 0; i < sayi; ++i)
    g.yaz(i % 2 == 0 ? std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici,
                                               QStringLiteral("Raporları bul ve özetle %1").arg(i))
                     : std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, cevap));
}

qint64 acilis(Ayarlar* ayarlar, const QString& gecmisYolu) {
  QElapsedTimer sure;
  sure.start();
  QmlPencere pencere(QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"),
                     ayarlar, QSize(480, 760), baglamKur(gecmisYolu));
  ilkKareyiBekle(pencere);
  return sure.elapsed();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  if (argc == 4 && QByteArray(argv[1]) == "--tek")
    tekAcilis(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  const int sayi = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
  QTemporaryDir dizin;
  auto bos = ayarlarAc(dizin, QStringLiteral("bos"));
  auto dolu = ayarlarAc(dizin, QStringLiteral("dolu"));
  const QString bosYol = dizin.filePath(QStringLiteral("bos/gecmis.sqlite"));
  const QString doluYol = dizin.filePath(QStringLiteral("dolu/gecmis.sqlite"));
  doldur(doluYol, dolu->oturumId(), sayi);

  auto olc = [&](bool doluMu) {
    return acilis(doluMu ? dolu.get() : bos.get(), doluMu ? doluYol : bosYol);
  };
  olc(false);  // warm-up: QML types compiled, fonts loaded
  olc(true);
  QList<qint64> bosSureler, doluSureler;
  for (int i = 0; i < 9; ++i) {
    bosSureler << olc(false);
    doluSureler << olc(true);
  }
  const qint64 b = ortanca(bosSureler), d = ortanca(doluSureler);

  // The whole start in fresh processes, alternating so that load on the machine hits both.
  const QString bosAyar = dizin.filePath(QStringLiteral("bos.ini"));
  const QString doluAyar = dizin.filePath(QStringLiteral("dolu.ini"));
  bos.reset();  // written to their files
  dolu.reset();
  surecAcilisi(bosAyar, bosYol, 0);  // warm-up: files in the page cache
  surecAcilisi(doluAyar, doluYol, sayi);
  QList<qint64> bosSurec, doluSurec;
  for (int i = 0; i < 9; ++i) {
    bosSurec << surecAcilisi(bosAyar, bosYol, 0);
    doluSurec << surecAcilisi(doluAyar, doluYol, sayi);
  }
  const qint64 sb = ortanca(bosSurec), sd = ortanca(doluSurec);

  auto oran = [](qint64 x, qint64 y) { return double(x) / std::max<qint64>(y, 1); };
  QTextStream(stdout) << QStringLiteral(
                             "program açılışı: boş geçmiş %1 ms, %2 mesajlık geçmiş %3 ms "
                             "(ortanca, 9 açılış); oran %4 (hedef ≤ 1.2)\n"
                             "yalnız sohbet ekranı: boş geçmiş %5 ms, %2 mesajlık geçmiş %6 ms; "
                             "oran %7\n")
                             .arg(sb)
                             .arg(sayi)
                             .arg(sd)
                             .arg(oran(sd, sb), 0, 'f', 2)
                             .arg(b)
                             .arg(d)
                             .arg(oran(d, b), 0, 'f', 2);
  return oran(sd, sb) <= 1.2 ? 0 : 1;
}
