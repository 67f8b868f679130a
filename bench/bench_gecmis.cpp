// Start-up of the chat screen with a stored conversation of 1,000 messages against an empty
// one: from creating the screen (which opens the history and restores it) to its first drawn
// frame in a window. Target: the ratio stays at or under 1.2.
//
// Run (needs a display; the test environment provides one):
//   ninja -C build bench_gecmis
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_gecmis [messages]

#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <gecmis.h>
#include <sohbet_ekrani.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// A conversation as people have it: short questions, answers of a few paragraphs with Markdown.
void doldur(const QString& yol, const QString& oturum, int sayi) {
  Gecmis g(yol, oturum);
  const QString cevap = QStringLiteral(
      "## Sonuç\n\nMasaüstündeki **Raporlar** klasöründe üç dosya buldum:\n\n"
      "- `2024-ocak.xlsx` (42 KB)\n- `2024-subat.xlsx` (40 KB)\n- `ozet.docx` (18 KB)\n\n"
      "İsterseniz bunları tek bir belgede birleştirebilirim.");
  for (int i = 0; i < sayi; ++i)
    g.yaz(i % 2 == 0 ? std::make_shared<Mesaj>(QStringLiteral("kullanici"),
                                               QStringLiteral("Raporları bul ve özetle %1").arg(i))
                     : std::make_shared<Mesaj>(QStringLiteral("asistan"), cevap));
}

// Milliseconds from creating the chat screen to its first frame.
qint64 acilis(Ayarlar* ayarlar) {
  QElapsedTimer sure;
  sure.start();
  QmlPencere pencere(QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"),
                     ayarlar);
  bool cizildi = false;
  QObject::connect(pencere.pencere(), &QQuickWindow::frameSwapped, [&] { cizildi = true; });
  while (!cizildi) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return sure.elapsed();
}

qint64 ortanca(QList<qint64> l) {
  std::sort(l.begin(), l.end());
  return l[l.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  const int sayi = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
  QTemporaryDir dizin;
  SohbetEkraniDurumu::sunucuUreticisiKur([] { return new BetikliSunucu; });
  auto ayarlarAc = [&](const QString& ad) {
    return bitir(
        Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                       std::make_unique<QSettings>(dizin.filePath(ad + QStringLiteral(".ini")),
                                                   QSettings::IniFormat)));
  };
  auto bos = ayarlarAc(QStringLiteral("bos"));
  auto dolu = ayarlarAc(QStringLiteral("dolu"));
  const QString bosYol = dizin.filePath(QStringLiteral("bos/gecmis.sqlite"));
  const QString doluYol = dizin.filePath(QStringLiteral("dolu/gecmis.sqlite"));
  doldur(doluYol, dolu->oturumId(), sayi);

  auto olc = [&](bool doluMu) {
    SohbetEkraniDurumu::gecmisYoluKur(doluMu ? doluYol : bosYol);
    return acilis(doluMu ? dolu.get() : bos.get());
  };
  olc(false);  // warm-up: QML types compiled, fonts loaded
  olc(true);
  QList<qint64> bosSureler, doluSureler;
  for (int i = 0; i < 9; ++i) {
    bosSureler << olc(false);
    doluSureler << olc(true);
  }
  const qint64 b = ortanca(bosSureler), d = ortanca(doluSureler);
  QTextStream(stdout) << QStringLiteral(
                             "boş geçmiş: %1 ms, %2 mesajlık geçmiş: %3 ms (ortanca, 9 açılış); "
                             "oran %4 (hedef ≤ 1.2)\n")
                             .arg(b)
                             .arg(sayi)
                             .arg(d)
                             .arg(double(d) / std::max<qint64>(b, 1), 0, 'f', 2);
  return 0;
}
