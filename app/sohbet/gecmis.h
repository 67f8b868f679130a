#pragma once

#include "cekirdek/zaman.h"
#include "mesaj.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The messages of the current conversation in an SQLite database in the per-user data folder,
// so that the conversation on screen survives a restart. A message is written when it is added
// and again when it ends; a growing answer at most once every kAraKayit meanwhile, never for
// each piece. Failures to write are logged and lose only the history, never the conversation.
class Gecmis {
 public:
  // <per-user data folder>/gecmis.sqlite
  static QString varsayilanYol();

  // Opens (or creates) the database at `yol` for the conversation `oturumId` and reads its
  // messages; those of any other conversation are dropped. A database that cannot be read is
  // moved aside and a new one started; sorun() then says so in a sentence for the user.
  Gecmis(QString yol, QString oturumId, Zaman& zaman = Zaman::sistem());
  ~Gecmis();
  Gecmis(const Gecmis&) = delete;
  Gecmis& operator=(const Gecmis&) = delete;

  // The stored messages, oldest first (handed over once). An answer that was still streaming
  // comes back ended: marked as stopped, or "(iptal edildi)" when it had no text yet.
  std::vector<std::shared_ptr<Mesaj>> al() { return std::move(_okunan); }
  const std::optional<QString>& sorun() const { return _sorun; }

  // Adds `m` to the conversation, or writes it again as it is now.
  void yaz(const std::shared_ptr<Mesaj>& m);
  // `m`'s text grew: written only when kAraKayit has passed since it was last written.
  void buyudu(const std::shared_ptr<Mesaj>& m);
  void sil(const std::shared_ptr<Mesaj>& m);
  // A new conversation: every stored message goes; later ones belong to `oturumId`.
  void yeniOturum(const QString& oturumId);

  // The text a message's role is stored as, and back (none for an unknown text). Fixed, so
  // that databases written by earlier versions stay readable.
  static QString rolMetni(Mesaj::Gonderen rol);
  static std::optional<Mesaj::Gonderen> rolOku(const QString& metin);

  // While an answer streams, what a crash could lose at most.
  static constexpr std::chrono::milliseconds kAraKayit{5000};

 private:
  struct Kayit {
    qint64 kimlik = 0;
    std::chrono::milliseconds yazildi{0};
  };
  bool _ac();
  bool _oku();
  void _kenaraAl();
  void _kapat();
  bool _calistir(const QString& sql);

  QString _yol;
  QString _oturum;
  Zaman& _zaman;
  QString _baglanti;
  QSqlDatabase _db;
  QSqlError _hata;  // the last failure, for the log
  std::vector<std::shared_ptr<Mesaj>> _okunan;
  std::optional<QString> _sorun;
  // The row of each message; keyed by ownership so that a new message at the address of a
  // removed one is never taken for it.
  std::map<std::weak_ptr<Mesaj>, Kayit, std::owner_less<>> _kayitlar;
};
