/*
 * Keeps a tray icon in step with the desktop shell. The menu's actions call the shell's slots
 * directly, and a click on the icon calls `gosterVeyaGizle`. Whenever the shell emits
 * `durumDegisti`, `_durumuYaz` redraws the icon, tooltip and dictation label, and it runs once at
 * construction too. The icon stays hidden until `goster` is called.
 */
#include "tepsi.h"

#include <kabuk/masaustu_kabugu.h>

namespace {

QIcon simge(const char* ad) {
  // For example, simge("bagli") loads ":/nirvel/tepsi/tepsi-bagli.svg" from the resources.
  return QIcon(QStringLiteral(":/nirvel/tepsi/tepsi-%1.svg").arg(QLatin1String(ad)));
}

}  // namespace

Tepsi::Tepsi(MasaustuKabugu* kabuk, QObject* ebeveyn) : QObject(ebeveyn), _kabuk(kabuk) {
  // Every action is in the menu before the tray takes it: the exported menu is built then.
  _menu.addAction(QStringLiteral("Göster"), kabuk, &MasaustuKabugu::goster);
  // The pointer is kept so the label can change with the dictation state.
  _dikte = _menu.addAction(QStringLiteral("Dikte"), kabuk, &MasaustuKabugu::dikte);
  _menu.addAction(QStringLiteral("Yeni konuşma"), kabuk, &MasaustuKabugu::yeniKonusma);
  _menu.addSeparator();
  _menu.addAction(QStringLiteral("Çıkış"), kabuk, &MasaustuKabugu::cikis);
  // The menu is a member, so it lives exactly as long as the icon that shows it.
  _simge.setContextMenu(&_menu);
  connect(&_simge, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    // Context clicks open the menu instead, and middle clicks are ignored.
    if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
      _kabuk->gosterVeyaGizle();
  });
  connect(kabuk, &MasaustuKabugu::durumDegisti, this, &Tepsi::_durumuYaz);
  // Draws the state before the first change signal arrives.
  _durumuYaz();
}

bool Tepsi::kullanilabilir() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void Tepsi::goster() { _simge.show(); }

void Tepsi::_durumuYaz() {
  QString durum;
  // A waiting approval takes the icon over, whatever the link state.
  if (_kabuk->onayBekliyor()) {
    _simge.setIcon(simge("onay-bekliyor"));
    durum = QStringLiteral("Onayınızı bekleyen bir güç işlemi var");
  } else {
    switch (_kabuk->baglanti()) {
      case MasaustuKabugu::Baglanti::Bagli:
        _simge.setIcon(simge("bagli"));
        durum = QStringLiteral("Bağlı");
        break;
      case MasaustuKabugu::Baglanti::BagliDegil:
        _simge.setIcon(simge("bagli-degil"));
        durum = QStringLiteral("Bağlı değil");
        break;
      case MasaustuKabugu::Baglanti::Reddedildi:
        _simge.setIcon(simge("reddedildi"));
        durum = QStringLiteral("Bağlantı reddedildi: bu bilgisayarın kimliği geçersiz");
        break;
    }
  }
  // For example, "Nirvel Asistan — Bağlı".
  _simge.setToolTip(QStringLiteral("Nirvel Asistan — ") + durum);
  _dikte->setText(_kabuk->dikteDinliyor() ? QStringLiteral("Dikteyi bitir")
                                          : QStringLiteral("Dikte"));
}
