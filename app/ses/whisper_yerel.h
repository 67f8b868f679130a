#pragma once

#include "cekirdek/hata.h"
#include "cekirdek/zaman.h"

#include <qcorotask.h>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QWindow;

// The speech library answered without a transcript; mesaj is the library's own message.
class WhisperHatasi : public NirvelHatasi {
 public:
  using NirvelHatasi::NirvelHatasi;
};

// The speech library could not be called or gave an answer that is not ours to read.
class WhisperCagriHatasi : public NirvelHatasi {
 public:
  using NirvelHatasi::NirvelHatasi;
};

// The native library (or libwhisper under it) cannot be loaded on this computer.
class WhisperKutuphaneYok : public WhisperCagriHatasi {
 public:
  using WhisperCagriHatasi::WhisperCagriHatasi;
};

// No answer in time; the native call runs on and the queue still waits for it.
class WhisperZamanAsimi : public WhisperCagriHatasi {
 public:
  using WhisperCagriHatasi::WhisperCagriHatasi;
};

// Which native speech library answers: `temel` over libwhisper (its own package, where the
// distribution has libwhisper), `yerlesik` our own engine (in the main package, everywhere).
// The label only appears in log lines.
enum class WhisperKutuphane { temel, yerlesik };
QString etiket(WhisperKutuphane kutuphane);

struct WhisperSonucu {
  QString metin;
  WhisperKutuphane kutuphane = WhisperKutuphane::temel;
  int audioCtx = 0;
  double loadMs = 0;
  double fullMs = 0;
  QHash<QString, double> sureler;  // stage name -> ms, from the library's timing report

  double encodeMs() const { return sureler.value(QStringLiteral("encode")); }
  double decodeMs() const {
    return sureler.value(QStringLiteral("decode")) + sureler.value(QStringLiteral("batchd")) +
           sureler.value(QStringLiteral("prompt"));
  }
};

// Drives the native speech library through its one JSON "request" function: each call on its own
// short-lived worker thread, one transcription at a time, the model kept loaded between dictations
// and released when the app has been idle or paused. Paused means no window of the app is on
// screen (all minimised or hidden to the tray); a window merely behind another one is not.
class WhisperYerel : public QObject {
  Q_OBJECT
 public:
  static WhisperYerel& ornek();
  // An instance over another library file or clock (tests, benchmarks); `kutuphane` names the
  // library in results and log lines.
  explicit WhisperYerel(QString kutuphaneYolu, Zaman& zaman = Zaman::sistem(),
                        QObject* ust = nullptr,
                        WhisperKutuphane kutuphane = WhisperKutuphane::temel);
  ~WhisperYerel() override;

  QCoro::Task<WhisperSonucu> cevir(QString modelYolu, qint64 ornekSayisi, QString wavYolu);
  // Why the native library cannot be loaded here; none when it can (it then stays loaded).
  std::optional<QString> kutuphaneSorunu() const;
  QCoro::Task<> serbestBirak();

  static int baglamKareleri(qint64 ornekSayisi);
  // The library the shared instance uses: the first in the order of preference that loads here.
  static WhisperKutuphane otomatikKutuphane();
  static WhisperKutuphane destekledigiEnIyi();
  // Where the app looks for a native library: in the folders of LD_LIBRARY_PATH (as the loader
  // would), then beside the app library; else the bare file name, left to the loader.
  static QString kutuphaneYolu(WhisperKutuphane kutuphane);
  static QString varsayilanKutuphaneYolu();

  static QHash<QString, double> _sureleriAyikla(const QString& rapor);
  // The library's answer text as an object, then as a result; WhisperCagriHatasi when it is not
  // ours to read, WhisperHatasi when it carries the library's own failure.
  static QJsonObject _cevapOku(const QByteArray& cevap);
  static WhisperSonucu _sonucOku(const QJsonObject& cevap);

 private:
  class Bekleyen;
  class Is;

  static QByteArray _istekMetni(const QString& modelYolu, const QString& wavYolu, int baglam);
  std::shared_ptr<Is> _izoleCalistir(QByteArray istek);
  static QJsonObject _istekYap(const QString& kutuphaneYolu, const QByteArray& istek);
  static QCoro::Task<> _bekle(std::shared_ptr<Bekleyen> b);
  bool eventFilter(QObject* nesne, QEvent* olay) override;
  void _gozlemciKur();
  void _pencereyiIzle(QWindow* pencere);
  void _gorunurlukDegisti();
  void _sayaciYenidenKur(std::chrono::milliseconds sure);
  void _sayaciDurdur();

  QString _kutuphaneYolu;
  WhisperKutuphane _kutuphane;
  Zaman& _zaman;
  std::shared_ptr<Bekleyen> _kuyrukSonu;
  QList<WhisperKutuphane> _yukluler;  // variants that may hold a loaded model
  Sayac* _bosSayaci = nullptr;
  bool _gozlemciKurulu = false;
  bool _duraklatildi = false;
};
