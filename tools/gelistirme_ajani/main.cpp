// Development stand-in of the local agent program "nirvel-asistan-ajan". It keeps the agent's
// command lines, exit codes, output lines and JSON answers; behind them it uses the development
// server on this computer and the development certificate authority.

#include "gelistirme_ortak.h"
#include "sihirbaz_sayfasi.h"

#include <qrencode.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTextStream>
#include <cstdio>

namespace {

// A single stdout stream is shared, so log lines and JSON answers come out in the order they were
// written.
QTextStream& cikti() {
  static QTextStream s(stdout);
  return s;
}

// Log lines share stdout with the JSON answer, which is printed after them.
void gunluk(const QString& satir) { cikti() << "[nirvel-asistan-ajan] " << satir << Qt::endl; }

void hata(const QString& satir) {
  QTextStream(stderr) << "nirvel-asistan-ajan: " << satir << Qt::endl;
}

QString durumDosyasi() { return gelistirmeKlasoru() + QStringLiteral("/ajan-durumu.json"); }

// A missing or unreadable file, malformed JSON or a missing key all read as not installed, because
// an undefined value's toBool is false.
bool kurulu() {
  QFile f(durumDosyasi());
  if (!f.open(QIODevice::ReadOnly)) return false;
  return QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("kurulu")).toBool();
}

// The folder is created first. The result is false if the file cannot be opened or nothing was
// written.
bool kuruluYaz() {
  QDir().mkpath(gelistirmeKlasoru());
  QFile f(durumDosyasi());
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         f.write(QJsonDocument(QJsonObject{{"kurulu", true}}).toJson()) > 0;
}

QString sunucuAdresi() { return QStringLiteral("wss://localhost:%1/ws").arg(gelistirmePortu()); }

// Gives twice as many hex characters as bytes: 6 bytes give 12 characters and 16 give 32.
QString onaltilik(int bayt) {
  QByteArray b(bayt, Qt::Uninitialized);
  for (auto& c : b) c = char(QRandomGenerator::system()->bounded(256));
  return QString::fromLatin1(b.toHex());
}

// The DER bytes of a PEM text, as base64: the body lines joined.
QString pemGovdesi(const QString& pem) {
  QString govde;
  for (const QString& satir : pem.split(QLatin1Char('\n'))) {
    const QString t = satir.trimmed();
    // Blank lines and the "-----" armour lines are dropped.
    if (!t.isEmpty() && !t.startsWith(QLatin1String("-----"))) govde += t;
  }
  return govde;
}

QByteArray qrPng(const QByteArray& veri) {
  // Byte-mode encoding at level L; version 0 lets the library pick the smallest version that fits.
  // A null result becomes an empty array.
  QRcode* kod = QRcode_encodeData(
      int(veri.size()), reinterpret_cast<const unsigned char*>(veri.constData()), 0, QR_ECLEVEL_L);
  if (!kod) return {};
  const int olcek = 4, kenar = 4;
  // Each module is 4×4 pixels with a 4-module margin on every side; a 21-module code gives
  // (21+8)×4 = 116 pixels.
  const int boy = (kod->width + 2 * kenar) * olcek;
  QImage resim(boy, boy, QImage::Format_Grayscale8);
  resim.fill(255);
  for (int y = 0; y < kod->width; ++y)
    for (int x = 0; x < kod->width; ++x) {
      // In libqrencode's module bytes, bit 0 set means a dark module.
      if (!(kod->data[y * kod->width + x] & 1)) continue;
      for (int dy = 0; dy < olcek; ++dy) {
        uchar* satir = resim.scanLine((y + kenar) * olcek + dy);
        std::fill_n(satir + (x + kenar) * olcek, olcek, uchar(0));
      }
    }
  QRcode_free(kod);
  QBuffer tampon;
  tampon.open(QIODevice::WriteOnly);
  resim.save(&tampon, "PNG");
  return tampon.data();
}

// Reports the install state, the server addresses and the host name, and exits 0 even when not
// installed.
int pencereBilgisi() {
  gunluk(QStringLiteral("Pencere bilgisi istendi."));
  const bool k = kurulu();
  gunluk(k ? QStringLiteral("Kurulum tamam.") : QStringLiteral("Kurulum henüz yapılmadı."));
  const QJsonObject yanit{{"kurulu", k},
                          {"sunucu", sunucuAdresi()},
                          {"yerel", QStringLiteral("127.0.0.1:%1").arg(gelistirmePortu())},
                          {"cihazAdi", QSysInfo::machineHostName()}};
  cikti() << QJsonDocument(yanit).toJson(QJsonDocument::Compact) << Qt::endl;
  return 0;
}

// Exit codes: 2 if not installed, 1 if the identity or the QR code cannot be made, 0 with the JSON
// answer otherwise.
int esleJson() {
  if (!kurulu()) {
    gunluk(QStringLiteral("Kurulum tamamlanmamış; kimlik verilmedi."));
    return 2;
  }
  gunluk(QStringLiteral("Yeni istemci kimliği hazırlanıyor…"));
  // `first` is the certificate PEM and `second` the private key PEM, as placed in the payload
  // below.
  std::pair<QString, QString> kimlik;
  try {
    kimlik = istemciKimligiVer(QSysInfo::machineHostName());
  } catch (const GelistirmeHatasi& h) {
    hata(QStringLiteral("kimlik verilemedi: ") + QString::fromUtf8(h.what()));
    return 1;
  }
  // This random id also goes into the log line, so the answer can be matched against it.
  const QString cihazId = onaltilik(6);
  const QJsonObject yuk{{"nirvelAsistan", 1},
                        {"sunucu", sunucuAdresi()},
                        {"cihazId", cihazId},
                        {"anahtar", onaltilik(16)},
                        {"sertifika", pemGovdesi(kimlik.first)},
                        {"ozelAnahtar", pemGovdesi(kimlik.second)}};
  const QByteArray icerik = QJsonDocument(yuk).toJson(QJsonDocument::Compact);
  const QByteArray png = qrPng(icerik);
  if (png.isEmpty()) {
    hata(QStringLiteral("QR kodu üretilemedi"));
    return 1;
  }
  gunluk(QStringLiteral("Kimlik hazır: cihaz ") + cihazId);
  const QJsonObject yanit{{"icerik", QString::fromUtf8(icerik)},
                          {"png", QString::fromLatin1(png.toBase64())},
                          {"sure", 300}};
  cikti() << QJsonDocument(yanit).toJson(QJsonDocument::Compact) << Qt::endl;
  return 0;
}

int kurulumSihirbazi(QCoreApplication& uygulama) {
  // The callback records the installed state in the state file, or reports the path it could not
  // write.
  SihirbazSayfasi sayfa(sunucuAdresi(), [] {
    if (kuruluYaz())
      gunluk(QStringLiteral("Kurulum tamamlandı."));
    else
      hata(QStringLiteral("kurulum kaydedilemedi: ") + durumDosyasi());
  });
  if (!sayfa.baslat()) {
    hata(QStringLiteral("kurulum sayfası açılamadı"));
    return 1;
  }
  // The page's address is printed on an "ADRES" line, and the event loop then keeps the page
  // served.
  cikti() << "ADRES " << sayfa.adres().toString() << Qt::endl;
  return uygulama.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication uygulama(argc, argv);
  // The arguments must equal one of three exact forms; anything else prints usage to stderr and
  // exits with 64, the sysexits usage code.
  const QStringList a = uygulama.arguments().mid(1);
  if (a == QStringList{QStringLiteral("pencere-bilgisi")}) return pencereBilgisi();
  if (a == QStringList{QStringLiteral("esle-json")}) return esleJson();
  if (a == QStringList{QStringLiteral("kur"), QStringLiteral("--pencere")})
    return kurulumSihirbazi(uygulama);
  hata(QStringLiteral("kullanım: nirvel-asistan-ajan pencere-bilgisi | esle-json | kur --pencere"));
  return 64;
}
