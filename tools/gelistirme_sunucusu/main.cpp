// nirvel-gelistirme-sunucusu: a development stand-in of the assistant's server.
//
//   nirvel-gelistirme-sunucusu [--senaryo DOSYA] [--port PORT] [--yalniz-hazirla]
//
// Listens on wss://127.0.0.1:PORT (NIRVEL_GELISTIRME_PORTU, default 8765) with the server
// certificate of the development folder (see gelistirme_ortak.h) and requires a client
// certificate signed by the development CA (else HTTP 400). --yalniz-hazirla only creates the
// folder, CA and guven.pem, then exits.
//
// Standard output: "HAZIR PORT" once listening, then one line per event (BAGLANTI, ALINDI json,
// KOPTU code reason, RED status reason, TAMAM/BILINMEYEN for control lines).
// Standard input: control lines, each applied to every open connection:
//   pc bagli [AD] | pc kopuk        pc-status with the computer connected or not
//   izin ID ver|al|bilinmiyor       grant, revoke or un-report (no "granted") a permission,
//                                   then pc-status
//   izinler JSON                    replace the permission list (a JSON array, sent as it is),
//                                   then pc-status
//   guc-onay [EYLEM] [ogesiz] [etiketsiz] [istek=ID]
//                                   power-state asking to approve EYLEM (default shutdown), with
//                                   items and confirmLabel unless told otherwise, requestId only
//                                   when given; the same line again sends the same approval
//   guc-durumu JSON                 power-state with the members of the JSON object as they are
//   guc DURUM                       power-state with that state
//   guncelleme [MANIFEST]           update-info (no manifest when omitted)
//   hata MESAJ | olumcul MESAJ      an error, the second one fatal
//   kapat [KOD] [NEDEN]             close every connection with that code and reason
//   reddet KOD                      answer every upgrade with HTTP KOD (0: accept again)
//   ara MS                          pause between answer pieces
//   duzeltme geciktir MS            answer corrections MS later
//   duzeltme yut                    leave corrections unanswered
//   duzeltme cevapla                answer corrections at once again (the default)
//   ham METIN                       send METIN as it is (any text frame)
//   kes                             drop every connection at once (no close frame)
//   sessiz                          open connections go half-open: no data, no FIN
//   tls bozuk|duzgun                cut off the TLS handshake of new connections, or not
// In the chat box, "/hata", "/olumcul", "/guc", "/kapat", "/pc-kopuk", "/pc-bagli",
// "/guncelleme" and "/uzun" trigger the same from the app; "/markdown" answers with every kind of
// Markdown the chat renders, plus raw HTML that it must show as text.

#include "gelistirme_sunucusu.h"

#include <gelistirme_ortak.h>

#include <unistd.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication uygulama(argc, argv);
  QCoreApplication::setApplicationName("nirvel-gelistirme-sunucusu");
  QCommandLineParser p;
  p.setApplicationDescription("Nirvel Asistan geliştirme sunucusu");
  p.addHelpOption();
  p.addOption({"senaryo", "JSON senaryo dosyası", "dosya"});
  p.addOption({"port", "Dinlenecek port (varsayılan NIRVEL_GELISTIRME_PORTU ya da 8765)", "port"});
  p.addOption({"yalniz-hazirla", "Yalnızca geliştirme CA'sını ve guven.pem'i hazırla"});
  p.process(uygulama);

  QTextStream cikti(stdout);
  QTextStream hata(stderr);
  try {
    gelistirmeCasiniHazirla();
  } catch (const std::exception& e) {
    hata << "Geliştirme CA'sı hazırlanamadı: " << e.what() << Qt::endl;
    return 1;
  }
  if (p.isSet("yalniz-hazirla")) {
    cikti << gelistirmeKlasoru() << Qt::endl;
    return 0;
  }

  Senaryo senaryo;
  try {
    senaryo = Senaryo::oku(p.value("senaryo"));
  } catch (const std::exception& e) {
    hata << "Senaryo okunamadı: " << e.what() << Qt::endl;
    return 2;
  }
  quint16 port = gelistirmePortu();
  if (p.isSet("port")) {
    bool tamam = false;
    const uint deger = p.value("port").toUInt(&tamam);
    if (!tamam || deger > 65535) {
      hata << "Geçersiz port: " << p.value("port") << Qt::endl;
      return 2;
    }
    port = quint16(deger);
  }

  GelistirmeSunucusu sunucu(std::move(senaryo), cikti);
  if (!sunucu.dinle(port)) {
    hata << "Dinlenemedi (127.0.0.1:" << port << "): " << sunucu.hata() << Qt::endl;
    return 3;
  }
  cikti << "HAZIR " << sunucu.port() << Qt::endl;

  // Control lines from standard input; at its end the server keeps running.
  QSocketNotifier girdi(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray tampon;
  QObject::connect(&girdi, &QSocketNotifier::activated, [&] {
    char parca[4096];
    const ssize_t n = ::read(STDIN_FILENO, parca, sizeof parca);
    if (n <= 0) {
      girdi.setEnabled(false);
      return;
    }
    tampon.append(parca, n);
    qsizetype son;
    while ((son = tampon.indexOf('\n')) >= 0) {
      const QString satir = QString::fromUtf8(tampon.left(son));
      tampon.remove(0, son + 1);
      sunucu.komut(satir);
    }
  });
  return uygulama.exec();
}
