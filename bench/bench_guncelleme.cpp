// Verification of an update package: the streamed SHA-256 of Guncelleyici::dosyaDogruMu against
// `sha256sum` on the same file, and the process's peak memory for two file sizes.
//
// Run:  ninja -C build bench_guncelleme && ./build/bench/bench_guncelleme [MB]   (default 200)
// Target: at least 0.9 × the throughput of sha256sum; peak memory the same for a 50 MB and a
// 200 MB file (the file is read piece by piece, never held whole).
#include "guncelleme/guncelleyici.h"

#include <destek/gorev.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Peak resident memory of this process so far, in KiB.
long tepeBellek() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& satir : f.readAll().split('\n'))
    if (satir.startsWith("VmHWM:")) return satir.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Writes `mb` MiB of pseudo-random bytes, one MiB at a time.
bool dosyaYaz(const QString& yol, int mb) {
  QFile f(yol);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray parca(1 << 20, Qt::Uninitialized);
  quint64 x = 88172645463325252ull;
  for (int i = 0; i < mb; ++i) {
    for (qsizetype j = 0; j < parca.size(); j += 8) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      memcpy(parca.data() + j, &x, 8);
    }
    if (f.write(parca) != parca.size()) return false;
  }
  return true;
}

// Best of three runs of sha256sum, in seconds; its digest in `ozet`.
double sha256sum(const QString& yol, QString& ozet) {
  double en = 1e9;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("sha256sum"), {yol});
    p.waitForFinished(-1);
    en = std::min(en, t.nsecsElapsed() / 1e9);
    ozet = QString::fromLatin1(p.readAllStandardOutput().left(64));
  }
  return en;
}

// Best of three verifications, in seconds; false when one did not verify.
double dogrula(const QString& yol, qint64 boyut, const QString& ozet, bool& dogru) {
  GuncellemePaketi paket{QStringLiteral("bench"), 1, {}, boyut, ozet};
  double en = 1e9;
  dogru = true;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    dogru = bitir(Guncelleyici::dosyaDogruMu(yol, paket), 600000) && dogru;
    en = std::min(en, t.nsecsElapsed() / 1e9);
  }
  return en;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int mb = argc > 1 ? std::atoi(argv[1]) : 200;
  QTemporaryDir dizin;
  const QString kucuk = dizin.filePath(QStringLiteral("kucuk.apk"));
  const QString buyuk = dizin.filePath(QStringLiteral("buyuk.apk"));
  if (!dosyaYaz(kucuk, mb / 4) || !dosyaYaz(buyuk, mb)) {
    std::fprintf(stderr, "dosya yazılamadı\n");
    return 1;
  }

  QString ozetKucuk, ozetBuyuk;
  sha256sum(kucuk, ozetKucuk);
  bool dogru = false;
  const long once = tepeBellek();
  dogrula(kucuk, qint64(mb / 4) << 20, ozetKucuk, dogru);
  const long kucukSonra = tepeBellek();
  const double bizim = dogrula(buyuk, qint64(mb) << 20, QString(), dogru);  // warm-up
  Q_UNUSED(bizim);
  const double onlarin = sha256sum(buyuk, ozetBuyuk);
  const double sure = dogrula(buyuk, qint64(mb) << 20, ozetBuyuk, dogru);
  const long buyukSonra = tepeBellek();

  const double bayt = double(qint64(mb) << 20) / 1e6;
  std::printf("dosya %d MiB\n", mb);
  std::printf("sha256sum       %8.1f MB/s\n", bayt / onlarin);
  std::printf("dosyaDogruMu    %8.1f MB/s  (%.2f × sha256sum)  doğrulandı: %s\n", bayt / sure,
              onlarin / sure, dogru ? "evet" : "HAYIR");
  std::printf("tepe bellek     %ld KiB önce, %ld KiB %d MiB sonra, %ld KiB %d MiB sonra\n", once,
              kucukSonra, mb / 4, buyukSonra, mb);
  return dogru ? 0 : 1;
}
