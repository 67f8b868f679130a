#include "wss_istemci.h"

#include <QSslSocket>

QSslConfiguration varsayilanTlsYapilandirmasi() {
  return QSslConfiguration::defaultConfiguration();
}

void istemciKimligiEkle(QSslConfiguration&, const QByteArray&, const QByteArray&) {}

WssIstemci::WssIstemci(Zaman& zaman, QObject* ebeveyn) : QObject(ebeveyn), _zaman(zaman) {}
WssIstemci::~WssIstemci() = default;
void WssIstemci::ac(const QUrl&, const QSslConfiguration&, const std::optional<UcAdresi>&) {}
bool WssIstemci::metinGonder(const QString&) { return false; }
bool WssIstemci::ikiliGonder(const QByteArray&) { return false; }
bool WssIstemci::pingGonder(const QByteArray&) { return false; }
void WssIstemci::kapat(quint16, const QString&) {}
QByteArray WssIstemci::httpBasligi(const QByteArray&) const { return {}; }
