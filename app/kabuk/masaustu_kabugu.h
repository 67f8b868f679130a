#pragma once

#include "masaustu/komut_satiri.h"
#include "masaustu/tek_ornek.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>

class Ayarlar;
class QWindow;
class Sayac;
class TepsiIzleyici;
class SohbetEkraniDurumu;
class Zaman;

// The program as a desktop citizen: the window's showing, hiding and closing, the commands of
// a later start and of the tray, and the state the tray's icon shows. The tray itself belongs
// to the host; this follows the chat session the window shows (EtkinSohbet).
class MasaustuKabugu : public QObject, public TekOrnekHedefi {
  Q_OBJECT
  Q_PROPERTY(Baglanti baglanti READ baglanti NOTIFY durumDegisti)
  Q_PROPERTY(bool onayBekliyor READ onayBekliyor NOTIFY durumDegisti)
  Q_PROPERTY(bool dikteDinliyor READ dikteDinliyor NOTIFY durumDegisti)

 public:
  enum class Baglanti { BagliDegil, Bagli, Reddedildi };
  Q_ENUM(Baglanti)

  explicit MasaustuKabugu(QWindow* pencere, Zaman* zaman = nullptr, QObject* ebeveyn = nullptr);
  ~MasaustuKabugu() override;

  // The window, once it exists; commands that came before it wait in the event queue.
  void pencereKur(QWindow* pencere);
  // The settings store once it is open (closing to the tray reads it).
  void ayarlarKur(Ayarlar* ayarlar);
  // A tray icon is shown: closing may keep the program in it, "--gizli" may leave the window
  // hidden. Without one, closing quits and the window always shows. `var` is what the host
  // found at start; from then on the tray's presence is followed (TepsiIzleyici), and a
  // hidden window comes back when the tray goes.
  void tepsiKur(bool var);
  bool tepsiVar() const;

  // The first start: shows the window unless started hidden with a tray; "--dikte" waits for the
  // chat screen.
  void baslat(const KomutSatiri& komut);

  Baglanti baglanti() const { return _baglanti; }
  bool onayBekliyor() const { return _onayBekliyor; }
  bool dikteDinliyor() const { return _dikteDinliyor; }
  // The window is on screen (not hidden, not minimised).
  bool pencereAcik() const;

  void goster() override;
  void dikte() override;
  void yeniKonusma() override;
  void komutSatiri(const QStringList& argumanlar) override;
  void gizle();
  // The tray icon's click.
  void gosterVeyaGizle();
  // Quits as a logout's SIGTERM does: the chat's link closes politely, and the loop runs
  // kCikisPayi more for its closing frame to leave; the history closes with the session.
  void cikis();
  static constexpr std::chrono::milliseconds kCikisPayi{300};

  // How long the window manager has to give the raised window the focus before the taskbar
  // entry asks for attention instead.
  static constexpr std::chrono::milliseconds kEtkinlikSuresi{500};

 signals:
  void durumDegisti();

 protected:
  bool eventFilter(QObject* nesne, QEvent* olay) override;

 private:
  void _sohbetDegisti();
  void _durumuOku();
  void _dikteyiCevir(SohbetEkraniDurumu* durum);

  QPointer<QWindow> _pencere;
  QPointer<Ayarlar> _ayarlar;
  Sayac* _etkinlikSayaci = nullptr;
  Sayac* _cikisSayaci = nullptr;
  TepsiIzleyici* _tepsi = nullptr;
  bool _bekleyenDikte = false;
  Baglanti _baglanti = Baglanti::BagliDegil;
  bool _onayBekliyor = false;
  bool _dikteDinliyor = false;
  QList<QMetaObject::Connection> _abonelikler;
};
