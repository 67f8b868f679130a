// Streaming speed of the chat screen: deltas per second through the real TLS link (WSS with a
// client certificate, server on 127.0.0.1 in this process) into the conversation model and the
// drawn view, and the cost of a 100 KB against a 10 KB answer arriving one character per delta,
// for plain text and for a Markdown-heavy answer. A ratio near 10 means the cost grows
// linearly with the answer; near 100 would be quadratic. Last, a fast paced stream of the
// large Markdown answer reports the longest time between two drawn frames.
//
// Run (needs a display; the test environment provides one):
//   ninja -C build bench_sohbet
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_sohbet

#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <destek/test_sertifikalari.h>
#include <destek/test_wss_sunucusu.h>
#include <sohbet_ekrani.h>
#include <sunucu.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

struct Olcum {
  qint64 ms = 0;
  int parca = 0;
  qint64 enUzunKareMs = 0;
  int kare = 0;
  // The same in processor time of this thread, which other programs on the machine don't
  // stretch: the work the event loop did between two frames.
  double enUzunKareIsMs = 0;
  QList<QPair<qint64, double>> uzunKareler;  // (ms after the send, work) of frames over 50 ms
};

double isSuresiMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Words in lines and paragraphs, as answers are written.
QString duzCevap(int boy) {
  const QString kalip =
      QStringLiteral("Masaüstündeki klasörde üç rapor buldum ve tarihlerine göre sıraladım. ");
  QString cevap;
  while (cevap.size() < boy)
    cevap += kalip + (cevap.size() % 7 == 0 ? QStringLiteral("\n\n") : QString());
  cevap.truncate(boy);
  return cevap;
}

// Everything an answer formats: headings, emphasis, lists, a table, links, inline code and
// fenced code blocks.
QString markdownCevap(int boy) {
  QString cevap;
  for (int i = 0; cevap.size() < boy; ++i) {
    cevap += QStringLiteral("## %1. Rapor\n\n").arg(i + 1);
    cevap +=
        QStringLiteral(
            "Masaüstündeki **Raporlar** klasöründe *üç* dosya buldum; `rapor-%1.pdf` en yenisi. "
            "Ayrıntılar [şirket sitesinde](https://example.com/rapor/%1).\n\n"
            "- Ocak: ~~taslak~~ **tamam**\n- Şubat: `eksik`\n  - iki sayfa\n1. sırala\n2. "
            "yazdır\n\n"
            "| Dosya | Boyut | Tarih |\n|---|---:|---|\n| rapor-%1.pdf | 120 KB | 02.01.2026 |\n"
            "| ek-%1.xlsx | 48 KB | 03.01.2026 |\n\n")
            .arg(i);
    if (i % 2 == 0)
      cevap += QStringLiteral(
          "```python\nfor dosya in sorted(klasor.glob('*.pdf')):\n    print(dosya.name, "
          "dosya.stat().st_size)\n```\n\n");
  }
  cevap.truncate(boy);
  return cevap;
}

// One request whose answer is `cevap`, one character per delta; timed from the send until the
// request has ended and the view has drawn it. With `hiz` > 0 the server sends that many
// characters every 4 ms, as a fast stream would, and the longest gap between two drawn frames
// is measured; otherwise it sends everything at once and only the total cost counts.
Olcum cevapAkit(QmlPencere& pencere, SohbetEkraniDurumu& durum, TestWssSunucusu& sunucu,
                const QString& cevap, int hiz = 0) {
  durum.girdi()->kutuDegistir(QStringLiteral("uzun bir cevap"));
  QElapsedTimer sure;
  sure.start();
  durum._gonder();
  auto sohbetler = [&] {
    QList<QJsonObject> l;
    for (const auto& o : sunucu.alinanNesneler())
      if (o.value("type") == "chat") l << o;
    return l;
  };
  const qsizetype onceki = sohbetler().size();
  while (sohbetler().size() == onceki) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const QJsonValue id = sohbetler().last().value("requestId");

  Olcum o;
  QElapsedTimer kareSaati;
  kareSaati.start();
  double sonIs = isSuresiMs();
  auto kare = QObject::connect(pencere.pencere(), &QQuickWindow::frameSwapped, [&] {
    const qint64 ara = kareSaati.restart();
    const double is = isSuresiMs();
    o.enUzunKareMs = std::max(o.enUzunKareMs, ara);
    o.enUzunKareIsMs = std::max(o.enUzunKareIsMs, is - sonIs);
    if (is - sonIs > 50) o.uzunKareler.append({sure.elapsed(), is - sonIs});
    sonIs = is;
    ++o.kare;
  });
  qsizetype gonderilen = 0;
  auto gonder = [&](qsizetype kadar) {
    for (; gonderilen < std::min(kadar, cevap.size()); ++gonderilen)
      sunucu.gonder(
          {{"type", "delta"}, {"requestId", id}, {"text", QString(cevap.at(gonderilen))}});
    if (gonderilen == cevap.size()) {
      sunucu.gonder({{"type", "done"}, {"requestId", id}, {"text", ""}});
      ++gonderilen;
    }
  };
  QTimer zamanlayici;
  if (hiz > 0) {
    QObject::connect(&zamanlayici, &QTimer::timeout, [&] { gonder(gonderilen + hiz); });
    zamanlayici.start(4);
  } else {
    gonder(cevap.size());
  }
  while (durum.konusma()->calisiyor()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The frame that shows the end.
  const int kareler = o.kare;
  while (o.kare == kareler) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QObject::disconnect(kare);
  o.ms = sure.elapsed();
  o.parca = int(cevap.size());
  if (durum.konusma()->mesajlar()->hepsi().back()->metin != cevap)
    std::fprintf(stderr, "metin bozuk!\n");
  durum._yeniKonusma();
  QCoreApplication::processEvents();
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  qputenv("SSL_CERT_FILE", TestSertifikalari::hepsi().caDosyasi().toLocal8Bit());
  QTemporaryDir dizin;
  auto ayarlar = bitir(Ayarlar::yukle(
      std::make_shared<BellekGizliDepo>(),
      std::make_unique<QSettings>(dizin.filePath("tercihler.ini"), QSettings::IniFormat)));
  TestWssSunucusu sunucu;
  const auto kimlik = TestSertifikalari::hepsi().cift(QStringLiteral("istemci"));
  bitir(ayarlar->eslestirmeKaydet("anahtar", "a1b2c3d4e5f6", kimlik.ozelAnahtar, kimlik.sertifika,
                                  sunucu.adres()));

  QmlPencere pencere(QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"),
                     ayarlar.get());
  if (!pencere.acildi()) return 1;
  auto* durum = pencere.bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
  QElapsedTimer bekle;
  bekle.start();
  while (sunucu.alinanlar.isEmpty() && bekle.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  sunucu.gonder({{"type", "welcome"}, {"pcName", "Ölçüm"}});
  while (!durum->girdi()->gonderilebilir() && bekle.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (!durum->girdi()->gonderilebilir()) {
    std::fprintf(stderr, "bağlanamadı: %s\n", qPrintable(durum->baglanti()->durumMetni()));
    return 1;
  }

  // Sizes in KB may be given: bench_sohbet [small large]
  const int kucukKb = argc > 2 ? QByteArray(argv[1]).toInt() : 10;
  const int buyukKb = argc > 2 ? QByteArray(argv[2]).toInt() : 100;
  cevapAkit(pencere, *durum, sunucu, markdownCevap(2000));  // warm-up
  QTextStream cikti(stdout);
  auto yaz = [&](const char* tur, const Olcum& kucuk, const Olcum& buyuk) {
    for (const Olcum& o : {kucuk, buyuk})
      cikti << QStringLiteral("%1, %2 KB cevap, %3 parça: %4 ms, saniyede %5 parça\n")
                   .arg(QString::fromUtf8(tur))
                   .arg(o.parca / 1024)
                   .arg(o.parca)
                   .arg(o.ms)
                   .arg(qint64(o.parca * 1000.0 / std::max<qint64>(o.ms, 1)));
    cikti << QStringLiteral("%1: %2 KB / %3 KB süre oranı: %4 (10 doğrusal, 100 karesel)\n")
                 .arg(QString::fromUtf8(tur))
                 .arg(buyukKb)
                 .arg(kucukKb)
                 .arg(double(buyuk.ms) / std::max<qint64>(kucuk.ms, 1), 0, 'f', 1);
    cikti.flush();
  };
  {
    const Olcum kucuk = cevapAkit(pencere, *durum, sunucu, duzCevap(kucukKb * 1024));
    const Olcum buyuk = cevapAkit(pencere, *durum, sunucu, duzCevap(buyukKb * 1024));
    yaz("düz metin", kucuk, buyuk);
  }
  {
    const Olcum kucuk = cevapAkit(pencere, *durum, sunucu, markdownCevap(kucukKb * 1024));
    const Olcum buyuk = cevapAkit(pencere, *durum, sunucu, markdownCevap(buyukKb * 1024));
    yaz("markdown", kucuk, buyuk);
  }
  // A fast stream (about 25,000 characters a second): the longest time between two frames.
  const Olcum akis = cevapAkit(pencere, *durum, sunucu, markdownCevap(buyukKb * 1024), 100);
  cikti << QStringLiteral(
               "markdown akışı, %1 KB: %2 kare; iki kare arasındaki en uzun iş %3 ms "
               "(50 ms'yi aşan %4), en uzun duvar saati arası %5 ms\n")
               .arg(buyukKb)
               .arg(akis.kare)
               .arg(akis.enUzunKareIsMs, 0, 'f', 1)
               .arg(akis.uzunKareler.size())
               .arg(akis.enUzunKareMs);
  for (const auto& [an, is] : akis.uzunKareler)
    cikti << QStringLiteral("  %1 ms'de %2 ms\n").arg(an).arg(is, 0, 'f', 1);
  return 0;
}
