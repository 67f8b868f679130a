#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <memory>

class QTextDocument;

// Marks the places of a bubble's piece that hold the find bar's query, as the reader sees the
// piece (Markdown rendered), folded the Turkish way; the current match has a colour of its own.
// The marks are the layout's, never the document's: copying and the accessible text stay as
// they are, and a piece without a match is not touched at all.
class BulVurgusu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickTextDocument* belge READ belge WRITE belgeKur NOTIFY ayarDegisti)
  // The query; empty: no marks.
  Q_PROPERTY(QString aranan READ aranan WRITE arananKur NOTIFY ayarDegisti)
  // Which of this piece's matches is the current one (from 0), -1 for none.
  Q_PROPERTY(int guncel READ guncel WRITE guncelKur NOTIFY ayarDegisti)
  Q_PROPERTY(QColor zemin MEMBER _zemin WRITE zeminKur NOTIFY ayarDegisti)
  Q_PROPERTY(QColor guncelZemin MEMBER _guncelZemin WRITE guncelZeminKur NOTIFY ayarDegisti)
  Q_PROPERTY(QColor yaziRengi MEMBER _yazi WRITE yaziKur NOTIFY ayarDegisti)
  // Where the current match starts in the document, or -1: the view scrolls to it.
  Q_PROPERTY(int guncelKonum READ guncelKonum NOTIFY guncelKonumDegisti)

 public:
  explicit BulVurgusu(QObject* ebeveyn = nullptr);
  ~BulVurgusu() override;

  QQuickTextDocument* belge() const { return _belge; }
  void belgeKur(QQuickTextDocument* belge);
  QString aranan() const { return _aranan; }
  void arananKur(const QString& aranan);
  int guncel() const { return _guncel; }
  void guncelKur(int guncel);
  void zeminKur(const QColor& renk);
  void guncelZeminKur(const QColor& renk);
  void yaziKur(const QColor& renk);
  int guncelKonum() const { return _guncelKonum; }

 signals:
  void ayarDegisti();
  void guncelKonumDegisti();

 private:
  class Boyayici;
  friend class Boyayici;
  // Every setting marks the piece again.
  template <typename T>
  void _kur(T& alan, const T& deger) {
    if (alan == deger) return;
    alan = deger;
    emit ayarDegisti();
    _yenile();
  }
  void _yenile();
  void _konumKur(int konum);
  QTextDocument* _dokuman() const;

  QPointer<QQuickTextDocument> _belge;
  QMetaObject::Connection _abonelik;
  QString _aranan;
  QString _katli;
  int _guncel = -1;
  QColor _zemin;
  QColor _guncelZemin;
  QColor _yazi;
  int _guncelKonum = -1;
  bool _boyuyor = false;
  std::unique_ptr<Boyayici> _boyayici;
};
