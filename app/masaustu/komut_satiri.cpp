#include "masaustu/komut_satiri.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

const QString kAciklama = QStringLiteral(
    "Nirvel Asistan: bilgisayarınızda ofis işlerini yapan asistanın masaüstü uygulaması.");

// Our own -h/-v: the parser's would be in English.
QList<QCommandLineOption> secenekler() {
  return {
      {{QStringLiteral("h"), QStringLiteral("help")},
       QStringLiteral("Bu yardım metnini gösterir.")},
      {{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Sürümü gösterir.")},
      {QStringLiteral("dikte"),
       QStringLiteral("Çalışan uygulamada konuşarak yazmayı başlatır ya da bitirir; uygulama "
                      "çalışmıyorsa önce başlatır.")},
      {QStringLiteral("gizli"),
       QStringLiteral("Pencereyi göstermeden, simge durum çubuğunda başlar (oturum açılınca "
                      "başlatma için).")},
  };
}

// The parser's other refusal, in English: a value given to an option that takes none.
QString degerAlmayanSecenek(const QStringList& argumanlar) {
  for (const QString& a : argumanlar.mid(1)) {
    if (a == QLatin1String("--")) break;
    if (!a.startsWith(u'-') || !a.contains(u'=')) continue;
    return QStringLiteral("%1 seçeneği değer almaz").arg(a.left(a.indexOf(u'=')));
  }
  return QStringLiteral("Komut satırı okunamadı.");
}

}  // namespace

QString KomutSatiri::kisalt(const QString& metin) {
  if (metin.size() <= kGunlukSiniri) return metin;
  return metin.left(kGunlukSiniri) +
         QStringLiteral("… (%1 karakterin ilk %2 karakteri)").arg(metin.size()).arg(kGunlukSiniri);
}

KomutSatiri KomutSatiri::oku(const QStringList& argumanlar) {
  QCommandLineParser p;
  p.addOptions(secenekler());
  KomutSatiri k;
  if (!p.parse(argumanlar.isEmpty() ? QStringList{QString()} : argumanlar))
    k.hata = p.unknownOptionNames().isEmpty()
                 ? degerAlmayanSecenek(argumanlar)
                 : QStringLiteral("Bilinmeyen seçenek: ") + p.unknownOptionNames().join(u", ");
  else if (!p.positionalArguments().isEmpty())
    k.hata = QStringLiteral("Beklenmeyen argüman: ") + p.positionalArguments().join(u' ');
  // A command line comes from anyone on the bus: what is said of it stays one short line.
  k.hata = kisalt(k.hata);
  k.yardim = p.isSet(QStringLiteral("help"));
  k.surum = p.isSet(QStringLiteral("version"));
  k.dikte = p.isSet(QStringLiteral("dikte"));
  k.gizli = p.isSet(QStringLiteral("gizli"));
  return k;
}

QString KomutSatiri::yardimMetni(const QString& program) {
  QString metin;
  QTextStream s(&metin);
  s << "Kullanım: " << program << " [seçenekler]\n" << kAciklama << "\n\nSeçenekler:\n";
  for (const QCommandLineOption& o : secenekler()) {
    QStringList adlar;
    for (const QString& ad : o.names())
      adlar << (ad.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + ad;
    s << "  " << adlar.join(u", ").leftJustified(18) << " " << o.description() << "\n";
  }
  return metin;
}

QString hataMetni(const QString& hata) {
  return QStringLiteral("nirvel-asistan: ") + hata +
         QStringLiteral("\nSeçenekler için: nirvel-asistan --help\n");
}

int yalnizBilgiIstendiyse(int argc, char** argv, const QString& surum) {
  QStringList argumanlar;
  for (int i = 0; i < argc; ++i) argumanlar << QString::fromLocal8Bit(argv[i]);
  const KomutSatiri k = KomutSatiri::oku(argumanlar);
  const QString program = QFileInfo(argumanlar.value(0)).fileName();
  // Asking for the help or the version does not excuse a wrong option beside it.
  if ((k.yardim || k.surum) && !k.hata.isEmpty()) {
    QTextStream(stderr) << hataMetni(k.hata);
    return 2;
  }
  if (k.yardim) {
    QTextStream(stdout) << KomutSatiri::yardimMetni(program);
    return 0;
  }
  if (k.surum) {
    QTextStream(stdout) << "Nirvel Asistan " << surum << "\n";
    return 0;
  }
  // A wrong command line is said once the toolkit has taken its own options (-platform, …).
  return -1;
}
