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
  Q_PROPERTY(QString cihazId READ cihazId NOTIFY degisti)
  Q_PROPERTY(QString cihazAdi READ cihazAdi NOTIFY degisti)
  Q_PROPERTY(bool tanitimGosterildi READ tanitimGosterildi NOTIFY degisti)
  Q_PROPERTY(bool yazimDuzeltme READ yazimDuzeltme NOTIFY degisti)
  Q_PROPERTY(GorunumTercihi gorunum READ gorunum NOTIFY degisti)
  Q_PROPERTY(bool arkaPlandaCalis READ arkaPlandaCalis NOTIFY degisti)
  Q_PROPERTY(bool bildirimler READ bildirimler NOTIFY degisti)
  Q_PROPERTY(bool enterIleGonder READ enterIleGonder NOTIFY degisti)
  Q_PROPERTY(int yaziOlcegi READ yaziOlcegi NOTIFY degisti)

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

  bool tanitimGosterildi() const;
  QCoro::Task<> tanitimGosterildiYaz();

  bool yazimDuzeltme() const;
  QCoro::Task<> yazimDuzeltmeYaz(bool acik);

  // Stored as "sistem", "acik" or "koyu"; anything else reads as Sistem.
  GorunumTercihi gorunum() const;
  QCoro::Task<> gorunumYaz(GorunumTercihi tercih);
  // Closing the window keeps the program and its link running in the tray (off by default).
  bool arkaPlandaCalis() const;
  QCoro::Task<> arkaPlandaCalisYaz(bool acik);
  // Desktop notifications while the window is in the background; on unless turned off.
  bool bildirimler() const;
  QCoro::Task<> bildirimlerYaz(bool acik);
  // Enter sends and Shift+Enter starts a new line; off (the default), Ctrl+Enter sends.
  bool enterIleGonder() const;
  QCoro::Task<> enterIleGonderYaz(bool acik);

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
  // The pair is gone: whoever pairs this window does it again.
  void eslestirmeSilindi();

 private:
  Ayarlar(std::unique_ptr<QSettings> tercihler, std::shared_ptr<GizliDepo> gizli);
  void _yaz(const QString& anahtar, const QVariant& deger);
  void _kaydet();
  std::optional<QString> _bozukluk() const;
  void _bozuksaKenaraAl();

  std::unique_ptr<QSettings> _tercihler;
  std::shared_ptr<GizliDepo> _gizli;
  std::optional<QString> _sorun;
  bool _yenidenEslestirildi = false;
};
