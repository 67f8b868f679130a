// Streaming speed of the chat screen: deltas per second through the real TLS link (WSS with a
// client certificate, server on 127.0.0.1 in this process) into the conversation model and the
// drawn view, and the cost of a 100 KB against a 10 KB answer arriving one character per delta.
// A ratio near 10 means the cost grows linearly with the answer; near 100 would be quadratic.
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
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

struct Olcum {
  qint64 ms = 0;
  int parca = 0;
};

// One request whose answer is `boy` characters, one per delta; timed from the send until the
// view shows the whole answer and the request has ended.
Olcum cevapAkit(QmlPencere& pencere, SohbetEkraniDurumu& durum, TestWssSunucusu& sunucu, int boy) {
  // Words in lines and paragraphs, as answers are written.
  const QString kalip =
      QStringLiteral("Masaüstündeki klasörde üç rapor buldum ve tarihlerine göre sıraladım. ");
  QString cevap;
  while (cevap.size() < boy)
    cevap += kalip + (cevap.size() % 7 == 0 ? QStringLiteral("\n\n") : QString());
  cevap.truncate(boy);
  durum.kutuDegistir(QStringLiteral("uzun bir cevap"));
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
  for (QChar ch : cevap)
    sunucu.gonder({{"type", "delta"}, {"requestId", id}, {"text", QString(ch)}});
  sunucu.gonder({{"type", "done"}, {"requestId", id}, {"text", ""}});
  auto gorunen = [&] {
    for (auto* m : pencere.hepsi(QStringLiteral("balonMetni")))
      if (m->property("text").toString().size() == boy) return true;
    return false;
  };
  while (durum.calisiyor() || !gorunen()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  Olcum o{sure.elapsed(), boy};
  if (durum.mesajlar()->hepsi().back()->metin != cevap) std::fprintf(stderr, "metin bozuk!\n");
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
  while (!durum->_gonderilebilir() && bekle.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (!durum->_gonderilebilir()) {
    std::fprintf(stderr, "bağlanamadı: %s\n", qPrintable(durum->durumMetni()));
    return 1;
  }

  // Sizes in KB may be given: bench_sohbet [small large]
  const int kucukKb = argc > 2 ? QByteArray(argv[1]).toInt() : 10;
  const int buyukKb = argc > 2 ? QByteArray(argv[2]).toInt() : 100;
  cevapAkit(pencere, *durum, sunucu, 2000);  // warm-up
  const Olcum kucuk = cevapAkit(pencere, *durum, sunucu, kucukKb * 1024);
  const Olcum buyuk = cevapAkit(pencere, *durum, sunucu, buyukKb * 1024);
  QTextStream cikti(stdout);
  for (const Olcum& o : {kucuk, buyuk})
    cikti << QStringLiteral("%1 KB cevap, %2 parça: %3 ms, saniyede %4 parça\n")
                 .arg(o.parca / 1024)
                 .arg(o.parca)
                 .arg(o.ms)
                 .arg(qint64(o.parca * 1000.0 / std::max<qint64>(o.ms, 1)));
  cikti << QStringLiteral("100 KB / 10 KB süre oranı: %1 (10 doğrusal, 100 karesel)\n")
               .arg(double(buyuk.ms) / std::max<qint64>(kucuk.ms, 1), 0, 'f', 1);
  return 0;
}
