// nirvel-gelistirme-eslestir: stores a development pairing in the app's settings so that the
// chat reaches the development server before a pairing agent exists.
//
//   nirvel-gelistirme-eslestir [--zorla]
//
// Server address wss://localhost:PORT/ws, local endpoint 127.0.0.1:PORT, a client identity
// signed by the development CA. An existing pairing is kept unless --zorla is given.

#include <ayarlar.h>
#include <gelistirme_ortak.h>
#include <hata.h>

#include <qcorotask.h>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication uygulama(argc, argv);
  // The app's own names, so that the same preferences file is written.
  QCoreApplication::setOrganizationName(QStringLiteral("Nirvel"));
  QCoreApplication::setApplicationName(QStringLiteral("Nirvel Asistan"));
  const bool zorla = uygulama.arguments().contains(QStringLiteral("--zorla"));
  QTextStream cikti(stdout);

  auto is = [&]() -> QCoro::Task<int> {
    auto ayarlar = co_await Ayarlar::yukle();
    if (!zorla && !(co_await ayarlar->anahtar()).isEmpty()) {
      cikti << "Uygulama zaten eşleştirilmiş; dokunulmadı (--zorla ile değiştirilir)." << Qt::endl;
      co_return 0;
    }
    const QString port = QString::number(gelistirmePortu());
    const auto [sertifika, anahtar] = istemciKimligiVer("nirvel-asistan-" + ayarlar->cihazId());
    co_await ayarlar->eslestirmeKaydet(QStringLiteral("gelistirme-anahtari"), ayarlar->cihazId(),
                                       anahtar, sertifika, "wss://localhost:" + port + "/ws");
    co_await ayarlar->yerelUcYaz("127.0.0.1:" + port);
    cikti << "Geliştirme eşleştirmesi kaydedildi: wss://localhost:" << port << "/ws" << Qt::endl;
    co_return 0;
  };
  try {
    return QCoro::waitFor(is());
  } catch (const NirvelHatasi& e) {
    QTextStream(stderr) << "Eşleştirme kaydedilemedi: " << e.mesaj << Qt::endl;
  } catch (const std::exception& e) {
    QTextStream(stderr) << "Eşleştirme kaydedilemedi: " << e.what() << Qt::endl;
  }
  return 1;
}
