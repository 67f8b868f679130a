/*
 * Serves a two-page setup wizard over plain HTTP on a loopback port that the system picks. The
 * constructor wires each accepted socket to _okundu, which collects bytes per socket in _istekler
 * until the header block ends, then routes on method and path. _yanitla writes one complete
 * response and closes the connection. baslat must succeed before adres yields a usable port. A
 * POST to /bitir runs the finish callback at most once and then ends the whole application shortly
 * after the answer is written.
 */
#include "sihirbaz_sayfasi.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Stylesheet inlined into every page by sayfa, so a page needs no second request.
const char kStil[] = R"(
  body { margin: 0; font-family: "DejaVu Sans", sans-serif; background: #F2F5F9; color: #1E2430; }
  main { max-width: 420px; margin: 0 auto; padding: 32px 24px; }
  h1 { font-size: 22px; color: #1F3864; margin: 0 0 8px; }
  p { font-size: 14px; line-height: 1.5; margin: 0 0 16px; }
  ol { padding: 0; list-style: none; margin: 0 0 24px; }
  li { background: #fff; border: 1px solid #DFE4EE; border-radius: 12px; padding: 14px 16px;
       margin-bottom: 10px; font-size: 14px; line-height: 1.45; }
  li b { display: block; margin-bottom: 2px; }
  li span { color: #5B6474; word-break: break-all; }
  .tamam { color: #1E7B45; font-weight: 600; }
  button { font-family: inherit; width: 100%; border: 0; border-radius: 11px; background: #1F3864; color: #fff;
           font-size: 15px; font-weight: 600; padding: 14px 20px; cursor: pointer; }
)";

// Wraps a title and a body fragment into a full UTF-8 HTML document; both go in as-is, so callers
// escape any text they interpolate.
QByteArray sayfa(const QString& baslik, const QString& icerik) {
  return (QStringLiteral("<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\">"
                         "<meta name=\"viewport\" content=\"width=device-width\"><title>") +
          baslik + QStringLiteral("</title><style>") + QString::fromUtf8(kStil) +
          QStringLiteral("</style></head><body><main>") + icerik +
          QStringLiteral("</main></body></html>"))
      .toUtf8();
}

}  // namespace

SihirbazSayfasi::SihirbazSayfasi(QString sunucuAdresi, std::function<void()> bitince)
    : _sunucuAdresi(std::move(sunucuAdresi)), _bitince(std::move(bitince)) {
  connect(&_sunucu, &QTcpServer::newConnection, this, [this] {
    // Drains every queued connection in one signal, since several can arrive before the slot runs.
    while (QTcpSocket* s = _sunucu.nextPendingConnection()) {
      connect(s, &QTcpSocket::readyRead, this, [this, s] { _okundu(s); });
      // Dropping the buffer here keeps _istekler from holding a key for a socket that closed
      // mid-request; deleteLater lets handlers already running finish with the socket.
      connect(s, &QTcpSocket::disconnected, this, [this, s] {
        _istekler.remove(s);
        s->deleteLater();
      });
    }
  });
}

// Port 0 lets the system choose a free port; only the loopback interface is bound.
bool SihirbazSayfasi::baslat() { return _sunucu.listen(QHostAddress::LocalHost, 0); }

QUrl SihirbazSayfasi::adres() const {
  // serverPort() is 0 until listen succeeds, so this address is meaningful only after baslat
  // returned true.
  return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(_sunucu.serverPort()));
}

void SihirbazSayfasi::_okundu(QTcpSocket* soket) {
  // operator[] creates an empty buffer on the first chunk; data arrives in arbitrary pieces and is
  // appended until the headers are complete.
  QByteArray& istek = _istekler[soket];
  istek += soket->readAll();
  // More than 65536 buffered bytes gets a 413 answer, which also closes the connection.
  if (istek.size() > 64 * 1024) return _yanitla(soket, 413, "text/plain", "istek çok büyük");
  const qsizetype son = istek.indexOf("\r\n\r\n");
  // Without the blank line that ends the headers, wait for the next readyRead.
  if (son < 0) return;
  // A request line such as "GET / HTTP/1.1" splits on spaces into method and path; value() yields
  // empty arrays for missing parts, so a malformed line falls through to 404. Any body is ignored.
  const QList<QByteArray> ilk = istek.left(istek.indexOf("\r\n")).split(' ');
  const QByteArray yontem = ilk.value(0);
  const QByteArray yol = ilk.value(1);
  _istekler.remove(soket);

  // Only the exact path "/" matches; "/?x=1" gets 404.
  if (yontem == "GET" && yol == "/") {
    // The server address is escaped here because sayfa inserts the body fragment unchanged.
    const QString icerik =
        QStringLiteral(
            "<h1>Nirvel Asistan kurulumu</h1>"
            "<p>Bu bilgisayar geliştirme ortamında çalışıyor. Adımlar hazır; kurulumu bitirince "
            "pencere kendini bu bilgisayara bağlar.</p>"
            "<ol>"
            "<li><b>Sunucu</b><span>%1</span></li>"
            "<li><b>İzinler</b><span class=\"tamam\">Geliştirme ortamında gerekmiyor</span></li>"
            "<li><b>Bu bilgisayarın kimliği</b><span class=\"tamam\">Geliştirme sertifika "
            "yetkilisi "
            "hazır</span></li>"
            "</ol>"
            "<form method=\"post\" action=\"/bitir\"><button id=\"bitir\" type=\"submit\">"
            "Kurulumu bitir</button></form>")
            .arg(_sunucuAdresi.toHtmlEscaped());
    return _yanitla(soket, 200, "text/html; charset=utf-8",
                    sayfa(QStringLiteral("Nirvel Asistan kurulumu"), icerik));
  }
  if (yontem == "POST" && yol == "/bitir") {
    // std::exchange clears _bitince before calling it, so a second POST, or one made from inside
    // the callback, finds it empty and runs nothing.
    if (_bitince) std::exchange(_bitince, nullptr)();
    return _yanitla(soket, 200, "text/html; charset=utf-8",
                    sayfa(QStringLiteral("Kurulum tamamlandı"),
                          QStringLiteral("<h1>Kurulum tamamlandı</h1><p>Nirvel Asistan "
                                         "açılıyor…</p>")),
                    true);
  }
  // Everything else, including GET /bitir and POST /, ends up here.
  _yanitla(soket, 404, "text/plain; charset=utf-8", "bulunamadı");
}

void SihirbazSayfasi::_yanitla(QTcpSocket* soket, int kod, const QByteArray& tur,
                               const QByteArray& govde, bool sonra_cik) {
  // The reason phrase is "OK" only for 200; Content-Length counts bytes of the UTF-8 body, not
  // characters.
  QByteArray yanit = "HTTP/1.1 " + QByteArray::number(kod) + (kod == 200 ? " OK" : " Hata") +
                     "\r\nContent-Type: " + tur +
                     "\r\nContent-Length: " + QByteArray::number(govde.size()) +
                     "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + govde;
  soket->write(yanit);
  // Each connection carries exactly one request: the written bytes are flushed before the socket
  // closes.
  soket->disconnectFromHost();
  // The wizard ends with its process; give the page a moment to arrive first.
  if (sonra_cik) QTimer::singleShot(300, qApp, [] { QCoreApplication::exit(0); });
}
