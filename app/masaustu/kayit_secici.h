#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace portal {
// FileChooser's results: "uris" (as), its first entry when it is a local file (the document
// portal's path the app may write); nothing for any other shape.
std::optional<QUrl> kayitYeriOku(const QVariantMap& sonuclar);
}  // namespace portal

// Where the user wants a file saved, asked through the desktop's own save dialog: the XDG
// desktop portal's FileChooser.SaveFile (Request/Response). Where no portal offers it, the view
// is asked for its own dialog (yedekGerekli). The portal's dialog confirms an overwrite itself.
class KayitSecici : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // A dialog is open (through the portal).
  Q_PROPERTY(bool soruluyor READ soruluyor NOTIFY soruluyorDegisti)

 public:
  explicit KayitSecici(QObject* ebeveyn = nullptr);

  bool soruluyor() const { return !_istekYolu.isEmpty() || _cagriSuruyor; }
  // Opens the save dialog titled `baslik`, offering the file `onerilen` (its folder and name).
  Q_INVOKABLE void sor(const QString& baslik, const QUrl& onerilen);

 signals:
  void secildi(const QUrl& adres);
  // No portal offers FileChooser here: the view shows its own dialog.
  void yedekGerekli();
  // The portal failed; a Turkish sentence for the user.
  void hataOldu(const QString& metin);
  void soruluyorDegisti();

 private slots:
  void _yanitGeldi(const QDBusMessage& mesaj);

 private:
  void _istekYolunuDinle(const QString& yol);
  void _bitir();

  QString _istekYolu;
  bool _cagriSuruyor = false;
  bool _yanitGeldiMi = false;
};
