/*
 * Drives the main window on the desktop: showing, hiding and bringing it forward, turning a close
 * into a hide when a tray exists and the setting allows running in the background, and carrying
 * out the commands of the first start or a later one. It follows whichever chat session
 * EtkinSohbet holds, subscribing again on each change, and folds that session's link, approval and
 * dictation state into three properties that signal only when one of them really changes. A
 * dictation asked for before any session exists waits in _bekleyenDikte until one appears.
 */
#include "kabuk/masaustu_kabugu.h"

#include "ayarlar.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/zaman.h"
#include "kabuk/sohbet_eklentisi.h"
#include "sohbet/etkin_sohbet.h"
#include "sohbet_ekrani.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

MasaustuKabugu::MasaustuKabugu(QWindow* pencere, Zaman* zaman, QObject* ebeveyn)
    : QObject(ebeveyn) {
  // The given clock, or the system's when none is given; the timer is parented to this object.
  _etkinlikSayaci = (zaman ? *zaman : Zaman::sistem()).sayacYap(this);
  // Started by goster and stopped by gizle, so a hidden window never asks for attention.
  connect(_etkinlikSayaci, &Sayac::doldu, this, [this] {
    // Focus stealing prevention refused the raise: the taskbar entry asks for attention.
    if (_pencere && _pencere->isVisible() && !_pencere->isActive()) _pencere->alert(0);
  });
  pencereKur(pencere);
  connect(&EtkinSohbet::ornek(), &EtkinSohbet::degisti, this, &MasaustuKabugu::_sohbetDegisti);
  // Read once now, so the properties already reflect a session that exists.
  _sohbetDegisti();
}

MasaustuKabugu::~MasaustuKabugu() {
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
}

void MasaustuKabugu::pencereKur(QWindow* pencere) {
  // The filter moves with the window: the old window's close is no longer intercepted.
  if (_pencere) _pencere->removeEventFilter(this);
  _pencere = pencere;
  if (pencere) pencere->installEventFilter(this);
}

void MasaustuKabugu::ayarlarKur(Ayarlar* ayarlar) { _ayarlar = ayarlar; }

void MasaustuKabugu::baslat(const KomutSatiri& komut) {
  // "--gizli" is honoured only with a tray; without one the window would have no way back, so it
  // shows and this is logged.
  if (komut.gizli && !_tepsiVar)
    qCInfo(lcKabuk).noquote() << QStringLiteral(
        "Simge durum çubuğu yok: pencere gizli başlatılmadan gösteriliyor");
  if (!komut.gizli || !_tepsiVar) goster();
  if (komut.dikte) dikte();
}

bool MasaustuKabugu::pencereAcik() const {
  // A minimised window counts as closed, so the tray's click restores it instead of hiding it.
  return _pencere && _pencere->isVisible() && !(_pencere->windowStates() & Qt::WindowMinimized);
}

void MasaustuKabugu::goster() {
  if (!_pencere) return;
  pencereyiOneGetir(_pencere);
  // If the window has not become active within kEtkinlikSuresi, the timer's handler asks for
  // attention.
  _etkinlikSayaci->baslat(kEtkinlikSuresi);
}

void MasaustuKabugu::gizle() {
  _etkinlikSayaci->durdur();
  if (_pencere) _pencere->hide();
}

void MasaustuKabugu::gosterVeyaGizle() {
  if (pencereAcik())
    gizle();
  else
    goster();
}

void MasaustuKabugu::cikis() { QCoreApplication::quit(); }

void MasaustuKabugu::dikte() {
  goster();
  if (SohbetEkraniDurumu* durum = EtkinSohbet::ornek().durum()) {
    _dikteyiCevir(durum);
    return;
  }
  // The chat screen comes after the desktop gate (and the intro): dictation starts there.
  _bekleyenDikte = true;
}

void MasaustuKabugu::_dikteyiCevir(SohbetEkraniDurumu* durum) { durum->dikte()->mikrofon(); }

void MasaustuKabugu::yeniKonusma() {
  goster();
  SohbetEkraniDurumu* durum = EtkinSohbet::ornek().durum();
  // As the header's button: not while an answer runs.
  if (durum && !durum->konusma()->calisiyor()) durum->konusma()->yeniKonusma();
}

void MasaustuKabugu::komutSatiri(const QStringList& argumanlar) {
  const KomutSatiri komut = KomutSatiri::oku(argumanlar);
  if (!komut.hata.isEmpty()) {
    // An unreadable command line still brings the window up.
    qCWarning(lcKabuk).noquote() << QStringLiteral("Komut satırı okunamadı: ") + komut.hata;
    goster();
    return;
  }
  // "--dikte" shows the window through dikte; a later start without flags shows it too, while
  // "--gizli" leaves it as it is.
  if (komut.dikte)
    dikte();
  else if (!komut.gizli)
    goster();
}

bool MasaustuKabugu::eventFilter(QObject* nesne, QEvent* olay) {
  // Only the window's own close, and only with a tray and the setting on; any other close goes on
  // as usual and quits.
  if (nesne == _pencere && olay->type() == QEvent::Close && _tepsiVar && _ayarlar &&
      _ayarlar->arkaPlandaCalis()) {
    // The program and its link stay; the tray brings the window back.
    olay->ignore();
    gizle();
    return true;
  }
  return QObject::eventFilter(nesne, olay);
}

void MasaustuKabugu::_sohbetDegisti() {
  // The previous session's subscriptions go before the new session is followed.
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
  _abonelikler.clear();
  SohbetEkraniDurumu* durum = EtkinSohbet::ornek().durum();
  if (durum) {
    _abonelikler << connect(durum->baglanti(), &SohbetBaglantisi::degisti, this,
                            &MasaustuKabugu::_durumuOku);
    _abonelikler << connect(durum->bilgisayar(), &BilgisayarDurumu::onayBekliyorDegisti, this,
                            &MasaustuKabugu::_durumuOku);
    _abonelikler << connect(durum->dikte(), &SohbetDiktesi::asamaDegisti, this,
                            &MasaustuKabugu::_durumuOku);
    if (_bekleyenDikte) {
      _bekleyenDikte = false;
      // After the session has finished starting.
      QMetaObject::invokeMethod(
          this,
          [this] {
            // Reads the current session again when it runs, since it may have changed or gone in
            // between.
            if (SohbetEkraniDurumu* d = EtkinSohbet::ornek().durum()) _dikteyiCevir(d);
          },
          Qt::QueuedConnection);
    }
  }
  _durumuOku();
}

void MasaustuKabugu::_durumuOku() {
  SohbetEkraniDurumu* durum = EtkinSohbet::ornek().durum();
  // A refused identity outranks a welcome; no session, or one not yet welcomed, both count as not
  // connected.
  const Baglanti baglanti = !durum                                  ? Baglanti::BagliDegil
                            : durum->baglanti()->kimlikReddedildi() ? Baglanti::Reddedildi
                            : durum->baglanti()->karsilandi()       ? Baglanti::Bagli
                                                                    : Baglanti::BagliDegil;
  const bool onay = durum && durum->bilgisayar()->onayBekliyor();
  const bool dinliyor = durum && durum->dikte()->dinliyor();
  // Nothing is emitted when all three are unchanged, so repeated signals do not redraw the tray.
  if (baglanti == _baglanti && onay == _onayBekliyor && dinliyor == _dikteDinliyor) return;
  _baglanti = baglanti;
  _onayBekliyor = onay;
  _dikteDinliyor = dinliyor;
  emit durumDegisti();
}
