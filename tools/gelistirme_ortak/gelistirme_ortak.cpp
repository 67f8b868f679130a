/*
 * Creates and maintains a development certificate authority by running the openssl command-line
 * program, and checks client chains against it with the OpenSSL library. gelistirmeCasiniHazirla
 * creates the folder, takes a file lock, creates the CA and server certificate only when they are
 * missing, and rebuilds guven.pem from the system roots plus the CA. istemciKimligiVer calls it
 * first, then signs a fresh client certificate in a temporary folder. Failures surface as
 * GelistirmeHatasi. istemciZinciriGecerli does not touch the folder and verifies a DER chain
 * against whatever CA file it is given.
 */
#include "gelistirme_ortak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <memory>

namespace {

// Merged channels put openssl's error output into readAll, so it ends up in the exception text.
void openssl(const QStringList& argumanlar) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("openssl"), argumanlar);
  // A missing openssl binary shows up as a start failure within 10 seconds.
  if (!p.waitForStarted(10000))
    throw GelistirmeHatasi("openssl programı çalıştırılamadı (Debian paketi: openssl)");
  p.waitForFinished(60000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw GelistirmeHatasi(("openssl başarısız: " + argumanlar.value(0) + ": " +
                            QString::fromLocal8Bit(p.readAll()).trimmed())
                               .toStdString());
}

QByteArray oku(const QString& yol) {
  QFile f(yol);
  if (!f.open(QIODevice::ReadOnly))
    throw GelistirmeHatasi(("okunamadı: " + yol + ": " + f.errorString()).toStdString());
  return f.readAll();
}

void yaz(const QString& yol, const QByteArray& veri) {
  // Replaced in one step: a program reading the file (the app reading guven.pem while a server
  // restarts) never finds it missing or half written.
  QSaveFile f(yol);
  // QSaveFile writes to a temporary file and renames it on commit; a short write or a failed
  // commit throws.
  if (!f.open(QIODevice::WriteOnly) || f.write(veri) != veri.size() || !f.commit())
    throw GelistirmeHatasi(("yazılamadı: " + yol + ": " + f.errorString()).toStdString());
}

// Keys readable by the owner only.
void gizliYap(const QString& yol) {
  // Applied after openssl has written the key, leaving it readable and writable by the owner only.
  QFile::setPermissions(yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Returns the first existing CA bundle among common distribution paths, or an empty string, in
// which case guven.pem holds only the development CA.
QString sistemKokleri() {
  for (const char* aday : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt",
                           "/etc/ssl/cert.pem"})
    if (QFileInfo::exists(QString::fromLatin1(aday))) return QString::fromLatin1(aday);
  return {};
}

}  // namespace

QString gelistirmeKlasoru() {
  // Precedence is the explicit variable, then XDG_DATA_HOME, then the home folder; whitespace-only
  // values count as unset.
  const QString ortam = qEnvironmentVariable("NIRVEL_GELISTIRME_KLASORU").trimmed();
  if (!ortam.isEmpty()) return QDir::cleanPath(ortam);
  const QString xdg = qEnvironmentVariable("XDG_DATA_HOME").trimmed();
  if (!xdg.isEmpty()) return QDir::cleanPath(xdg + "/nirvel-gelistirme");
  return QDir::cleanPath(QDir::homePath() + "/.local/share/nirvel-gelistirme");
}

quint16 gelistirmePortu() {
  bool tamam = false;
  // Unset or non-numeric values fail toUInt; "0" and "70000" parse but fall outside 1..65535, so
  // all of these give 8765.
  const uint p = qEnvironmentVariable("NIRVEL_GELISTIRME_PORTU").trimmed().toUInt(&tamam);
  return tamam && p > 0 && p <= 65535 ? quint16(p) : quint16(8765);
}

void caOlustur(const QString& klasor, const QString& ad) {
  // A P-256 key without a passphrase (-nodes) and a 3650-day self-signed certificate marked as a
  // critical CA that may sign certificates.
  openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
           "-keyout", klasor + "/ca.key", "-out", klasor + "/ca.crt", "-days", "3650", "-subj",
           "/CN=" + ad, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
           "keyUsage=critical,keyCertSign,cRLSign"});
  gizliYap(klasor + "/ca.key");
}

void sertifikaUret(const QString& caKlasoru, const QString& cikis, const QString& ad,
                   const QStringList& san, bool sunucu) {
  // Holds the CSR and extension file; the folder is removed when this scope ends, including when
  // openssl throws.
  QTemporaryDir gecici;
  if (!gecici.isValid()) throw GelistirmeHatasi("geçici klasör açılamadı");
  const QString istek = gecici.filePath("istek.csr");
  const QString ekler = gecici.filePath("ekler.cnf");
  QByteArray ek = "basicConstraints=CA:FALSE\n";
  ek += sunucu ? "extendedKeyUsage=serverAuth\nkeyUsage=critical,digitalSignature\n"
               : "extendedKeyUsage=clientAuth\nkeyUsage=critical,digitalSignature\n";
  if (!san.isEmpty()) ek += "subjectAltName=" + san.join(',').toUtf8() + "\n";
  yaz(ekler, ek);
  openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
           "-keyout", cikis + ".key", "-out", istek, "-utf8", "-subj", "/CN=" + ad});
  gizliYap(cikis + ".key");
  // A random 64-bit value shifted right by one clears the top bit, giving a positive serial of up
  // to 63 bits written in hex with a 0x prefix; validity is 825 days.
  openssl({"x509", "-req", "-in", istek, "-CA", caKlasoru + "/ca.crt", "-CAkey",
           caKlasoru + "/ca.key", "-set_serial",
           "0x" + QString::number(QRandomGenerator::system()->generate64() >> 1, 16), "-days",
           "825", "-sha256", "-extfile", ekler, "-out", cikis + ".crt"});
}

void gelistirmeCasiniHazirla() {
  const QString klasor = gelistirmeKlasoru();
  if (!QDir().mkpath(klasor))
    throw GelistirmeHatasi(("geliştirme klasörü oluşturulamadı: " + klasor).toStdString());
  // The folder becomes owner-only (0700) before any key is written into it.
  QFile::setPermissions(klasor,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The lock serialises concurrent callers; a lock older than 120 s counts as stale, and a caller
  // waits up to 90 s before throwing.
  QLockFile kilit(klasor + "/.kilit");
  kilit.setStaleLockTime(120000);
  if (!kilit.tryLock(90000)) throw GelistirmeHatasi("geliştirme klasörü kilitli kaldı");

  // A new CA makes the old server certificate useless, so removing it forces the check below to
  // reissue it.
  if (!QFileInfo::exists(klasor + "/ca.crt") || !QFileInfo::exists(klasor + "/ca.key")) {
    caOlustur(klasor, QStringLiteral("Nirvel Gelistirme CA"));
    QFile::remove(klasor + "/sunucu.crt");
  }
  // Reissued when either half is missing.
  if (!QFileInfo::exists(klasor + "/sunucu.crt") || !QFileInfo::exists(klasor + "/sunucu.key"))
    sertifikaUret(klasor, klasor + "/sunucu", QStringLiteral("localhost"),
                  {QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")}, true);

  QByteArray guven;
  if (const QString kokler = sistemKokleri(); !kokler.isEmpty()) guven = oku(kokler);
  // Adds a newline so the last END line of the system bundle is not joined with the BEGIN line of
  // the CA.
  if (!guven.isEmpty() && !guven.endsWith('\n')) guven += '\n';
  guven += oku(klasor + "/ca.crt");
  // Rewritten on every call, so changes to the system roots are picked up.
  yaz(klasor + "/guven.pem", guven);
}

// The client certificate and key exist only in a temporary folder and come back as PEM text; a
// blank name becomes "istemci".
std::pair<QString, QString> istemciKimligiVer(const QString& ad) {
  gelistirmeCasiniHazirla();
  QTemporaryDir gecici;
  if (!gecici.isValid()) throw GelistirmeHatasi("geçici klasör açılamadı");
  const QString cikis = gecici.filePath("istemci");
  sertifikaUret(gelistirmeKlasoru(), cikis,
                ad.trimmed().isEmpty() ? QStringLiteral("istemci") : ad.trimmed(), {}, false);
  return {QString::fromUtf8(oku(cikis + ".crt")), QString::fromUtf8(oku(cikis + ".key"))};
}

bool istemciZinciriGecerli(const QList<QByteArray>& zincirDer, const QString& caDosyasi,
                           QString* neden) {
  // Stores the reason when the caller asked for one and returns false.
  auto hata = [neden](const QString& n) {
    if (neden) *neden = n;
    return false;
  };
  if (zincirDer.isEmpty()) return hata(QStringLiteral("istemci sertifikası yok"));
  // Parses one DER certificate; returns null on input that does not decode.
  auto der = [](const QByteArray& b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    return d2i_X509(nullptr, &p, long(b.size()));
  };
  // Each OpenSSL object is owned by a unique_ptr with its matching free function, so every return
  // path releases it.
  std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> depo(X509_STORE_new(), X509_STORE_free);
  // The CA file is the only trust anchor, so the leaf must chain to it.
  if (X509_STORE_load_file(depo.get(), caDosyasi.toLocal8Bit().constData()) != 1)
    return hata(QStringLiteral("CA okunamadı"));
  std::unique_ptr<X509, decltype(&X509_free)> yaprak(der(zincirDer.first()), X509_free);
  if (!yaprak) return hata(QStringLiteral("sertifika çözülemedi"));
  std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> ara(
      sk_X509_new_null(), [](STACK_OF(X509) * s) { sk_X509_pop_free(s, X509_free); });
  // Entries after the leaf are offered as intermediates; undecodable ones are skipped. The stack
  // owns the pushed certificates and frees them with pop_free.
  for (qsizetype i = 1; i < zincirDer.size(); ++i)
    if (X509* x = der(zincirDer[i])) sk_X509_push(ara.get(), x);
  std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(),
                                                                      X509_STORE_CTX_free);
  X509_STORE_CTX_init(ctx.get(), depo.get(), yaprak.get(), ara.get());
  // The SSL client purpose makes verification reject certificates whose extended key usage is
  // server-only, such as sunucu.crt.
  X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_CLIENT);
  if (X509_verify_cert(ctx.get()) == 1) return true;
  // Turns the context's error code into OpenSSL's text for the reason.
  return hata(
      QString::fromLatin1(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get()))));
}
