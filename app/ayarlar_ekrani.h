#pragma once

#include "ayarlar.h"
#include "masaustu/genel_kisayol.h"
#include "sohbet/gecmis_temizligi.h"
#include "sohbet/sohbet_tercihleri.h"
#include "masaustu/tepsi_izleyici.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

// State of the settings hub beside the settings store: the start-up read of the stored identity,
// the app's version, the login start entry and the global dictation shortcut. The page declares
// its rows and binds each one to its property here or on `Ayarlar`.
class AyarlarEkraniDurumu : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(Ayarlar* ayarlar READ ayarlar WRITE ayarlarKur NOTIFY ayarlarDegisti)
  // The stored identity has been read: the list may show.
  Q_PROPERTY(bool yuklendi READ yuklendi NOTIFY yuklendiDegisti)
  // "…" until the version information has arrived, then "VERSION (BUILD)".
  Q_PROPERTY(QString surum READ surum NOTIFY surumDegisti)
  // The XDG autostart entry; a failure to change it is said under its row.
  Q_PROPERTY(bool oturumBaslangici READ oturumBaslangici WRITE oturumBaslangiciKur NOTIFY
                 oturumBaslangiciDegisti)
  Q_PROPERTY(QString oturumBaslangiciHatasi READ oturumBaslangiciHatasi NOTIFY
                 oturumBaslangiciDegisti)
  // The global dictation shortcut: false when this desktop offers none (the row then says how
  // to bind one by hand); otherwise its trigger, "…" while asked, "atanmadı" when none.
  Q_PROPERTY(bool kisayolVar READ kisayolVar NOTIFY kisayolDegisti)
  Q_PROPERTY(QString kisayol READ kisayol NOTIFY kisayolDegisti)
  // Where no trigger can be shown: why, and how to bind one by hand; empty otherwise.
  Q_PROPERTY(QString kisayolIpucu READ kisayolIpucu NOTIFY kisayolDegisti)
  // The "arkaPlan" row's description: what closing does, or that this desktop has no tray.
  Q_PROPERTY(QString arkaPlanAciklamasi READ arkaPlanAciklamasi NOTIFY tepsiDegisti)
  // The history file whose archive "Geçmişi temizle" clears; empty: the session's own.
  Q_PROPERTY(QString gecmisYolu MEMBER _gecmisYolu NOTIFY gecmisYoluDegisti)
  // "Geçmişi temizle" while it runs and when it has ended.
  Q_PROPERTY(GecmisTemizligi* temizlik READ temizlik CONSTANT)
  // The text size's range and step, in percent.
  Q_PROPERTY(int yaziBoyutuEnAz READ yaziBoyutuEnAz CONSTANT)
  Q_PROPERTY(int yaziBoyutuEnCok READ yaziBoyutuEnCok CONSTANT)
  Q_PROPERTY(int yaziBoyutuAdimi READ yaziBoyutuAdimi CONSTANT)

 public:
  explicit AyarlarEkraniDurumu(QObject* ebeveyn = nullptr);

  // The "arkaPlan" row's description while this desktop has no tray.
  static const QString kTepsiYok;

  void classBegin() override {}
  void componentComplete() override;

  Ayarlar* ayarlar() const { return _ayarlar; }
  void ayarlarKur(Ayarlar* ayarlar);
  bool yuklendi() const { return _yuklendi; }
  QString surum() const { return _surum; }
  bool oturumBaslangici() const;
  void oturumBaslangiciKur(bool acik);
  QString oturumBaslangiciHatasi() const { return _oturumBaslangiciHatasi; }
  bool kisayolVar() const;
  QString kisayol() const;
  QString kisayolIpucu() const;
  // The global dictation shortcut the hub describes (the app's one when not set).
  void kisayolKur(GenelKisayol* kisayol);
  // The tray the "arkaPlan" row depends on (the program's own when none is given).
  void tepsiKur(TepsiIzleyici* tepsi);
  QString arkaPlanAciklamasi() const;


  // Starts deleting every kept conversation but the one on the chat screen (temizlik()).
  Q_INVOKABLE void gecmisiTemizle();
  // The conversation's text size, `fark` percent larger or smaller, within the allowed range
  // (the row's "−" and "+"; Ctrl+plus and Ctrl+minus do the same in the chat).
  Q_INVOKABLE void yaziBoyutunuDegistir(int fark);
  static int yaziBoyutuEnAz() { return Ayarlar::kEnAzOlcek; }
  static int yaziBoyutuEnCok() { return Ayarlar::kEnCokOlcek; }
  static int yaziBoyutuAdimi() { return SohbetTercihleri::kAdim; }
  GecmisTemizligi* temizlik() { return &_temizlik; }

  // Reads the certificate pair, then the connection key; the values are not kept.
  QCoro::Task<> _durumuOku();
  QCoro::Task<> _surumuOku();

 signals:
  void ayarlarDegisti();
  void yuklendiDegisti();
  void surumDegisti();
  void oturumBaslangiciDegisti();
  void kisayolDegisti();
  void gecmisYoluDegisti();
  void tepsiDegisti();

 private:
  QPointer<Ayarlar> _ayarlar;
  GecmisTemizligi _temizlik{this};
  QPointer<GenelKisayol> _kisayol;
  QPointer<TepsiIzleyici> _tepsi;
  bool _yuklendi = false;
  bool _basladi = false;
  QString _surum = QStringLiteral("…");
  QString _oturumBaslangiciHatasi;
  QString _gecmisYolu;
};
