#include "yerel_ajan.h"

#include "gunluk.h"
#include "olay.h"

#include <qcorosignal.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <csignal>
#endif

using namespace std::chrono_literals;

namespace {

const char kProgramAdi[] = "nirvel-asistan-ajan";

QString kuruluDegilMetni() {
#ifdef Q_OS_MACOS
  return QStringLiteral("Nirvel Asistan bu Mac'te kurulu değil.");
#else
  return QStringLiteral("Nirvel Asistan bu bilgisayarda kurulu değil.");
#endif
}

// Owns every child of the agent. A child nobody waits for any more is deleted when it ends;
// none outlives the app.
class SurecBekcisi : public QObject {
 public:
  using QObject::QObject;

  static SurecBekcisi* al() {
    static QPointer<SurecBekcisi> bekci;
    if (!bekci) {
      bekci = new SurecBekcisi(QCoreApplication::instance());
      connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, bekci,
              &SurecBekcisi::hepsiniBitir);
    }
    return bekci;
  }

  void birak(QProcess* surec) {
    if (!surec) return;
    surec->disconnect(this);
    if (surec->state() == QProcess::NotRunning)
      surec->deleteLater();
    else
      connect(surec, &QProcess::finished, surec, &QObject::deleteLater);
  }

  void hepsiniBitir() {
    for (auto* s : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (s->state() == QProcess::NotRunning) continue;
      s->kill();
      s->waitForFinished(1000);
    }
  }
};

QProcess* surecYap(const QStringList& argumanlar) {
  auto* s = new QProcess(SurecBekcisi::al());
  s->setProgram(YerelAjan::ikili());
  s->setArguments(argumanlar);
  s->setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
  // Even if the app is killed outright, its agent children go with it.
  s->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
  return s;
}

// Completes once; waiting after completion returns at once.
class Bekleyici : public QObject {
  Q_OBJECT
 public:
  void tamamla() {
    if (_oldu) return;
    _oldu = true;
    emit tamam();
  }
  QCoro::Task<> bekle() {
    if (!_oldu) co_await qCoro(this, &Bekleyici::tamam);
  }

 signals:
  void tamam();

 private:
  bool _oldu = false;
};

struct Kosu {
  bool normal = true;
  int kod = 0;
  QByteArray cikti;
};

// Runs the agent to completion. Nothing when `sinir` passes first: the child is left running
// and waited for by nobody.
QCoro::Task<std::optional<Kosu>> calistir(QString arguman, std::chrono::milliseconds sinir,
                                          Zaman& zaman) {
  QPointer<QProcess> surec = surecYap({arguman});
  Bekleyici bekleyici;
  std::optional<QString> baslamadi;
  QObject::connect(surec, &QProcess::finished, &bekleyici, &Bekleyici::tamamla);
  QObject::connect(surec, &QProcess::errorOccurred, &bekleyici,
                   [&bekleyici, &baslamadi, surec](QProcess::ProcessError h) {
                     if (h != QProcess::FailedToStart) return;
                     baslamadi = surec->errorString();
                     bekleyici.tamamla();
                   });
  Sayac* sayac = zaman.sayacYap(&bekleyici);
  QObject::connect(sayac, &Sayac::doldu, &bekleyici, &Bekleyici::tamamla);
  sayac->baslat(sinir);
  surec->start(QIODevice::ReadOnly);
  co_await bekleyici.bekle();

  if (!surec) throw AjanBaslatmaHatasi(QStringLiteral("Ajan programı kayboldu."));
  if (baslamadi) {
    delete surec;
    throw AjanBaslatmaHatasi(QStringLiteral("Ajan programı başlatılamadı (%1).").arg(*baslamadi));
  }
  if (surec->state() != QProcess::NotRunning) {
    SurecBekcisi::al()->birak(surec);
    co_return std::nullopt;
  }
  Kosu kosu{surec->exitStatus() == QProcess::NormalExit, surec->exitCode(),
            surec->readAllStandardOutput()};
  delete surec;
  co_return kosu;
}

std::optional<QString> metinAlani(const QJsonObject& nesne, const char* ad) {
  const QJsonValue v = nesne.value(QLatin1String(ad));
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isString())
    throw AjanYanitHatasi(QStringLiteral("Ajan yanıtında \"%1\" metin değil.").arg(ad));
  return v.toString();
}

}  // namespace

// ---- SihirbazOturumu ----

SihirbazOturumu::SihirbazOturumu(QProcess* surec) : _surec(surec) {
  connect(surec, &QProcess::readyReadStandardOutput, this, [this] {
    _tampon += _surec->readAllStandardOutput();
    _satirlariIsle(false);
  });
  connect(surec, &QProcess::errorOccurred, this, [this](QProcess::ProcessError h) {
    if (h != QProcess::FailedToStart || _baslamadi) return;
    _baslamadi = _surec->errorString();
    emit _durumDegisti();
  });
  connect(surec, &QProcess::finished, this, [this](int kod, QProcess::ExitStatus durum) {
    _tampon += _surec->readAllStandardOutput();
    _satirlariIsle(true);
    _kod = durum == QProcess::NormalExit ? kod : -1;
    emit _durumDegisti();
    sonraYay(this, [this, k = *_kod] { emit bitti(k); });
  });
}

SihirbazOturumu::~SihirbazOturumu() {
  kapat();
  if (_surec) {
    _surec->disconnect(this);
    SurecBekcisi::al()->birak(_surec);
  }
}

void SihirbazOturumu::kapat() {
  if (_surec && _surec->state() != QProcess::NotRunning) _surec->terminate();
}

void SihirbazOturumu::_satirlariIsle(bool sonu) {
  for (;;) {
    qsizetype i = 0;
    while (i < _tampon.size() && _tampon[i] != '\n' && _tampon[i] != '\r') ++i;
    if (i == _tampon.size() && !sonu) return;  // an unfinished line waits for more output
    if (i == _tampon.size() && _tampon.isEmpty()) return;
    const QString satir = QString::fromUtf8(_tampon.left(i));
    _tampon.remove(0, std::min(i + 1, _tampon.size()));
    if (_adres.isValid() || !satir.startsWith(QLatin1String("ADRES "))) continue;
    const QUrl adres(satir.mid(6).trimmed(), QUrl::StrictMode);
    const bool web =
        adres.scheme() == QLatin1String("http") || adres.scheme() == QLatin1String("https");
    if (!adres.isValid() || adres.isRelative() || (web && adres.host().isEmpty())) continue;
    _adres = adres;
    emit _durumDegisti();
  }
}

// ---- YerelAjan ----

QString YerelAjan::ikili() {
  const QString kendi = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
#ifndef Q_OS_MACOS
  // A development or distribution build keeps the agent beside the app.
  const QString yaninda =
      QFileInfo(kendi).absolutePath() + QLatin1Char('/') + QLatin1String(kProgramAdi);
  if (QFileInfo(yaninda).isFile()) return yaninda;
#endif
  QString ust = kendi;
  for (int i = 0; i < 5; ++i)
    ust = ust.left(std::max<qsizetype>(ust.lastIndexOf(QLatin1Char('/')), 0));
  const QString pakette = ust + QLatin1String("/MacOS/") + QLatin1String(kProgramAdi);
  if (QFileInfo(pakette).isFile()) return pakette;
  return qEnvironmentVariable("HOME") +
         QLatin1String("/Applications/Nirvel Asistan.app/Contents/MacOS/") +
         QLatin1String(kProgramAdi);
}

bool YerelAjan::ikiliVar() { return QFileInfo(ikili()).isFile(); }

QJsonObject YerelAjan::_sonSatir(const QString& cikti) {
  static const QRegularExpression ayrac(QStringLiteral("\r\n|\r|\n"));
  std::optional<QString> son;
  for (const QString& satir : cikti.split(ayrac)) {
    const QString t = satir.trimmed();
    if (t.startsWith(QLatin1Char('{'))) son = t;
  }
  if (!son) throw YerelAjanHatasi(QStringLiteral("Ajandan beklenen yanıt gelmedi."));
  QJsonParseError hata{};
  const QJsonDocument belge = QJsonDocument::fromJson(son->toUtf8(), &hata);
  if (hata.error != QJsonParseError::NoError)
    throw AjanYanitHatasi(QStringLiteral("Ajanın yanıtı JSON değil: ") + hata.errorString());
  if (!belge.isObject())
    throw AjanYanitHatasi(QStringLiteral("Ajanın yanıtı bir JSON nesnesi değil."));
  return belge.object();
}

QCoro::Task<std::optional<PencereBilgisi>> YerelAjan::bilgi(Zaman& zaman) {
  if (!ikiliVar()) co_return std::nullopt;
  try {
    // Made outside co_await: GCC 12 destroys by-value argument temporaries there twice.
    auto gorev = calistir(QStringLiteral("pencere-bilgisi"), 15s, zaman);
    const auto kosu = co_await std::move(gorev);
    if (!kosu) throw AjanZamanAsimi(QStringLiteral("Ajan 15 saniye içinde yanıt vermedi."));
    if (!kosu->normal || kosu->kod != 0) co_return std::nullopt;
    const QJsonObject yanit = _sonSatir(QString::fromUtf8(kosu->cikti));
    PencereBilgisi b;
    const QJsonValue kurulu = yanit.value(QLatin1String("kurulu"));
    if (!kurulu.isUndefined() && !kurulu.isNull() && !kurulu.isBool())
      throw AjanYanitHatasi(QStringLiteral("Ajan yanıtında \"kurulu\" doğru/yanlış değil."));
    b.kurulu = kurulu.toBool(false);
    metinAlani(yanit, "sunucu");
    b.yerel = metinAlani(yanit, "yerel");
    b.cihazAdi = metinAlani(yanit, "cihazAdi");
    co_return b;
  } catch (const NirvelHatasi& h) {
    qCDebug(lcAjan).noquote() << QStringLiteral("Ajan bilgisi okunamadı: ") + h.mesaj;
  } catch (const AjanSurecHatasi& h) {
    qCDebug(lcAjan).noquote() << QStringLiteral("Ajan bilgisi okunamadı: ") + h.metin();
  }
  co_return std::nullopt;
}

QCoro::Task<YeniKimlik> YerelAjan::yeniKimlik(Zaman& zaman) {
  if (!ikiliVar()) throw YerelAjanHatasi(kuruluDegilMetni());
  auto gorev = calistir(QStringLiteral("esle-json"), 75s, zaman);
  const auto kosu = co_await std::move(gorev);
  if (!kosu)
    throw YerelAjanHatasi(QStringLiteral(
        "Sunucu zamanında yanıt vermedi. İnternet bağlantınızı kontrol edip tekrar deneyin."));
  if (kosu->normal && kosu->kod == 2)
    throw YerelAjanHatasi(QStringLiteral("Kurulum tamamlanmamış."));
  if (!kosu->normal || kosu->kod != 0)
    throw YerelAjanHatasi(
        QStringLiteral("Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edip tekrar deneyin."));

  const QJsonObject yanit = _sonSatir(QString::fromUtf8(kosu->cikti));
  YeniKimlik k;
  k.icerik = metinAlani(yanit, "icerik").value_or(QString());
  const auto png =
      QByteArray::fromBase64Encoding(metinAlani(yanit, "png").value_or(QString()).toLatin1(),
                                     QByteArray::AbortOnBase64DecodingErrors);
  if (!png) throw AjanYanitHatasi(QStringLiteral("Ajan yanıtındaki \"png\" Base64 değil."));
  k.png = png.decoded;
  const QJsonValue sure = yanit.value(QLatin1String("sure"));
  if (!sure.isUndefined() && !sure.isNull()) {
    const double s = sure.toDouble(-1);
    if (!sure.isDouble() || s < 0 || s > 1e9 || std::floor(s) != s)
      throw AjanYanitHatasi(QStringLiteral("Ajan yanıtında \"sure\" tam sayı değil."));
    k.sure = std::chrono::seconds(qint64(s));
  }
  co_return k;
}

QCoro::Task<std::unique_ptr<SihirbazOturumu>> YerelAjan::sihirbaz(Zaman& zaman) {
  std::unique_ptr<SihirbazOturumu> oturum(
      new SihirbazOturumu(surecYap({QStringLiteral("kur"), QStringLiteral("--pencere")})));
  Bekleyici bekleyici;
  QObject::connect(oturum.get(), &SihirbazOturumu::_durumDegisti, &bekleyici, [&] {
    if (oturum->_adres.isValid() || oturum->_kod || oturum->_baslamadi) bekleyici.tamamla();
  });
  Sayac* sayac = zaman.sayacYap(&bekleyici);
  QObject::connect(sayac, &Sayac::doldu, &bekleyici, &Bekleyici::tamamla);
  sayac->baslat(20s);
  oturum->_surec->start();
  co_await bekleyici.bekle();

  if (oturum->_adres.isValid()) co_return oturum;
  oturum->kapat();
  if (oturum->_baslamadi)
    throw AjanBaslatmaHatasi(
        QStringLiteral("Ajan programı başlatılamadı (%1).").arg(*oturum->_baslamadi));
  if (oturum->_kod) throw YerelAjanHatasi(QStringLiteral("Kurulum ekranı açılamadı."));
  throw AjanZamanAsimi(QStringLiteral("Kurulum ekranı 20 saniye içinde açılmadı."));
}

#include "yerel_ajan.moc"
