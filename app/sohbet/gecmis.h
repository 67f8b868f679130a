#pragma once

#include "cekirdek/zaman.h"
#include "mesaj.h"
#include "sohbet/gecmis_veritabani.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Every conversation in an SQLite database in the per-user data folder: the current one, so
// that it survives a restart, and the earlier ones, kept as an archive (see Arsiv). A message is
// written when it is added and again when it ends; a growing answer is written at most once
// every kAraKayit and never more than about kAraKayit behind. A write never waits long for a
// locked file: it is kept and tried again; a history that cannot be written is said once, and
// the conversation goes on. The file itself (schema, opening, index) is GecmisVeritabani's.
class Gecmis {
 public:
  // <per-user data folder>/gecmis.sqlite
  static QString varsayilanYol();

  // Opens (or creates) the database at `yol` for the conversation `oturumId` and reads its
  // messages; those of other conversations stay in the archive. A database that cannot be read
  // is moved aside and a new one started; one that is read-only is left as it is, and one that
  // is locked is tried again every kYenidenDeneme, what is said meanwhile kept for it.
  // sorun() then says so in a sentence for the user.
  Gecmis(QString yol, QString oturumId, Zaman& zaman = Zaman::sistem());
  ~Gecmis();
  Gecmis(const Gecmis&) = delete;
  Gecmis& operator=(const Gecmis&) = delete;

  // The stored messages, oldest first (handed over once). An answer that was still streaming
  // comes back ended: marked as stopped, or "(iptal edildi)" when it had no text yet.
  // A request that got no full answer is offered again ("Tekrar gönder").
  std::vector<std::shared_ptr<Mesaj>> al() { return std::move(_okunan); }
  // Sets `tekrar` on the messages, oldest first, that ended their request without an answer.
  static void tekrarlariKur(const std::vector<std::shared_ptr<Mesaj>>& mesajlar);
  const std::optional<QString>& sorun() const { return _sorun; }

  // Told, at most once, in a sentence for the user, when writing stops working after the start.
  void bildiriciKur(std::function<void(const QString&)> bildirici) {
    _bildirici = std::move(bildirici);
  }

  // Adds `m` to the conversation, or writes it again as it is now.
  void yaz(const std::shared_ptr<Mesaj>& m);
  // `m`'s text grew: written at once when kAraKayit has passed since it was last written, else
  // when it has.
  void buyudu(const std::shared_ptr<Mesaj>& m);
  void sil(const std::shared_ptr<Mesaj>& m);
  // A new conversation: the old one stays in the archive; later messages belong to `oturumId`.
  void yeniOturum(const QString& oturumId);
  // Writes what waits now (if the file lets it).
  void bosalt();
  // Writes what waits, empties the log into the file and closes it: nothing more is written.
  // For the end of the program (also on a signal to end).
  void kapat();
  // Something waits to be written.
  bool bekleyenVar() const {
    return !_sira.empty() || !_silinecekler.empty() || !_birakilanlar.empty();
  }

  static QString rolMetni(Mesaj::Gonderen rol) { return GecmisVeritabani::rolMetni(rol); }
  static std::optional<Mesaj::Gonderen> rolOku(const QString& metin) {
    return GecmisVeritabani::rolOku(metin);
  }

  // While an answer streams, what a crash could lose at most.
  static constexpr std::chrono::milliseconds kAraKayit{1000};
  // How long a write waits for a file another program holds before it is kept for later.
  static constexpr std::chrono::milliseconds kMesgulBekleme = GecmisVeritabani::kMesgulBekleme;
  // When a kept write is tried again.
  static constexpr std::chrono::milliseconds kYenidenDeneme{2000};

 private:
  struct Kayit {
    qint64 kimlik = 0;
    std::chrono::milliseconds yazildi{0};
    bool bekliyor = false;  // in _sira
    QString oturum;
  };
  enum class Durum { Acik, Mesgul, Kapali };

  bool _ac(bool saltOku = false);
  void _saltOkunurAc(const QSqlError& neden);
  bool _oku();
  void _kapat();
  bool _yazHepsini();
  bool _yeniden();
  void _bozuldu(const QString& neden);
  void _isaretle(const std::shared_ptr<Mesaj>& m);
  void _sayacKur(std::chrono::milliseconds sure);
  void _bildir(const QString& metin);

  QString _yol;
  QString _oturum;
  Zaman& _zaman;
  GecmisVeritabani _vt;
  Durum _durum = Durum::Kapali;
  std::vector<std::shared_ptr<Mesaj>> _okunan;
  std::optional<QString> _sorun;
  std::function<void(const QString&)> _bildirici;
  bool _bildirildi = false;
  bool _bozukBildirildi = false;
  bool _saltOkunur = false;
  // The row of each message; keyed by ownership so that a new message at the address of a
  // removed one is never taken for it.
  std::map<std::weak_ptr<Mesaj>, Kayit, std::owner_less<>> _kayitlar;
  // Messages waiting to be written, in the order they came (their rows keep that order); held,
  // so that a message that left the screen is still written.
  std::vector<std::shared_ptr<Mesaj>> _sira;
  std::vector<qint64> _silinecekler;
  // Conversations left for a new one: removed when they hold no request.
  std::vector<QString> _birakilanlar;
  // The last text written of each conversation's notices, so that a repeat is not kept twice.
  std::map<QString, QString> _sonNot;
  QObject _sahip;
  Sayac* _sayac = nullptr;
};
