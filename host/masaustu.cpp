#include "masaustu.h"

#include "tepsi.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

Masaustu::Masaustu() {
  QObject::connect(&_sinyaller, &SonlanmaSinyalleri::alindi, &_sinyaller, [this] {
    if (_kabuk)
      _kabuk->cikis();
    else
      QCoreApplication::quit();
  });
}
Masaustu::~Masaustu() = default;

bool Masaustu::baskaOrnegeIletildi(int& cikisKodu) {
  const QStringList argumanlar = QCoreApplication::arguments();
  _komut = KomutSatiri::oku(argumanlar);
  if (!_komut.hata.isEmpty()) {
    QTextStream(stderr) << hataMetni(_komut.hata);
    cikisKodu = 2;
    return false;
  }
  cikisKodu = -1;
  // The window does not exist yet: the commands wait for kur().
  _kabuk = std::make_unique<MasaustuKabugu>(nullptr);
  switch (_tekOrnek.baslat(_kabuk.get(), argumanlar)) {
    case TekOrnek::Sonuc::Iletildi:
      return true;
    case TekOrnek::Sonuc::YanitYok:
      // The owner holds the name but does not answer: never a second window (said in the log).
      cikisKodu = 1;
      return false;
    default:
      return false;
  }
}

void Masaustu::kur(QWindow* pencere) {
  _kabuk->pencereKur(pencere);
  _tepsi = std::make_unique<Tepsi>(_kabuk.get());
  const bool tepsiVar = Tepsi::kullanilabilir();
  _kabuk->tepsiKur(tepsiVar);
  if (tepsiVar) _tepsi->goster();
  _kabuk->baslat(_komut);
}
