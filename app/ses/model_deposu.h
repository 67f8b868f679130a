#pragma once

#include "cekirdek/hata.h"
#include "cekirdek/ses_modeli.h"

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Zaman;

// One progress report of a model download.
struct ModelIlerlemesi {
  QString durum = QStringLiteral("İndiriliyor");
  qint64 inen = 0;    // bytes of the model file present so far, a resumed part included
  qint64 toplam = 0;  // expected total; 0 or less when unknown

  std::optional<double> oran() const;  // none while the total is unknown
  QString ozet() const;                // "5 / 252 MB" or "5 MB"
  static QString _mb(qint64 bayt);
};

// A download failure with a ready sentence for the user.
class ModelHatasi : public NirvelHatasi {
 public:
  using NirvelHatasi::NirvelHatasi;
};

// Ends a download the user cancelled; carries nothing and is not shown.
class ModelIptalEdildi : public std::exception {
 public:
  const char* what() const noexcept override { return "model indirmesi iptal edildi"; }
};

// Where the speech models come from. Tests point it at plain http on loopback.
struct ModelKaynagi {
  QString sunucu = QStringLiteral("huggingface.co");  // host, optionally ":port" and a path
  QString depo = QStringLiteral("ggerganov/whisper.cpp");
  QString sema = QStringLiteral("https");

  // The public host, or the mirror named by HF_ENDPOINT (a base address such as
  // "http://127.0.0.1:8080" or "https://mirror.example/hf"), as the model hub's own tools do.
  static ModelKaynagi ortamdan();
};

// Expected size in bytes of a model's file; "shown as" on the setup screen is this ÷ 1 MiB.
qint64 whisperBoyutu(SesModeli model);
// SHA-256 of a model's file as lower-case hex when known here; empty leaves the check to the
// digest the host announces, or else to the exact expected size.
QByteArray whisperOzeti(SesModeli model);

// Speech model files on this computer: presence, resumable download, deletion, old builds.
// File checks are immediate; only the download waits on the network.
class ModelDeposu : public QObject {
  Q_OBJECT
 public:
  using IlerlemeBildirimi = std::function<void(const ModelIlerlemesi&)>;
  using IptalSorusu = std::function<bool()>;

  // The per-user data folder of the app, looked up once, and ModelKaynagi::ortamdan().
  explicit ModelDeposu(QObject* ust = nullptr);
  ModelDeposu(ModelKaynagi kaynak, QString klasor, Zaman& zaman, QObject* ust = nullptr);

  // Path of a usable model file (at least 90 % of the expected size), or none.
  std::optional<QString> whisperYolu(SesModeli model) const;
  QString whisperKlasoru() const;
  // Path of the downloaded (or already present) file. Fails with ModelHatasi,
  // ModelIptalEdildi, or NirvelHatasi for other failures (files, TLS).
  QCoro::Task<QString> whisperIndir(SesModeli model, IlerlemeBildirimi ilerleme = {},
                                    IptalSorusu iptalMi = {});
  // Bytes of a cut download that the next whisperIndir would resume; 0 when there is none or
  // when it would start over.
  qint64 yarimKalan(SesModeli model) const;
  // Deletes the model file; a partial download is kept for a later resume.
  void whisperSil(SesModeli model);
  // Removes the older builds of `small` once the current one is present.
  void eskiDosyalariSil();

  QString _whisperDosyasi(SesModeli model) const;
  QString _whisperAdresi(SesModeli model) const;

 private:
  QCoro::Task<> _indir(QString adres, qint64 beklenen, QByteArray ozet, QString kismi,
                       std::function<void(qint64, qint64)> bildir, IptalSorusu iptalMi);

  ModelKaynagi _kaynak;
  QString _klasor;
  Zaman& _zaman;
};
