#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>

// Development-only certificate authority shared by the development server and agent.
// The folder is NIRVEL_GELISTIRME_KLASORU, else $XDG_DATA_HOME/nirvel-gelistirme, else
// ~/.local/share/nirvel-gelistirme. It holds ca.crt, ca.key, sunucu.crt, sunucu.key and
// guven.pem (system roots + the development CA, meant for SSL_CERT_FILE).

class GelistirmeHatasi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

QString gelistirmeKlasoru();

// The port of the development server: NIRVEL_GELISTIRME_PORTU, default 8765.
quint16 gelistirmePortu();

// Creates the folder, the CA and the server certificate (SAN DNS:localhost, IP:127.0.0.1) on
// first use with the openssl program; rewrites guven.pem every time. Safe to call from two
// processes at once. Throws GelistirmeHatasi.
void gelistirmeCasiniHazirla();

// A new client identity signed by the development CA: (PEM certificate, PEM private key).
std::pair<QString, QString> istemciKimligiVer(const QString& ad);

// Whether a client certificate chain (DER, leaf first) leads to the CA in `caDosyasi` and is
// meant for clients. `neden` receives OpenSSL's reason on failure.
bool istemciZinciriGecerli(const QList<QByteArray>& zincirDer, const QString& caDosyasi,
                           QString* neden = nullptr);

// Building blocks, also used by tests with their own throwaway folders.
// Writes `klasor`/ca.crt and ca.key for a CA named `ad`.
void caOlustur(const QString& klasor, const QString& ad);
// Writes `cikis`.crt and `cikis`.key: a certificate for `ad` signed by the CA in `caKlasoru`.
// `san` entries are written as given ("DNS:localhost", "IP:127.0.0.1"); `sunucu` chooses the
// server or the client purpose.
void sertifikaUret(const QString& caKlasoru, const QString& cikis, const QString& ad,
                   const QStringList& san, bool sunucu);
