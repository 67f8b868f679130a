#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>

// Colours of a rendered answer that the text's own colour does not give.
struct MarkdownRenkleri {
  QColor baglanti;  // invalid: as the parser gives it
  QColor cizgi{0xDF, 0xE4, 0xEE};
};

// Fills a TextEdit's document with a piece of a message, at line height 1.45: plain text as it
// is, or an answer rendered from Markdown by Qt's own parser and made safe to show: raw HTML
// stays text, images become a link (nothing is fetched), and only http, https and mailto links
// stay links.
//
// The TextEdit sets its own (empty) text when it is completed, so the document is filled only
// after hazir() (called from Component.onCompleted, which runs after every item is complete).
class MarkdownBelgesi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickTextDocument* belge READ belge WRITE belgeKur NOTIFY belgeDegisti)
  Q_PROPERTY(QString kaynak READ kaynak WRITE kaynakKur NOTIFY kaynakDegisti)
  Q_PROPERTY(bool markdown READ markdown WRITE markdownKur NOTIFY kaynakDegisti)
  // Links and table lines, from the theme; a change draws the piece again.
  Q_PROPERTY(QColor baglantiRengi READ baglantiRengi WRITE baglantiRengiKur NOTIFY kaynakDegisti)
  Q_PROPERTY(QColor cizgiRengi READ cizgiRengi WRITE cizgiRengiKur NOTIFY kaynakDegisti)

 public:
  using QObject::QObject;

  using Renkler = MarkdownRenkleri;

  QQuickTextDocument* belge() const { return _belge; }
  void belgeKur(QQuickTextDocument* belge);
  QString kaynak() const { return _kaynak; }
  void kaynakKur(const QString& kaynak);
  bool markdown() const { return _markdown; }
  void markdownKur(bool markdown);
  QColor baglantiRengi() const { return _renkler.baglanti; }
  void baglantiRengiKur(const QColor& renk);
  QColor cizgiRengi() const { return _renkler.cizgi; }
  void cizgiRengiKur(const QColor& renk);

  Q_INVOKABLE void hazir();

  // The same work on any document (tests, benchmark).
  static void doldur(QTextDocument* belge, const QString& kaynak, bool markdown = true,
                     const Renkler& renkler = {});
  // Whether a link may be opened in the browser.
  Q_INVOKABLE static bool guvenliBaglanti(const QString& adres);
  // Copies a selection [bas, son) of a bubble's text: of a rendered answer (`belge`) as HTML
  // and readable text (PanoIcerigi), else (`belge` null, gone) `secili` as plain text.
  // (`belge` is a QQuickTextDocument, which QML hands over only as an object.)
  Q_INVOKABLE static void secimiKopyala(QObject* belge, int bas, int son, const QString& secili);

  // In the text that stands for an image: the image's description, which a copy shows.
  static constexpr int kGorselAciklamasi = QTextFormat::UserProperty + 1;
  // The Markdown an answer is read as: GitHub's, with raw HTML kept as text.
  static constexpr QTextDocument::MarkdownFeatures kOzellikler{
      QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML};

 signals:
  void belgeDegisti();
  void kaynakDegisti();

 private:
  void _yenile();
  // Markdown into `belge` (which must fetch nothing), with images and unsafe links removed.
  static void guvenliDoldur(QTextDocument* belge, const QString& kaynak, const Renkler& renkler);

  QPointer<QQuickTextDocument> _belge;
  QString _kaynak;
  bool _markdown = true;
  Renkler _renkler;
  bool _tamam = false;
};
