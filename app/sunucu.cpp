#include "sunucu.h"

struct Sunucu::BekleyenSonuc {};

Sunucu::Sunucu(Zaman& zaman, QObject* ebeveyn) : QObject(ebeveyn), _zaman(zaman) {}
Sunucu::~Sunucu() = default;
void Sunucu::basla(QString, QString, QString, QString, std::optional<SertifikaCifti>,
                   std::optional<QString>) {}
void Sunucu::dur() {}
void Sunucu::kapat() { _kapali = true; }
QString Sunucu::sohbetGonder(QString, QString, bool) { return yeniIstekId(); }
void Sunucu::iptalEt(QString) {}
void Sunucu::oturumSifirla(QString) {}
QCoro::Task<std::optional<QString>> Sunucu::duzeltmeIste(QString) { co_return std::nullopt; }
void Sunucu::gucIstegiGonder(QString, bool) {}
void Sunucu::izinAc(QString) {}
void Sunucu::yeniSurumuSor() {}
bool Sunucu::pcBagli() const { return false; }
std::optional<QString> Sunucu::pcAdi() const { return std::nullopt; }
QList<PcIzni> Sunucu::pcIzinleri() const { return {}; }
std::optional<TlsIstemcisi> Sunucu::guvenliIstemci(const std::optional<SertifikaCifti>&,
                                                   const std::optional<QString>&) {
  return std::nullopt;
}
std::optional<UcAdresi> Sunucu::ucCoz(const QString&) { return std::nullopt; }
