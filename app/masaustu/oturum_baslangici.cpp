#include "masaustu/oturum_baslangici.h"

#include "cekirdek/hata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace OturumBaslangici {

QString dosyaYolu() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/nirvel-asistan.desktop");
}

bool acik() {
  QFile f(dosyaYolu());
  if (!f.open(QIODevice::ReadOnly)) return false;
  while (!f.atEnd())
    if (f.readLine().trimmed() == "Hidden=true") return false;
  return true;
}

QString program() {
  const QString ad = QStringLiteral("nirvel-asistan");
  const QString kendisi = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  const QString yoldaki = QStandardPaths::findExecutable(ad);
  if (!yoldaki.isEmpty() && QFileInfo(yoldaki).canonicalFilePath() == kendisi) return ad;
  // Quoted as the Desktop Entry format wants an argument with reserved characters.
  QString tirnakli = kendisi;
  for (const char* c : {"\\", "\"", "`", "$"})
    tirnakli.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
  return kendisi.contains(QRegularExpression(QStringLiteral("[\\s\"'\\\\><~|&;$*?#()`]")))
             ? u'"' + tirnakli + u'"'
             : kendisi;
}

void yaz(bool acik) {
  const QString yol = dosyaYolu();
  if (!acik) {
    if (QFileInfo::exists(yol) && !QFile::remove(yol))
      throw NirvelHatasi(
          QStringLiteral("Oturum açılınca başlatma kapatılamadı: %1 silinemedi.").arg(yol));
    return;
  }
  if (!QDir().mkpath(QFileInfo(yol).absolutePath()))
    throw NirvelHatasi(QStringLiteral("Oturum açılınca başlatma açılamadı: %1 klasörü "
                                      "oluşturulamadı.")
                           .arg(QFileInfo(yol).absolutePath()));
  QSaveFile f(yol);
  const QByteArray icerik = QStringLiteral(
                                "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Nirvel Asistan\n"
                                "Comment=Oturum açılınca simge durum çubuğunda başlar\n"
                                "Exec=%1 --gizli\n"
                                "Icon=nirvel-asistan\n"
                                "Terminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n")
                                .arg(program())
                                .toUtf8();
  if (!f.open(QIODevice::WriteOnly) || f.write(icerik) != icerik.size() || !f.commit())
    throw NirvelHatasi(
        QStringLiteral("Oturum açılınca başlatma açılamadı: %1 yazılamadı.").arg(yol));
}

}  // namespace OturumBaslangici
