#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QMimeData;

// Files handed to the request: dropped on the window, pasted, or chosen with "Dosya ekle". The
// protocol carries text and the assistant works on this computer, so each file goes into the
// input box as its quoted path; the app never opens a file, nor even looks it up.
class DosyaYollari : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Girdi kutusuna aittir")
  // A short note for the input row: addresses left out, or the file dialog's failure; "" when
  // none. It goes with the box's next change.
  Q_PROPERTY(QString notMetni READ notMetni NOTIFY notDegisti)
  // Where the app's own file dialog opens: the home folder.
  Q_PROPERTY(QUrl evKlasoru READ evKlasoru CONSTANT)

 public:
  explicit DosyaYollari(QObject* ebeveyn = nullptr) : QObject(ebeveyn) {}

  // The paths of `adresler`, quoted and separated by spaces, and how many addresses were left
  // out: anything but a local file (http, smb, sftp, file://another-host, …).
  struct Yollar {
    QString metin;
    int disarida = 0;
  };
  static Yollar yollar(const QList<QUrl>& adresler, const QByteArray& ev);
  // One local path (the file system's bytes) as the box shows it: in double quotes, the home
  // folder `ev` as ~, and escapes for what could hide, break or turn the line: \" \\ \n \t \r,
  // \u{…} for control and format characters (bidi controls among them), \x{…} for a byte that
  // is not UTF-8.
  static QString yolYaz(const QByteArray& yol, const QByteArray& ev);
  // The files a clipboard holds: x-special/gnome-copied-files (a file manager's copy), or a
  // text/uri-list with at least one local file; nothing otherwise (an ordinary paste).
  static std::optional<QList<QUrl>> panodakiler(const QMimeData* veri);
  static QString disaridaNotu(int sayi);

  QString notMetni() const { return _not; }
  static QUrl evKlasoru();
  void notuSil() { _notKur(QString()); }

  // Dropped or chosen files: their paths are asked into the box (eklenmesiIstendi), the rest
  // noted.
  Q_INVOKABLE void ekle(const QList<QUrl>& adresler);
  // Ctrl+V: whether the clipboard holds files (then yapistir() takes the paste).
  Q_INVOKABLE bool panodaDosyaVar() const;
  Q_INVOKABLE void yapistir();
  // What the drop highlight says for a drag carrying `adresler`.
  Q_INVOKABLE QString birakmaMetni(const QList<QUrl>& adresler) const;
  // The text that goes in at `imlec` of `kutu`: `yollar` kept apart from the words around it.
  Q_INVOKABLE static QString araya(const QString& yollar, const QString& kutu, int imlec);
  // The file dialog failed: its sentence is the note.
  Q_INVOKABLE void hataBildir(const QString& metin) { _notKur(metin); }

 signals:
  // The view puts `yollar` into the box at the caret (araya), as the user's edit, so that it
  // can be undone.
  void eklenmesiIstendi(const QString& yollar);
  void notDegisti();

 private:
  void _notKur(const QString& metin);

  QString _not;
};
