/*
 * Turns events of one chat session into desktop notifications through a Bildirici and takes each
 * back when it stops applying. kur wires the session's answer, approval, permission and link
 * signals; each goes through _goster, which refuses while the window is active or notifications
 * are off. A lost link is announced only after a welcome and then kKopukluk of waiting, and the
 * window coming to the front withdraws the answer's notice.
 */
#include "kabuk/sohbet_bildirimleri.h"

#include "cekirdek/guvenli_metin.h"
#include "cekirdek/zaman.h"
#include "guc.h"
#include "izinler.h"
#include "sohbet_ekrani.h"

SohbetBildirimleri::SohbetBildirimleri(QObject* ebeveyn) : SohbetEklentisi(ebeveyn) {
  // Coming to the front takes back what was announced while in the background.
  connect(this, &SohbetEklentisi::pencereDegisti, this, [this](QWindow* pencere) {
    // The old window's subscription goes, so a replaced window no longer withdraws notices.
    disconnect(_pencereAboneligi);
    if (pencere)
      _pencereAboneligi =
          connect(pencere, &QWindow::activeChanged, this, &SohbetBildirimleri::_etkinlikDegisti);
  });
}

SohbetBildirimleri::~SohbetBildirimleri() {
  // Nothing this screen announced outlives it.
  if (_bildirici)
    for (auto t : {Bildirici::Tur::Cevap, Bildirici::Tur::GucOnayi, Bildirici::Tur::Izin,
                   Bildirici::Tur::Baglanti})
      _bildirici->kapat(t);
}

void SohbetBildirimleri::componentComplete() {
  // Runs once, and only when QML has set the session; the D-Bus notifier is owned by this object.
  if (_bildirici || !_durum) return;
  kur(_durum, new DBusBildirici(this), SohbetBaglami::motordan(this).saat());
}

void SohbetBildirimleri::kur(SohbetEkraniDurumu* durum, Bildirici* bildirici, Zaman& zaman) {
  _aboneliklerBitir();
  _durum = durum;
  _bildirici = bildirici;
  _zaman = &zaman;
  // A previous timer is deleted, so a second kur never leaves one running.
  delete std::exchange(_kopukluk, nullptr);
  // With no session or notifier nothing is followed and no timer exists, so the link handlers
  // return early.
  if (!durum || !bildirici) return;
  _kopukluk = zaman.sayacYap(this);
  _abonelikler << connect(_kopukluk, &Sayac::doldu, this, &SohbetBildirimleri::_kopuklukDoldu);
  _abonelikler << connect(durum->konusma(), &Konusma::cevapBitti, this,
                          &SohbetBildirimleri::_cevapBitti);
  _abonelikler << connect(durum->bilgisayar(), &BilgisayarDurumu::gucOnayiIstendi, this,
                          &SohbetBildirimleri::_gucOnayi);
  _abonelikler << connect(durum->bilgisayar(), &BilgisayarDurumu::izinUyarisiIstendi, this,
                          &SohbetBildirimleri::_izinUyarisi);
  _abonelikler << connect(durum->bilgisayar(), &BilgisayarDurumu::izinlerDegisti, this, [this] {
    // The permission notice goes once nothing required is missing.
    if (_durum && !_durum->bilgisayar()->izinEksik()) _bildirici->kapat(Bildirici::Tur::Izin);
  });
  _abonelikler << connect(durum->baglanti(), &SohbetBaglantisi::degisti, this,
                          &SohbetBildirimleri::_baglantiDegisti);
  _abonelikler << connect(bildirici, &Bildirici::tiklandi, this, &SohbetBildirimleri::_tiklandi);
}

QString SohbetBildirimleri::ozet(const QString& cevap) {
  QString satir;
  // Stops at the first line that is not blank after trimming; an all-blank answer leaves the
  // summary empty.
  for (const QStringView s : QStringView(cevap).split(u'\n')) {
    satir = s.trimmed().toString();
    if (!satir.isEmpty()) break;
  }
  // Cut before the controls are made visible, so a marker is never cut in half.
  const bool uzun = satir.size() > kOzetUzunlugu;
  if (uzun) {
    satir.truncate(kOzetUzunlugu);
    // Example: a 121-unit line is cut to 120; if unit 120 opens a surrogate pair it goes too,
    // leaving 119, and the ellipsis follows.
    if (satir.back().isHighSurrogate()) satir.chop(1);
  }
  return gorunurMetin(satir) + (uzun ? QStringLiteral("…") : QString());
}

bool SohbetBildirimleri::_goster(Bildirici::Tur tur, const QString& baslik, const QString& govde) {
  if (!_durum || !_bildirici) return false;
  // Nothing while the window is in front; the false result also lets callers skip their closing
  // hooks.
  if (_pencere && _pencere->isActive()) return false;
  if (!_durum->ayarlar() || !_durum->ayarlar()->bildirimler()) return false;
  _bildirici->goster(tur, baslik, govde);
  return true;
}

void SohbetBildirimleri::_cevapBitti(const QString& metin) {
  _goster(Bildirici::Tur::Cevap, QStringLiteral("Cevap hazır"), ozet(metin));
}

void SohbetBildirimleri::_gucOnayi(GucSorusu* soru) {
  // The title is already as the dialog shows it: hidden controls made visible.
  if (!soru ||
      !_goster(Bildirici::Tur::GucOnayi, QStringLiteral("Onayınız bekleniyor"), soru->title()))
    return;
  // The notifier is captured as a guarded pointer, so one destroyed meanwhile is skipped.
  connect(soru, &GucSorusu::kapandi, this, [b = _bildirici](bool) {
    if (b) b->kapat(Bildirici::Tur::GucOnayi);
  });
}

void SohbetBildirimleri::_izinUyarisi(IzinUyarisi* uyari) {
  if (!uyari ||
      !_goster(Bildirici::Tur::Izin, QStringLiteral("Gerekli bir izin kapalı"), uyari->metin()))
    return;
  // The warning object is destroyed when its dialog goes, taking the notice with it.
  connect(uyari, &QObject::destroyed, this, [b = _bildirici] {
    if (b) b->kapat(Bildirici::Tur::Izin);
  });
}

void SohbetBildirimleri::_baglantiDegisti() {
  if (!_durum || !_kopukluk) return;
  // A welcome marks the link as once working, so later losses count, and cancels any pending
  // notice.
  if (_durum->baglanti()->karsilandi()) {
    _karsilanmisti = true;
    _kopukluk->durdur();
    _bildirici->kapat(Bildirici::Tur::Baglanti);
    return;
  }
  // Before the first welcome a missing link is never announced; a running timer is not restarted,
  // so a flapping link still fires one interval after the first loss.
  if (_karsilanmisti && !_kopukluk->calisiyor()) _kopukluk->baslat(kKopukluk);
}

void SohbetBildirimleri::_kopuklukDoldu() {
  // Checked again at expiry, in case the link is up when the timer fires.
  if (!_durum || _durum->baglanti()->karsilandi()) return;
  _goster(Bildirici::Tur::Baglanti, QStringLiteral("Bağlantı yok"),
          QStringLiteral("Sunucuyla bağlantı bir dakikadır kurulamıyor; Nirvel Asistan yeniden "
                         "deniyor."));
}

void SohbetBildirimleri::_etkinlikDegisti() {
  // The answer is in sight once the window is in front.
  if (_pencere && _pencere->isActive() && _bildirici) _bildirici->kapat(Bildirici::Tur::Cevap);
}

void SohbetBildirimleri::_tiklandi(Bildirici::Tur tur) {
  // Only brings the window, where an approval's dialog is already open; answers nothing.
  pencereyiOneGetir(_pencere);
  // Approval and permission notices stay; they go with their dialogs.
  if (tur == Bildirici::Tur::Cevap || tur == Bildirici::Tur::Baglanti) _bildirici->kapat(tur);
}
