#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

// One message of the conversation. rol is "kullanici", "asistan" or "sistem".
class Mesaj {
 public:
  Mesaj(QString rol_, QString metin_, bool akiyor_ = false,
        QDateTime zaman_ = QDateTime::currentDateTime())
      : rol(std::move(rol_)), metin(std::move(metin_)), akiyor(akiyor_), zaman(std::move(zaman_)) {}

  // Plain concatenation; returns the new text.
  const QString& ekle(const QString& parca) {
    metin += parca;
    return metin;
  }
  // Creation time on the 24-hour clock, "09:05".
  QString saat() const;

  QString rol;
  QString metin;
  bool akiyor = false;
  QDateTime zaman;
};

// The conversation, oldest first, as the list model the chat view draws. Every change notifies
// only the rows it touches. A streaming answer grows by many small pieces: its text is always
// current in data(), but the view is told at most once per frame so that a long answer is not
// laid out again for every piece.
class MesajListesi : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet denetleyicisine aittir")
  Q_PROPERTY(int sayi READ sayi NOTIFY sayiDegisti)

 public:
  // yerlesik + "\n" + kuyruk is the text (kuyruk alone while it has no line break early
  // enough): a growing answer changes only its tail, so the view lays out only that part again.
  enum Rol {
    RolRolu = Qt::UserRole + 1,
    MetinRolu,
    AkiyorRolu,
    SaatRolu,
    YerlesikRolu,
    KuyrukRolu
  };

  explicit MesajListesi(QObject* ebeveyn = nullptr);

  int rowCount(const QModelIndex& ust = {}) const override;
  QVariant data(const QModelIndex& indeks, int rol) const override;
  QHash<int, QByteArray> roleNames() const override;

  int sayi() const { return int(_mesajlar.size()); }
  const Mesaj& mesaj(int satir) const { return *_mesajlar.at(size_t(satir)); }
  const std::vector<std::shared_ptr<Mesaj>>& hepsi() const { return _mesajlar; }

  void ekle(std::shared_ptr<Mesaj> m);
  void kaldir(const Mesaj* m);
  void temizle();
  // `m` changed (text, flag): its row is redrawn now.
  void guncelle(const Mesaj* m);
  // `m`'s text grew: its row is redrawn with the next frame.
  void buyudu(const Mesaj* m);
  // Sends the pending growth notices now.
  void bekleyenleriBildir();

  // Interval between redraws of a growing text; one frame.
  static constexpr int kKareMs = 16;
  // The settled part ends at the last line break before the last multiple of this length, so
  // it moves only once per this many characters.
  static constexpr int kKuyrukAdimi = 2000;
  // Index of the line break between the settled part and the tail; -1 when all is tail.
  static qsizetype yerlesikSonu(const QString& metin);

 signals:
  void sayiDegisti();

 private:
  int _satir(const Mesaj* m) const;

  std::vector<std::shared_ptr<Mesaj>> _mesajlar;
  QSet<const Mesaj*> _buyuyenler;
  QTimer _kare;
};
