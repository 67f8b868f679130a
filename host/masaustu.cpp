#include "masaustu.h"

#include "tepsi.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

Masaustu::Masaustu() = default;
Masaustu::~Masaustu() = default;

bool Masaustu::baskaOrnegeIletildi(int& cikisKodu) {
  const QStringList argumanlar = QCoreApplication::arguments();
  _komut = KomutSatiri::oku(argumanlar);
  if (!_komut.hata.isEmpty()) {
    QTextStream(stderr) << "nirvel-asistan: " << _komut.hata << "\n"
                        << "Seçenekler için: nirvel-asistan --help\n";
    cikisKodu = 2;
    return false;
  }
  cikisKodu = -1;
  // The window does not exist yet: the commands wait for kur().
  _kabuk = std::make_unique<MasaustuKabugu>(nullptr);
  return _tekOrnek.baslat(_kabuk.get(), argumanlar) == TekOrnek::Sonuc::Iletildi;
}

void Masaustu::kur(QWindow* pencere) {
  _kabuk->pencereKur(pencere);
  _tepsi = std::make_unique<Tepsi>(_kabuk.get());
  const bool tepsiVar = Tepsi::kullanilabilir();
  _kabuk->tepsiKur(tepsiVar);
  if (tepsiVar) _tepsi->goster();
  _kabuk->baslat(_komut);
}
