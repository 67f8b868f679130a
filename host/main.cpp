#include "masaustu.h"
#include "pencere.h"
#include "platform_servisleri.h"

#include <cekirdek/gorev.h>
#include <main.h>
#include <masaustu/sihirbaz_kutuphanesi.h>

#include <QApplication>
#include <QQuickStyle>

int main(int argc, char** argv) {
  // --help and --version need no display.
  if (const int kod = yalnizBilgiIstendiyse(argc, argv, QStringLiteral(NIRVEL_SURUM)); kod >= 0)
    return kod;
  grafikOnbelleginiDenetle();
  // What the wizard's web engine needs before the application object exists; the engine
  // itself is loaded only when a wizard opens.
  SihirbazKutuphanesi::hazirla();
  // Widgets for the tray icon and its menu.
  QApplication uygulama(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Nirvel"));
  QCoreApplication::setApplicationName(QStringLiteral("Nirvel Asistan"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Nirvel Asistan"));
  QGuiApplication::setDesktopFileName(QStringLiteral("nirvel-asistan"));
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Nirvel/logo.png")));
  QQuickStyle::setStyle(QStringLiteral("Material"));

  Masaustu masaustu;
  int kod = -1;
  if (masaustu.baskaOrnegeIletildi(kod)) return 0;
  if (kod >= 0) return kod;

  AnaPencere pencere;
  platformServisleriniKaydet(masaustuPlatformServisleri());
  masaustu.kur(&pencere);
  gorevBaslat(uygulamaMain(&pencere, masaustu.kabuk()), lcHost, "Uygulama başlatılamadı");
  pencere.ilkKaredenSonra([] { platformServisleriniKaydet(ilkKaredenSonrakiServisler()); });
  return uygulama.exec();
}
