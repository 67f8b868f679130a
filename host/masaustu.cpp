#include "masaustu.h"

#include "pencere.h"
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

void Masaustu::kur(AnaPencere* pencere) {
  _kabuk->pencereKur(pencere);
  // Whether the desktop has a tray is a question to the tray's watcher on the session bus: a
  // start in the tray needs the answer first, a shown window asks after its first frame.
  if (_komut.gizli) _tepsiyiKur();
  _kabuk->baslat(_komut);
  if (!_komut.gizli) pencere->ilkKaredenSonra([this] { _tepsiyiKur(); });
}

void Masaustu::_tepsiyiKur() {
  const bool tepsiVar = Tepsi::kullanilabilir();
  _kabuk->tepsiKur(tepsiVar);
  // The icon and its menu (QtWidgets) only where they can be shown.
  if (!tepsiVar) return;
  _tepsi = std::make_unique<Tepsi>(_kabuk.get());
  _tepsi->goster();
}
