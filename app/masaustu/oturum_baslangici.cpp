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

namespace {

// The folders the program makes are the user's alone; folders already there keep their mode.
void klasorYap(const QString& klasor) {
  QStringList eksikler;
  for (QString k = QDir::cleanPath(klasor); !QFileInfo::exists(k); k = QFileInfo(k).path()) {
    eksikler.prepend(k);
    if (QFileInfo(k).path() == k) break;
  }
  for (const QString& k : std::as_const(eksikler))
    if (!QDir().mkdir(k, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
      throw NirvelHatasi(
          QStringLiteral("Oturum açılınca başlatma açılamadı: %1 klasörü oluşturulamadı.")
              .arg(k));
}

}  // namespace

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

QString execArgumani(const QString& arguman) {
  if (arguman.contains(u'\n') || arguman.contains(u'\r'))
    throw NirvelHatasi(QStringLiteral(
        "Oturum açılınca başlatma açılamadı: programın yolunda satır sonu var ve bu, başlatma "
        "kaydına yazılamıyor. Programı adında satır sonu olmayan bir klasöre taşıyın."));
  // Reserved characters need the argument in double quotes, where ", `, $ and \ are escaped.
  static const QRegularExpression ayrilmis(QStringLiteral("[\\s\"'\\\\><~|&;$*?#()`]"));
  QString a = arguman;
  if (a.isEmpty() || a.contains(ayrilmis)) {
    QString tirnakli;
    for (const QChar c : a) {
      if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') tirnakli += u'\\';
      tirnakli += c;
    }
    a = u'"' + tirnakli + u'"';
  }
  // A literal % is %% (else it is a field code).
  a.replace(u'%', QStringLiteral("%%"));
  // The value is a string too: its own escapes come on top (a backslash twice, a tab as \t).
  QString deger;
  for (const QChar c : a) {
    if (c == u'\\')
      deger += QStringLiteral("\\\\");
    else if (c == u'\t')
      deger += QStringLiteral("\\t");
    else
      deger += c;
  }
  return deger;
}

QString execDegeri(const QString& program) {
  const QString gizli = QStringLiteral(" --gizli");
  if (!program.contains(u'%')) return execArgumani(program) + gizli;
  // GLib looks the program up before it turns %% back into %, and finds nothing: a program
  // whose path has % is started by sh, which GLib finds, with the path as its $0.
  return execArgumani(QStringLiteral("sh")) + QStringLiteral(" -c ") +
         execArgumani(QStringLiteral("exec \"$0\"") + gizli) + u' ' + execArgumani(program);
}

QString program() {
  const QString ad = QStringLiteral("nirvel-asistan");
  const QString kendisi = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  const QString yoldaki = QStandardPaths::findExecutable(ad);
  if (!yoldaki.isEmpty() && QFileInfo(yoldaki).canonicalFilePath() == kendisi) return ad;
  return kendisi;
}

void yaz(bool acik) {
  const QString yol = dosyaYolu();
  if (!acik) {
    if (QFileInfo::exists(yol) && !QFile::remove(yol))
      throw NirvelHatasi(
          QStringLiteral("Oturum açılınca başlatma kapatılamadı: %1 silinemedi.").arg(yol));
    return;
  }
  const QString exec = execDegeri(program());
  klasorYap(QFileInfo(yol).absolutePath());
  QSaveFile f(yol);
  const QByteArray icerik = QStringLiteral(
                                "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Nirvel Asistan\n"
                                "Comment=Oturum açılınca simge durum çubuğunda başlar\n"
                                "Exec=%1\n"
                                "Icon=nirvel-asistan\n"
                                "Terminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n")
                                .arg(exec)
                                .toUtf8();
  // Only the user reads what starts at their login.
  if (!f.open(QIODevice::WriteOnly) ||
      !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      f.write(icerik) != icerik.size() || !f.commit())
    throw NirvelHatasi(
        QStringLiteral("Oturum açılınca başlatma açılamadı: %1 yazılamadı.").arg(yol));
}

}  // namespace OturumBaslangici
