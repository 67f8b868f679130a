#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QWindow>
#include <optional>

namespace portal {
// FileChooser's results: "uris" (as), its first entry when it is a local file (the document
// portal's path the app may write); nothing for any other shape.
std::optional<QUrl> kayitYeriOku(const QVariantMap& sonuclar);
// OpenFile's results: every entry of "uris" (as) as a URL, whatever its scheme (the caller
// decides what it takes); nothing when the list is missing, empty or not all strings.
std::optional<QList<QUrl>> secilenleriOku(const QVariantMap& sonuclar);
// The parent window as the portal names it: "x11:<hex id>" on X11, "" elsewhere (Wayland needs
// an exported handle) or without a window.
QString ebeveynPencere(QWindow* pencere);
}  // namespace portal

// One request to the XDG desktop portal's FileChooser (Request/Response). Where no portal
// offers it, the view is asked for its own dialog (yedekGerekli); the user's cancel is silent.
class PortalSecici : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  // A dialog is open (through the portal).
  Q_PROPERTY(bool soruluyor READ soruluyor NOTIFY soruluyorDegisti)

 public:
  bool soruluyor() const { return !_istekYolu.isEmpty() || _cagriSuruyor; }

 signals:
  // No portal offers FileChooser here: the view shows its own dialog.
  void yedekGerekli();
  // The portal failed; a Turkish sentence for the user.
  void hataOldu(const QString& metin);
  void soruluyorDegisti();

 protected:
  // `yontem` is the portal's method ("SaveFile", "OpenFile"); `hata` the sentence of its
  // failure; `ne` names the dialog in the log.
  PortalSecici(QString yontem, QString hata, QString ne, QObject* ebeveyn);
  // Opens the dialog titled `baslik` over `pencere` with the method's own options (the request's
  // token and "modal" are added).
  void _iste(const QString& baslik, QVariantMap secenekler, QWindow* pencere);
  // The user chose: the Response's results.
  virtual void _secildi(const QVariantMap& sonuclar) = 0;
  void _hata() { emit hataOldu(_hataMetni); }
  QString _ne;

 private slots:
  void _yanitGeldi(const QDBusMessage& mesaj);

 private:
  void _istekYolunuDinle(const QString& yol);
  void _bitir();

  QString _yontem, _hataMetni;
  QString _istekYolu;
  bool _cagriSuruyor = false;
  bool _yanitGeldiMi = false;
};

// Where the user wants a file saved, asked through the desktop's own save dialog: SaveFile. The
// portal's dialog confirms an overwrite itself.
class KayitSecici : public PortalSecici {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit KayitSecici(QObject* ebeveyn = nullptr);
  // Opens the save dialog titled `baslik`, offering the file `onerilen` (its folder and name).
  Q_INVOKABLE void sor(const QString& baslik, const QUrl& onerilen, QWindow* pencere = nullptr);

 signals:
  void secildi(const QUrl& adres);

 private:
  void _secildi(const QVariantMap& sonuclar) override;
};

// Files the user picks in the desktop's own open dialog (OpenFile, several at once), handed on
// as URLs; the app opens none of them.
class DosyaSecici : public PortalSecici {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit DosyaSecici(QObject* ebeveyn = nullptr);
  Q_INVOKABLE void sor(const QString& baslik, QWindow* pencere = nullptr);

 signals:
  void secildi(const QList<QUrl>& adresler);

 private:
  void _secildi(const QVariantMap& sonuclar) override;
};
