#pragma once

#include "cekirdek/gizli_depo.h"
#include "cekirdek/rastgele.h"
#include "cekirdek/sertifika_cifti.h"
#include "cekirdek/ses_modeli.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QSettings>
#include <QString>
#include <memory>
#include <utility>
#include <optional>

// The app's one settings store: preferences through QSettings, the pairing secrets through the
// secure key store. Reads of preferences are immediate; writes and secret reads are awaited.
class Ayarlar : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Ayarlar yalnızca başlangıçta açılır")
  // Each preference says its own change; `degisti` also follows every write.
  Q_PROPERTY(QString cihazId READ cihazId NOTIFY cihazIdDegisti)
  Q_PROPERTY(QString cihazAdi READ cihazAdi NOTIFY cihazAdiDegisti)
  Q_PROPERTY(bool tanitimGosterildi READ tanitimGosterildi NOTIFY tanitimGosterildiDegisti)
  Q_PROPERTY(bool yazimDuzeltme READ yazimDuzeltme WRITE yazimDuzeltmeKur NOTIFY
                 yazimDuzeltmeDegisti)
  Q_PROPERTY(GorunumTercihi gorunum READ gorunum WRITE gorunumKur NOTIFY gorunumDegisti)
  Q_PROPERTY(bool arkaPlandaCalis READ arkaPlandaCalis WRITE arkaPlandaCalisKur NOTIFY
                 arkaPlandaCalisDegisti)
  Q_PROPERTY(bool bildirimler READ bildirimler WRITE bildirimlerKur NOTIFY bildirimlerDegisti)
  Q_PROPERTY(bool enterIleGonder READ enterIleGonder WRITE enterIleGonderKur NOTIFY
                 enterIleGonderDegisti)
  Q_PROPERTY(int yaziOlcegi READ yaziOlcegi NOTIFY yaziOlcegiDegisti)

 public:
  // The window's palette: the desktop's choice, or always light or dark. In QML `Ayarlar.Koyu`.
  enum class GorunumTercihi { Sistem, Acik, Koyu };
  Q_ENUM(GorunumTercihi)

  // Opens the stores; creates the device number and the session id when they are empty.
  // Without `tercihler` the platform's preferences store is used, without `gizli` the keychain.
  static QCoro::Task<std::unique_ptr<Ayarlar>> yukle(std::shared_ptr<GizliDepo> gizli = {},
                                                     std::unique_ptr<QSettings> tercihler = {});

  static QString varsayilanSunucuAdresi();

  QString cihazId() const;
  QString oturumId() const;
  QCoro::Task<> yeniOturum();

  QString sunucuAdresi() const;
  bool kuruldu() const;
  QCoro::Task<> sunucuAdresiYaz(QString adres);

  QString cihazAdi() const;
  QCoro::Task<> cihazAdiYaz(QString ad);

  std::optional<QString> yerelUc() const;
  QCoro::Task<> yerelUcYaz(std::optional<QString> uc);

  QCoro::Task<std::optional<SertifikaCifti>> sertifika();
  QCoro::Task<QString> anahtar();
  QCoro::Task<> anahtarYaz(QString anahtar);

  // Writes one pairing, each write awaited before the next; a failure leaves earlier writes.
  QCoro::Task<> eslestirmeKaydet(QString anahtar, QString cihazId, QString ozelAnahtar,
                                 QString sertifika, QString sunucuAdresi);
  // Removes the stored certificate pair and connection key (a refused identity); then
  // eslestirmeSilindi.
  QCoro::Task<> eslestirmeyiSil();

  // The on/off preferences, read and written through one table (key, default, signal).
  enum class Bayrak { Tanitim, YazimDuzeltme, ArkaPlan, Bildirimler, EnterIleGonder };
  bool bayrak(Bayrak b) const;
  // Writes at once; a failure to store is logged (the property's writer for QML).
  void bayrakKur(Bayrak b, bool acik);
  QCoro::Task<> bayrakYaz(Bayrak b, bool acik);

  bool tanitimGosterildi() const { return bayrak(Bayrak::Tanitim); }
  QCoro::Task<> tanitimGosterildiYaz() { return bayrakYaz(Bayrak::Tanitim, true); }
  bool yazimDuzeltme() const { return bayrak(Bayrak::YazimDuzeltme); }
  QCoro::Task<> yazimDuzeltmeYaz(bool acik) { return bayrakYaz(Bayrak::YazimDuzeltme, acik); }
  void yazimDuzeltmeKur(bool acik) { bayrakKur(Bayrak::YazimDuzeltme, acik); }

  // Stored as "sistem", "acik" or "koyu"; anything else reads as Sistem.
  GorunumTercihi gorunum() const;
  QCoro::Task<> gorunumYaz(GorunumTercihi tercih);
  void gorunumKur(GorunumTercihi tercih);
  // Closing the window keeps the program and its link running in the tray (off by default).
  bool arkaPlandaCalis() const { return bayrak(Bayrak::ArkaPlan); }
  QCoro::Task<> arkaPlandaCalisYaz(bool acik) { return bayrakYaz(Bayrak::ArkaPlan, acik); }
  void arkaPlandaCalisKur(bool acik) { bayrakKur(Bayrak::ArkaPlan, acik); }
  // Desktop notifications while the window is in the background; on unless turned off.
  bool bildirimler() const { return bayrak(Bayrak::Bildirimler); }
  QCoro::Task<> bildirimlerYaz(bool acik) { return bayrakYaz(Bayrak::Bildirimler, acik); }
  void bildirimlerKur(bool acik) { bayrakKur(Bayrak::Bildirimler, acik); }
  // Enter sends and Shift+Enter starts a new line; off (the default), Ctrl+Enter sends.
  bool enterIleGonder() const { return bayrak(Bayrak::EnterIleGonder); }
  QCoro::Task<> enterIleGonderYaz(bool acik) { return bayrakYaz(Bayrak::EnterIleGonder, acik); }
  void enterIleGonderKur(bool acik) { bayrakKur(Bayrak::EnterIleGonder, acik); }

  // The conversation's text size in percent of the theme's, kEnAzOlcek to kEnCokOlcek.
  static constexpr int kEnAzOlcek = 80;
  static constexpr int kEnCokOlcek = 200;
  int yaziOlcegi() const;
  QCoro::Task<> yaziOlcegiYaz(int yuzde);

  std::optional<SesModeli> sesModeli() const;
  QCoro::Task<> sesModeliYaz(std::optional<SesModeli> model);

  // The preferences file (for diagnostics and tests).
  QString tercihDosyasi() const { return _tercihler->fileName(); }

  // A notice for the user when the preferences file was damaged at load and moved aside
  // (as "<file>.bozuk-DATE"); set only at that load, so it is said once.
  std::optional<QString> sorun() const { return _sorun; }
  // The gate paired this computer again after its pair was removed; the next chat confirms it
  // once (kept in memory only).
  void yenidenEslestirildiIsaretle() { _yenidenEslestirildi = true; }
  bool yenidenEslestirildiAl() { return std::exchange(_yenidenEslestirildi, false); }

 signals:
  void degisti();
  void cihazIdDegisti();
  void cihazAdiDegisti();
  void tanitimGosterildiDegisti();
  void yazimDuzeltmeDegisti();
  void gorunumDegisti();
  void arkaPlandaCalisDegisti();
  void bildirimlerDegisti();
  void enterIleGonderDegisti();
  void yaziOlcegiDegisti();
  // The pair is gone: whoever pairs this window does it again.
  void eslestirmeSilindi();

 private:
  Ayarlar(std::unique_ptr<QSettings> tercihler, std::shared_ptr<GizliDepo> gizli);
  void _yaz(const QString& anahtar, const QVariant& deger);
  void _degistiDe(const QString& anahtar);
  void _kaydet();
  std::optional<QString> _bozukluk() const;
  void _bozuksaKenaraAl();

  std::unique_ptr<QSettings> _tercihler;
  std::shared_ptr<GizliDepo> _gizli;
  std::optional<QString> _sorun;
  bool _yenidenEslestirildi = false;
};
