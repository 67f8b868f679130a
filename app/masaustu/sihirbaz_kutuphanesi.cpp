/*
 * Loads the wizard's web-view library at run time and names the QML page it provides. hazirla has
 * to run before the application object exists. yukle keeps one static QLibrary, so after a
 * successful load, later calls only return the page address.
 */
#include "masaustu/sihirbaz_kutuphanesi.h"

#include "cekirdek/gunluk.h"

#include <dlfcn.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QQuickWindow>

namespace SihirbazKutuphanesi {

void hazirla() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
}

QString yol() {
  Dl_info bilgi{};
  // dladdr on one of this code's own functions gives the file that function was linked into, so
  // the path follows the app library rather than the executable.
  if (!dladdr(reinterpret_cast<void*>(&SihirbazKutuphanesi::yol), &bilgi) || !bilgi.dli_fname)
    return {};
  return QFileInfo(QString::fromLocal8Bit(bilgi.dli_fname)).absolutePath() +
         QStringLiteral("/libnirvel-sihirbaz.so");
}

QUrl yukle(QString* hata) {
  static QLibrary kutuphane;
  if (!kutuphane.isLoaded()) {
    kutuphane.setFileName(yol());
    if (!kutuphane.load()) {
      qCWarning(lcMasaustu).noquote()
          << QStringLiteral("Kurulum ekranının web görünümü yüklenemedi: ") + kutuphane.errorString();
      if (hata)
        *hata = QStringLiteral(
            "Kurulum ekranı gösterilemiyor: web görünümü bileşeni eksik ya da bozuk. "
            "Nirvel Asistan'ı yeniden kurup tekrar deneyin.");
      return {};
    }
  }
  return QUrl(QStringLiteral("qrc:/qt/qml/Nirvel/Sihirbaz/SihirbazSayfasi.qml"));
}

}  // namespace SihirbazKutuphanesi
