#include "pencere.h"

#include <gunluk.h>
#include <main.h>

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QAudioDevice>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QQuickStyle>
#include <QSettings>
#include <functional>

namespace {

// The host's share of the platform layers, in a fixed order; a failing one is logged and
// start-up goes on. The web view is initialised in main, before the application object, as
// Qt requires; this build has no QR scanner.
void platformKatmanlariniKur() {
  const std::pair<const char*, std::function<void()>> katmanlar[] = {
      {"güvenli anahtar deposu",
       [] { uygulamaGizliDeposunuAyarla(std::make_shared<AnahtarlikDepo>()); }},
      {"sürüm bilgisi",
       [] {
         QCoreApplication::setApplicationVersion(QStringLiteral(NIRVEL_SURUM));
         qApp->setProperty("yapiNumarasi", QStringLiteral(NIRVEL_YAPI_NUMARASI));
       }},
      {"mikrofon",
       [] {
         if (QMediaDevices::audioInputs().isEmpty())
           throw std::runtime_error("ses girişi aygıtı yok");
       }},
      {"tercih deposu",
       [] {
         QSettings s;
         if (s.status() != QSettings::NoError) throw std::runtime_error("tercih dosyası okunamadı");
       }},
  };
  for (const auto& [ad, kur] : katmanlar) {
    try {
      kur();
    } catch (const std::exception& h) {
      qCWarning(lcUygulama) << "Platform katmanı kurulamadı: " << ad << h.what();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QtWebEngineQuick::initialize();
  QGuiApplication uygulama(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Nirvel"));
  QCoreApplication::setApplicationName(QStringLiteral("Nirvel Asistan"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Nirvel Asistan"));
  QGuiApplication::setDesktopFileName(QStringLiteral("nirvel-asistan"));
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Nirvel/logo.png")));
  QQuickStyle::setStyle(QStringLiteral("Material"));

  AnaPencere pencere;
  platformKatmanlariniKur();
  pencere.show();
  auto baslangic = uygulamaMain(&pencere);
  return uygulama.exec();
}
