// Dictation in the chat window: from the second press of the microphone button to the transcript
// in the input box, what the app adds on top of the native transcription call (stopping the
// microphone, speech test, WAV file, worker thread, clean-up, dictionary, the box); and what one
// microphone level report costs the conversation list.
//
// Run (needs the test environment's display and virtual microphone):
//   ninja -C build bench_dikte nirvel-sahte-whisper
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_dikte [tekrar] [gecikme-ms]
// The native library is the scripted one answering after a fixed delay (default 1000 ms, about
// what the default model "small" needs for a short request on a laptop CPU). Figures are medians
// of the runs: on a shared machine single runs catch other processes' bursts.
// Targets: the app adds less than 5 % of the native call; a level report redraws only the level
// indicator: no screen-wide change signal, no change of the message list's model, no delegate
// built again.

#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <ses/dikte.h>
#include <ses/model_deposu.h>
#include <ses/wav.h>
#include <ses/whisper_yerel.h>
#include <sohbet_ekrani.h>

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLibrary>
#include <QQuickItem>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>

namespace {

using IstekFonksiyonu = char* (*)(const char*);

QByteArray kare(int bayt, qint16 genlik) {
  QByteArray pcm;
  for (int i = 0; i < bayt / 2; ++i) {
    char b[2];
    qToLittleEndian<qint16>((i / 20) % 2 ? genlik : -genlik, b);
    pcm.append(b, 2);
  }
  return pcm;
}

double ortanca(QList<double> l) {
  std::sort(l.begin(), l.end());
  const qsizetype n = l.size();
  return n % 2 ? l[n / 2] : (l[n / 2 - 1] + l[n / 2]) / 2;
}

bool bekle(const std::function<bool()>& kosul, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!kosul()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  const int tekrar = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int gecikme = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
  const QString mikrofon = qEnvironmentVariable("NIRVEL_SANAL_MIKROFON");
  if (mikrofon.isEmpty()) {
    std::fprintf(stderr, "sanal mikrofon yok: scripts/test-ortami.sh içinde çalıştırın\n");
    return 2;
  }

  QTemporaryDir dizin;
  qputenv("NIRVEL_SAHTE_WHISPER", QFile::encodeName(dizin.path()));
  qputenv("TMPDIR", QFile::encodeName(dizin.path()));
  auto yaz = [&](const char* ad, const QByteArray& icerik) {
    QFile f(dizin.filePath(QLatin1String(ad)));
    return f.open(QIODevice::WriteOnly) && f.write(icerik) == icerik.size();
  };
  yaz("cevap", "{\"text\":\" egzel dosyas\xc4\xb1n\xc4\xb1 a\xc3\xa7 \"}");
  yaz("gecikme", QByteArray::number(gecikme));
  const QString kutuphaneYolu =
      QStringLiteral(NIRVEL_IKILI_DIZINI "/tests/ses/libnirvel-sahte-whisper.so");
  const QString beklenen = QStringLiteral("Excel dosyasını aç");

  // The native call alone, as the engine makes it.
  QLibrary kutuphane(kutuphaneYolu);
  auto istek = reinterpret_cast<IstekFonksiyonu>(kutuphane.resolve("request"));
  if (!istek) {
    std::fprintf(stderr, "kütüphane açılamadı: %s\n", qPrintable(kutuphane.errorString()));
    return 1;
  }
  const QString modeller = dizin.filePath(QStringLiteral("modeller"));
  QDir().mkpath(modeller);
  {
    QFile model(
        ModelDeposu(ModelKaynagi{}, modeller, Zaman::sistem())._whisperDosyasi(SesModeli::small));
    if (!model.open(QIODevice::WriteOnly) || !model.resize(whisperBoyutu(SesModeli::small)))
      return 1;
  }
  const QByteArray pcm = kare(2 * 32000, 8192);  // two seconds of a loud tone
  const QString wav = dizin.filePath(QStringLiteral("dogrudan.wav"));
  {
    QFile f(wav);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(wavYap(pcm));
  }
  const QByteArray metin =
      QStringLiteral(
          "{\"@type\":\"getTextFromWavFile\",\"threads\":4,\"language\":\"tr\","
          "\"model\":\"%1\",\"audio\":\"%2\",\"keep_model_loaded\":true,"
          "\"audio_ctx\":%3,\"no_fallback\":true,\"flash_attn\":true}")
          .arg(modeller + "/model.bin", wav)
          .arg(WhisperYerel::baglamKareleri(pcm.size() / 2))
          .toUtf8();
  QList<double> dogrudanlar;
  for (int i = 0; i < tekrar; ++i) {
    QElapsedTimer t;
    t.start();
    std::free(istek(metin.constData()));
    dogrudanlar << double(t.nsecsElapsed()) / 1e6;
  }
  const double dogrudan = ortanca(dogrudanlar);

  // The chat window with a long conversation and a real recorder over the scripted library.
  WhisperYerel motor(kutuphaneYolu);
  SohbetBaglami baglam{
      .sunucuUretici = [] { return new BetikliSunucu; },
      .dikteUretici = [&](bool w,
                          SesModeli m) { return new MikrofonDiktesi(w, m, modeller, motor); }};
  auto ayarlar = bitir(
      Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                     std::make_unique<QSettings>(dizin.filePath("t.ini"), QSettings::IniFormat)));
  bitir(ayarlar->yazimDuzeltmeYaz(false));
  QmlPencere pencere(QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"),
                     ayarlar.get(), QSize(480, 760),
                     [&](QQmlEngine& m) { SohbetBaglami::motoraKur(m, baglam); });
  if (!pencere.acildi()) return 1;
  auto* durum = pencere.bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
  for (int i = 0; i < 300; ++i)
    durum->konusma()->_sistemeYaz(
        QStringLiteral("Örnek mesaj %1: bir önceki işin sonucu burada.").arg(i));
  bekle([] { return false; }, 300);

  int degisti = 0, modelDegisti = 0, seviyeler = 0;
  // Every signal of the screen's collaborators but the level's.
  const auto say = [&] { ++degisti; };
  QObject::connect(durum->dikte(), &SohbetDiktesi::asamaDegisti, say);
  QObject::connect(durum->baglanti(), &SohbetBaglantisi::degisti, say);
  QObject::connect(durum->duzeltme(), &DuzeltmeAkisi::degisti, say);
  QObject::connect(durum->girdi(), &GirdiKutusu::metinDegisti, say);
  QObject::connect(durum->konusma(), &Konusma::calisiyorDegisti, say);
  QObject::connect(durum->dikte(), &SohbetDiktesi::seviyeDegisti, [&] { ++seviyeler; });
  QAbstractItemModel* liste = durum->konusma()->mesajlar();
  QObject::connect(liste, &QAbstractItemModel::dataChanged, [&] { ++modelDegisti; });
  QObject::connect(liste, &QAbstractItemModel::modelReset, [&] { ++modelDegisti; });
  QObject::connect(liste, &QAbstractItemModel::layoutChanged, [&] { ++modelDegisti; });
  QObject::connect(liste, &QAbstractItemModel::rowsInserted, [&] { ++modelDegisti; });
  auto balonlar = [&] {
    QSet<QQuickItem*> s;
    for (auto* b : pencere.hepsi(QStringLiteral("balon"))) s.insert(b);
    return s;
  };

  QList<double> sureler;
  int raporlar = 0, degistiDinlerken = 0, modelDinlerken = 0, yenidenKurulan = 0;
  QFile fifo(mikrofon);
  if (!fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return 1;
  for (int i = 0; i < tekrar; ++i) {
    durum->dikte()->_mikrofon();
    if (!bekle([&] { return durum->dikte()->asamaAdi() == QLatin1String("dinliyor"); })) return 3;
    bekle([] { return false; }, 100);
    const QSet<QQuickItem*> once = balonlar();
    degisti = modelDegisti = seviyeler = 0;
    for (qsizetype k = 0; k < pcm.size(); k += 3200) {
      const int onceki = seviyeler;
      fifo.write(pcm.mid(k, 3200));
      if (!bekle([&] { return seviyeler > onceki; }, 3000)) return 4;
    }
    bekle([] { return false; }, 100);
    raporlar += seviyeler;
    degistiDinlerken += degisti;
    modelDinlerken += modelDegisti;
    yenidenKurulan += int((balonlar() - once).size());

    QElapsedTimer sure;
    sure.start();
    durum->dikte()->_mikrofon();
    if (!bekle([&] { return durum->girdi()->metin() == beklenen; }, 30000)) return 5;
    sureler << double(sure.nsecsElapsed()) / 1e6;
    durum->girdi()->kutuDegistir(QString());
    bekle([&] { return durum->dikte()->asamaAdi() == QLatin1String("bos"); });
  }
  const double dikteyle = ortanca(sureler);
  const double ek = dikteyle - dogrudan;

  std::printf("doğal çağrı (doğrudan)        %10.2f ms (ortanca, %d tekrar)\n", dogrudan, tekrar);
  std::printf("ikinci basıştan kutuya        %10.2f ms (ortanca)\n", dikteyle);
  std::printf("uygulamanın eklediği          %10.2f ms = %.2f %% (hedef < 5 %%) %s\n", ek,
              100 * ek / dogrudan, ek < 0.05 * dogrudan ? "TAMAM" : "AŞILDI");
  std::printf("seviye raporu                 %10d (%d tekrar)\n", raporlar, tekrar);
  std::printf("  ekran değişti sinyali       %10d\n", degistiDinlerken);
  std::printf("  mesaj listesi değişikliği   %10d\n", modelDinlerken);
  std::printf("  yeniden kurulan balon       %10d\n", yenidenKurulan);
  const bool seviyeTamam = degistiDinlerken == 0 && modelDinlerken == 0 && yenidenKurulan == 0;
  std::printf("seviye yalnız göstergeyi çizer: %s\n", seviyeTamam ? "TAMAM" : "AŞILDI");
  return ek < 0.05 * dogrudan && seviyeTamam ? 0 : 1;
}
