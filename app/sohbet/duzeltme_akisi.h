#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Ayarlar;
class BekleyenDuzeltme;
class GirdiKutusu;
class Sayac;
class Sunucu;
class Zaman;

// Spelling correction of dictated text: a dictated piece waits in the input box until the
// server has corrected it; a manual edit cancels it and says so in a short note.
class DuzeltmeAkisi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranına aittir")
  Q_PROPERTY(bool bekliyor READ bekliyor NOTIFY degisti)
  Q_PROPERTY(bool duzeltiliyor READ duzeltiliyor NOTIFY degisti)
  Q_PROPERTY(QString notMetni READ notMetni NOTIFY degisti)

 public:
  // A correction longer than this (or than four times the dictated text plus this, for long
  // dictation) is not taken: the dictated text stays as it was.
  static constexpr qsizetype kEnCokDuzeltme = 10'000;

  // `karsilandi` tells whether the link is welcomed now.
  DuzeltmeAkisi(GirdiKutusu& kutu, Zaman& zaman, std::function<bool()> karsilandi,
                QObject* ebeveyn = nullptr);
  ~DuzeltmeAkisi() override;

  void kur(Sunucu* sunucu, Ayarlar* ayarlar);

  // A finished transcript enters the input box, pending correction when that is on.
  void sestenMetinGeldi(const QString& metin);
  // Sends the pending correction when welcomed and none is in flight; also on every welcome.
  void _duzeltmeyiDene();

  const BekleyenDuzeltme* bekleyen() const { return _bekleyen.get(); }
  bool bekliyor() const { return _bekleyen != nullptr; }
  bool duzeltiliyor() const { return _duzeltiliyor; }
  QString notMetni() const { return _not.value_or(QString()); }

 signals:
  void degisti();

 private:
  QCoro::Task<> _duzeltmeyiDeneGorevi();
  void _kutuDegisti();
  void _notGoster(const QString& metin);

  GirdiKutusu& _kutu;
  Zaman& _zaman;
  std::function<bool()> _karsilandi;
  QPointer<Sunucu> _sunucu;
  QPointer<Ayarlar> _ayarlar;
  std::shared_ptr<BekleyenDuzeltme> _bekleyen;
  bool _duzeltiliyor = false;
  std::optional<QString> _not;
  Sayac* _notZamanlayici = nullptr;
};
