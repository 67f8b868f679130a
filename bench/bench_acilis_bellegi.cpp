// Memory after start: the real program's resident set 5 s after its screen is up, against a
// bare Qt Quick Material window (bench/yalin_pencere.cpp, linked only to Qt), each a fresh
// process, interleaved so that load on the machine hits all alike. Two screens of the program:
// the desktop gate (here: no agent found, its message with "Tekrar dene") and the chat screen
// (paired with the development server). Also prints the time from launch to the first frame.
// Target: at most 1.3 times the bare window's resident set, for both; exit 1 above it.
//
// Run (needs a display and a session bus; the test environment provides both):
//   ninja -C build bench_acilis_bellegi nirvel-yalin-pencere nirvel-asistan nirvel-asistan-ajan
//     nirvel-gelistirme-sunucusu nirvel-durum-izleyici nirvel-sahte-whisper   (one command line)
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_acilis_bellegi [starts=5]
// NIRVEL_OLCULECEK_PROGRAM=PATH measures another build's program (e.g. before a change).

#include "surec_olcumu.h"

#include <destek/gercek_program.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

namespace {

struct Olcum {
  qint64 ilkKareMs = -1;
  qint64 rssKb = -1;
  qint64 anonimKb = -1;
};

qint64 durumAlani(qint64 pid, const QByteArray& ad) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& satir : f.readAll().split('\n'))
    if (satir.startsWith(ad + ':')) return satir.mid(ad.size() + 1).trimmed().split(' ')[0].toLongLong();
  return -1;
}

// Starts `program`, waits for its first frame and for `hazir` (the screen meant is up: for the
// chat, its link), then 5 s, and reads its resident set.
Olcum olc(GercekProgram& g, const QString& program, const std::function<bool()>& hazir,
          QString* cikti) {
  QProcess p;
  auto ortam = g.ortam;
  ortam.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("qt.scenegraph.time.renderloop.debug=true"));
  p.setProcessEnvironment(ortam);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  QElapsedTimer sure;
  sure.start();
  p.start(program, {});
  Olcum o;
  QByteArray birikim;
  while (sure.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
    p.waitForReadyRead(2);
    birikim += p.readAll();
    // "Frame rendered" (basic render loop) or "frame rendered" (threaded); the threaded loop
    // first reports an empty pass before the window can be drawn.
    static const QRegularExpression kare(QStringLiteral("[Ff]rame rendered(?! in 0ms, sync=0, "
                                                        "render=0, swap=0)"));
    if (QString::fromUtf8(birikim).contains(kare)) {
      o.ilkKareMs = sure.elapsed();
      break;
    }
  }
  if (o.ilkKareMs >= 0 && GercekProgram::bekle(hazir, 60000)) {
    GercekProgram::bekle([] { return false; }, 5000);
    o.rssKb = durumAlani(p.processId(), "VmRSS");
    o.anonimKb = durumAlani(p.processId(), "RssAnon");
  }
  birikim += p.readAll();
  p.terminate();
  if (!p.waitForFinished(10000)) p.kill();
  p.waitForFinished(3000);
  if (o.rssKb < 0 && cikti) *cikti = QString::fromUtf8(birikim.right(4000));
  return o;
}

QList<qint64> alan(const QList<Olcum>& l, qint64 Olcum::*a) {
  QList<qint64> s;
  for (const auto& o : l) s << o.*a;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication uygulama(argc, argv);
  QTextStream cikti(stdout);
  const int sayi = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 5);

  GercekProgram g;
  if (!g.hazirla()) {
    cikti << "Ortam hazırlanamadı (geliştirme sunucusu, izleyici)" << Qt::endl;
    return 2;
  }
  const QString program = qEnvironmentVariableIsSet("NIRVEL_OLCULECEK_PROGRAM")
                              ? qEnvironmentVariable("NIRVEL_OLCULECEK_PROGRAM")
                              : GercekProgram::program();
  // The gate: the same program where no agent is beside it, on the path or in the home folder.
  const QString kapi = g.yol(QStringLiteral("kapi/nirvel-asistan"));
  QDir().mkpath(g.yol(QStringLiteral("kapi")));
  if (!QFile::copy(program, kapi)) {
    cikti << "Program kopyalanamadı: " << kapi << Qt::endl;
    return 2;
  }
  g.ortam.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  const QString yalin = GercekProgram::ikili("/bench/nirvel-yalin-pencere");

  const auto herZaman = [] { return true; };
  int baglanti = 0;
  const auto sohbetBagli = [&] { return g.baglantilar() > baglanti; };
  QString hata;
  // Warm-up: the page cache, the shader and QML caches, and the first start's pairing.
  olc(g, yalin, herZaman, nullptr);
  if (olc(g, program, sohbetBagli, &hata).rssKb < 0) {
    cikti << "Sohbet ekranı açılmadı:\n" << hata << Qt::endl;
    return 2;
  }
  baglanti = g.baglantilar();
  olc(g, kapi, herZaman, nullptr);

  QList<Olcum> yalinO, kapiO, sohbetO;
  for (int i = 0; i < sayi; ++i) {
    yalinO << olc(g, yalin, herZaman, &hata);
    kapiO << olc(g, kapi, herZaman, &hata);
    sohbetO << olc(g, program, sohbetBagli, &hata);
    baglanti = g.baglantilar();
    for (const auto* l : {&yalinO, &kapiO, &sohbetO})
      if (l->last().rssKb < 0) {
        cikti << "Açılış başarısız:\n" << hata << Qt::endl;
        return 2;
      }
  }
  const qint64 y = ortanca(alan(yalinO, &Olcum::rssKb)), k = ortanca(alan(kapiO, &Olcum::rssKb)),
               s = ortanca(alan(sohbetO, &Olcum::rssKb));
  const auto mb = [](qint64 kb) { return QString::number(double(kb) / 1024.0, 'f', 1); };
  cikti << QStringLiteral("ilk kareden 5 s sonra bellek (ortanca, %1 açılış):").arg(sayi) << '\n'
        << QStringLiteral("  yalın pencere %1 MB (anonim %2 MB), ilk kare %3 ms")
               .arg(mb(y), mb(ortanca(alan(yalinO, &Olcum::anonimKb))))
               .arg(ortanca(alan(yalinO, &Olcum::ilkKareMs)))
        << '\n'
        << QStringLiteral("  kapı %1 MB (anonim %2 MB), ilk kare %3 ms; oran %4")
               .arg(mb(k), mb(ortanca(alan(kapiO, &Olcum::anonimKb))))
               .arg(ortanca(alan(kapiO, &Olcum::ilkKareMs)))
               .arg(double(k) / double(y), 0, 'f', 2)
        << '\n'
        << QStringLiteral("  sohbet ekranı %1 MB (anonim %2 MB), ilk kare %3 ms; oran %4")
               .arg(mb(s), mb(ortanca(alan(sohbetO, &Olcum::anonimKb))))
               .arg(ortanca(alan(sohbetO, &Olcum::ilkKareMs)))
               .arg(double(s) / double(y), 0, 'f', 2)
        << Qt::endl;
  const double sinir = 1.3;
  return double(k) / double(y) > sinir || double(s) / double(y) > sinir ? 1 : 0;
}
