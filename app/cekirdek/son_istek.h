#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <optional>

// "The latest request wins", for a screen that may ask again ("Tekrar dene") while an earlier
// question is still running: each request takes a ticket, and what a request finds is used only
// while its screen exists and no newer request has been made.
class SonIstek {
 public:
  class Bilet {
   public:
    // The screen still exists and nothing newer was asked.
    // The counter lives in the screen, so it is read only while the screen exists.
    bool gecerli() const { return _ekran && _sayac->_numara == _numara; }

   private:
    friend class SonIstek;
    Bilet(SonIstek* sayac, QObject* ekran, int numara)
        : _sayac(sayac), _ekran(ekran), _numara(numara) {}
    SonIstek* _sayac;
    QPointer<QObject> _ekran;
    int _numara;
  };

  // A new request of `ekran`, which holds this counter; earlier tickets stop being current.
  Bilet yeni(QObject* ekran) { return Bilet(this, ekran, ++_numara); }

 private:
  int _numara = 0;
};

// What a request ended with: its value, or the sentence for its error.
template <typename T>
struct IstekSonucu {
  std::optional<T> deger;
  QString hata;
};

// Awaits `istek` and catches whatever it throws: `hataMetni()` runs inside the catch, so it
// rethrows (`throw;`) into its own ladder of catches and returns the sentence to show.
template <typename T, typename HataMetni>
QCoro::Task<IstekSonucu<T>> yakala(QCoro::Task<T> istek, HataMetni hataMetni) {
  IstekSonucu<T> sonuc;
  try {
    sonuc.deger = co_await std::move(istek);
  } catch (...) {
    sonuc.hata = hataMetni();
  }
  co_return std::move(sonuc);
}

// The same for a request without a value (chosen over the one above): none when it succeeded.
template <typename HataMetni>
QCoro::Task<std::optional<QString>> yakala(QCoro::Task<> istek, HataMetni hataMetni) {
  std::optional<QString> hata;
  try {
    co_await std::move(istek);
  } catch (...) {
    hata = hataMetni();
  }
  co_return hata;
}
