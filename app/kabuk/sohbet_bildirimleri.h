#pragma once

#include "kabuk/sohbet_eklentisi.h"
#include "masaustu/bildirici.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <chrono>

class GucSorusu;
class IzinUyarisi;
class Sayac;
class Zaman;

// The chat's desktop notifications, only while the window is in the background and the user has
// not turned them off: a finished answer, a power approval waiting, a required permission off,
// the link lost for more than a minute. Each goes when the user deals with it in the window.
class SohbetBildirimleri : public SohbetEklentisi {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr std::chrono::seconds kKopukluk{60};
  // An answer's notification shows at most this much of its first line.
  static constexpr qsizetype kOzetUzunlugu = 120;

  explicit SohbetBildirimleri(QObject* ebeveyn = nullptr);
  ~SohbetBildirimleri() override;

  // From QML: the D-Bus notifier and the session's clock.
  void componentComplete() override;
  // Follows `durum` and shows through `bildirici` (not owned), timing with `zaman`.
  void kur(SohbetEkraniDurumu* durum, Bildirici* bildirici, Zaman& zaman);

  // The first non-blank line of an answer, made safe to show and cut to kOzetUzunlugu.
  static QString ozet(const QString& cevap);

 private:
  bool _goster(Bildirici::Tur tur, const QString& baslik, const QString& govde);
  void _cevapBitti(const QString& metin);
  void _gucOnayi(GucSorusu* soru);
  void _izinUyarisi(IzinUyarisi* uyari);
  void _baglantiDegisti();
  void _kopuklukDoldu();
  void _etkinlikDegisti();
  void _tiklandi(Bildirici::Tur tur);

  QPointer<Bildirici> _bildirici;
  Zaman* _zaman = nullptr;
  Sayac* _kopukluk = nullptr;
  bool _karsilanmisti = false;
  QMetaObject::Connection _pencereAboneligi;
};
