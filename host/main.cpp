#include "pencere.h"
#include "platform_servisleri.h"

#include <main.h>

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QGuiApplication>
#include <QQuickStyle>

int main(int argc, char** argv) {
  grafikOnbelleginiDenetle();
  // The web view's native half: Qt wants it before the application object exists.
  QtWebEngineQuick::initialize();
  QGuiApplication uygulama(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Nirvel"));
  QCoreApplication::setApplicationName(QStringLiteral("Nirvel Asistan"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Nirvel Asistan"));
  QGuiApplication::setDesktopFileName(QStringLiteral("nirvel-asistan"));
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Nirvel/logo.png")));
  QQuickStyle::setStyle(QStringLiteral("Material"));

  AnaPencere pencere;
  platformServisleriniKaydet(masaustuPlatformServisleri());
  pencere.show();
  auto baslangic = uygulamaMain(&pencere);
  return uygulama.exec();
}
