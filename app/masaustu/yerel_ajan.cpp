/*
 * Runs the helper agent program as a child process and turns its output into typed results. ikili
 * locates the binary. surecYap creates each child under SurecBekcisi, which kills any survivors at
 * quit. calistir runs one command under a time limit and gathers output through CiktiToplayici,
 * and _sonSatir parses the last JSON line. bilgi and yeniKimlik each wrap a single run; sihirbaz
 * starts a long-lived child inside a SihirbazOturumu and waits until it names an address, ends,
 * fails to start or 20 seconds pass.
 */
#include "yerel_ajan.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/olay.h"

#include <qcorosignal.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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
  return QStringLiteral("Nirvel Asistan bu bilgisayarda kurulu değil.");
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
    // A QPointer, so that once the application object has deleted the guardian, the next call
    // builds a new one instead of returning a deleted object.
    static QPointer<SurecBekcisi> bekci;
    if (!bekci) {
      bekci = new SurecBekcisi(QCoreApplication::instance());
      connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, bekci,
              &SurecBekcisi::hepsiniBitir);
    }
    return bekci;
  }

  // Nobody reads `surec` any more: what it still writes is discarded as it comes, so a child
  // that keeps writing costs no memory, and it is not ended for it.
  void birak(QProcess* surec) {
    if (!surec) return;
    surec->disconnect(this);
    surec->readAllStandardOutput();
    // The draining connection has the process itself as receiver, so it disappears together with
    // the process.
    connect(surec, &QProcess::readyReadStandardOutput, surec,
            [surec] { surec->readAllStandardOutput(); });
    // An ended process goes on the next event-loop pass. A running one deletes itself when it
    // finishes and stays the guardian's child until then, so hepsiniBitir can still kill it at
    // quit.
    if (surec->state() == QProcess::NotRunning)
      surec->deleteLater();
    else
      connect(surec, &QProcess::finished, surec, &QObject::deleteLater);
  }

  void hepsiniBitir() {
    for (auto* s : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (s->state() == QProcess::NotRunning) continue;
      s->kill();
      // Waits up to one second per child, so quitting with several live children can take that
      // many seconds.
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
  // Later calls are ignored, so the finished, failed-start and timer paths can all call it and
  // only the first counts.
  void tamamla() {
    if (_oldu) return;
    _oldu = true;
    emit tamam();
  }
  QCoro::Task<> bekle() {
    // Checking _oldu first matters: a signal that was already emitted would never wake a new
    // waiter.
    if (!_oldu) co_await qCoro(this, &Bekleyici::tamam);
  }

 signals:
  void tamam();

 private:
  bool _oldu = false;
};

// True for the bytes QString::trimmed() removes from the start of a line (ASCII ones).
bool asciiBosluk(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether a line is a candidate for the answer line: its trimmed text begins with "{".
bool adayMi(const QByteArray& satir) {
  // Byte fast path: leading ASCII white space is skipped and the first other ASCII byte decides.
  // Only a non-ASCII byte reached first needs a full UTF-8 decode and trim. Example: "  {..." is
  // true and "  x{" is false.
  for (const char c : satir) {
    if (asciiBosluk(c)) continue;
    if (c == '{') return true;
    if (uchar(c) < 0x80) return false;
    break;  // white space beyond ASCII: let QString decide
  }
  return QString::fromUtf8(satir).trimmed().startsWith(QLatin1Char('{'));
}

// Keeps of an agent's output only what the answer line can come from: the last finished line
// that begins with "{" and the line still being written, each cut at YerelAjan::kSatirSiniri.
// New bytes are scanned once.
class CiktiToplayici {
 public:
  void ekle(QByteArrayView veri) {
    qsizetype bas = 0;
    for (qsizetype i = 0; i < veri.size(); ++i) {
      // Both \n and \r end a line, so \r\n closes a line and then an empty one; an empty line is
      // no candidate and leaves _aday as it was.
      if (veri[i] != '\n' && veri[i] != '\r') continue;
      _ekle(veri.sliced(bas, i - bas));
      _satirBitti();
      bas = i + 1;
    }
    // The tail after the last break stays in _satir and is continued by the next chunk.
    _ekle(veri.sliced(bas));
  }

  // The kept lines as text for _sonSatir; fails when the answer line itself was cut.
  QString metin() const {
    const bool sonAday = adayMi(_satir);
    // Only a cut in the line that will become the answer is an error: the unfinished line's own
    // cut if it is a candidate, otherwise the kept candidate's. Cut lines that are not candidates
    // do not matter.
    if (sonAday ? _tasti : _adayTasti)
      throw AjanYanitHatasi(QStringLiteral("Ajanın yanıt satırı çok uzun (en çok %1 bayt).")
                                .arg(YerelAjan::kSatirSiniri));
    // The candidate comes before the unfinished line, so _sonSatir, which takes the last '{' line,
    // picks the unfinished one when it qualifies.
    return QString::fromUtf8(_aday + '\n' + _satir);
  }

 private:
  void _ekle(QByteArrayView parca) {
    // yer is zero or negative once the line is full, and further bytes only set _tasti. Example:
    // with a 16-byte limit and 10 bytes kept, a 9-byte piece keeps 6 and marks the line as cut.
    const qsizetype yer = YerelAjan::kSatirSiniri - _satir.size();
    if (parca.size() > yer) _tasti = true;
    if (yer > 0) _satir.append(parca.first(std::min(yer, parca.size())));
  }
  void _satirBitti() {
    if (adayMi(_satir)) {
      // A new candidate replaces the previous one and other lines are dropped, so at most two
      // lines are held.
      _aday = std::move(_satir);
      _adayTasti = _tasti;
    }
    _satir.clear();
    _tasti = false;
  }

  QByteArray _aday;
  bool _adayTasti = false;
  QByteArray _satir;
  bool _tasti = false;
};

struct Kosu {
  bool normal = true;
  int kod = 0;
  CiktiToplayici cikti;
};

// Runs the agent to completion. Nothing when `sinir` passes first: the child is left running
// and waited for by nobody.
QCoro::Task<std::optional<Kosu>> calistir(QString arguman, std::chrono::milliseconds sinir,
                                          Zaman& zaman) {
  // A QPointer because the process belongs to the guardian, not to this coroutine, and can be
  // deleted while the wait is pending.
  QPointer<QProcess> surec = surecYap({arguman});
  // bekleyici, cikti and baslamadi live in the coroutine frame. The connections use bekleyici as
  // their context, so they end with the frame before the captured references go stale.
  Bekleyici bekleyici;
  std::optional<QString> baslamadi;
  CiktiToplayici cikti;
  QObject::connect(surec, &QProcess::readyReadStandardOutput, &bekleyici,
                   [&cikti, surec] { cikti.ekle(surec->readAllStandardOutput()); });
  QObject::connect(surec, &QProcess::finished, &bekleyici, &Bekleyici::tamamla);
  QObject::connect(surec, &QProcess::errorOccurred, &bekleyici,
                   [&bekleyici, &baslamadi, surec](QProcess::ProcessError h) {
                     // Only a failed start ends the wait here; other errors, a crash for instance,
                     // are followed by finished.
                     if (h != QProcess::FailedToStart) return;
                     baslamadi = surec->errorString();
                     bekleyici.tamamla();
                   });
  Sayac* sayac = zaman.sayacYap(&bekleyici);
  QObject::connect(sayac, &Sayac::doldu, &bekleyici, &Bekleyici::tamamla);
  // The timer starts before the process, so the limit also covers a slow start.
  sayac->baslat(sinir);
  surec->start(QIODevice::ReadOnly);
  co_await bekleyici.bekle();

  if (!surec) throw AjanBaslatmaHatasi(QStringLiteral("Ajan programı kayboldu."));
  if (baslamadi) {
    delete surec;
    throw AjanBaslatmaHatasi(QStringLiteral("Ajan programı başlatılamadı (%1).").arg(*baslamadi));
  }
  // Still running means the timer fired first. The child goes to the guardian, which discards its
  // output and deletes it when it ends, and the caller gets nothing.
  if (surec->state() != QProcess::NotRunning) {
    SurecBekcisi::al()->birak(surec);
    co_return std::nullopt;
  }
  // Output still buffered when finished arrived is gathered before the exit status is read.
  cikti.ekle(surec->readAllStandardOutput());
  Kosu kosu{surec->exitStatus() == QProcess::NormalExit, surec->exitCode(), std::move(cikti)};
  delete surec;
  co_return kosu;
}

std::optional<QString> metinAlani(const QJsonObject& nesne, const char* ad) {
  const QJsonValue v = nesne.value(QLatin1String(ad));
  // Missing and null both mean no value, and any other non-string type throws.
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isString())
    throw AjanYanitHatasi(QStringLiteral("Ajan yanıtında \"%1\" metin değil.").arg(ad));
  return v.toString();
}

}  // namespace

// ---- SihirbazOturumu ----

SihirbazOturumu::SihirbazOturumu(QProcess* surec) : _surec(surec) {
  connect(surec, &QProcess::readyReadStandardOutput, this, [this] { _oku(false); });
  connect(surec, &QProcess::errorOccurred, this, [this](QProcess::ProcessError h) {
    if (h != QProcess::FailedToStart || _baslamadi) return;
    _baslamadi = _surec->errorString();
    emit _durumDegisti();
  });
  connect(surec, &QProcess::finished, this, [this](int kod, QProcess::ExitStatus durum) {
    _oku(true);
    // A crash is recorded as -1. bitti is emitted later, so a handler that deletes this session
    // does not do so inside the process's own signal.
    _kod = durum == QProcess::NormalExit ? kod : -1;
    emit _durumDegisti();
    sonraYay(this, [this, k = *_kod] { emit bitti(k); });
  });
}

SihirbazOturumu::~SihirbazOturumu() {
  kapat();
  if (_surec) {
    // Disconnecting first keeps the process's remaining signals from reaching a session that is
    // being destroyed, before the guardian takes the process over.
    _surec->disconnect(this);
    SurecBekcisi::al()->birak(_surec);
  }
}

void SihirbazOturumu::kapat() {
  // terminate only asks the child to end (SIGTERM on Unix); it is not waited for here.
  if (_surec && _surec->state() != QProcess::NotRunning) _surec->terminate();
}

// Output is read to its end, but once the address is decided nothing more is kept; before that
// only the line being written is, and each byte is looked at once.
void SihirbazOturumu::_oku(bool sonu) {
  const QByteArray yeni = _surec->readAllStandardOutput();
  qsizetype bas = 0;
  // Once _karar() holds, the loop stops and the remaining bytes are only read out of the pipe, not
  // kept.
  for (qsizetype i = 0; i < yeni.size() && !_karar(); ++i) {
    if (yeni[i] != '\n' && yeni[i] != '\r') continue;
    _satiraEkle(QByteArrayView(yeni).sliced(bas, i - bas));
    _satirBitti();
    bas = i + 1;
  }
  if (_karar()) {
    _satir.clear();
    return;
  }
  _satiraEkle(QByteArrayView(yeni).sliced(bas));
  // At end of output, an unterminated last line still counts as a line.
  if (sonu && !_satir.isEmpty()) _satirBitti();
}

void SihirbazOturumu::_satiraEkle(QByteArrayView parca) {
  // The same truncation as in CiktiToplayici, but with kAdresSatiriSiniri; a cut line is never
  // taken as an address.
  const qsizetype yer = YerelAjan::kAdresSatiriSiniri - _satir.size();
  if (parca.size() > yer) _tasti = true;
  if (yer > 0) _satir.append(parca.first(std::min(yer, parca.size())));
}

void SihirbazOturumu::_satirBitti() {
  const bool tasti = std::exchange(_tasti, false);
  const QByteArray satir = std::exchange(_satir, {});
  if (tasti || !satir.startsWith("ADRES ")) return;
  // After the six bytes "ADRES ", the trimmed rest has to parse strictly as an absolute URL;
  // otherwise the line is skipped with no decision.
  const QUrl adres(QString::fromUtf8(satir.mid(6)).trimmed(), QUrl::StrictMode);
  if (!adres.isValid() || adres.isRelative()) return;  // not an address: ignored
  // The page is loaded in a web view with JavaScript: nothing but a web address may go there.
  const bool web =
      adres.scheme() == QLatin1String("http") || adres.scheme() == QLatin1String("https");
  // An absolute address with another scheme, or http(s) without a host, is kept as rejected so
  // that sihirbaz can say why it failed.
  if (web && !adres.host().isEmpty())
    _adres = adres;
  else
    _reddedilen = adres;
  emit _durumDegisti();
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
#ifdef Q_OS_LINUX
  // An agent installed by the system's package manager.
  const QString yolda = QStandardPaths::findExecutable(QLatin1String(kProgramAdi));
  if (!yolda.isEmpty()) return yolda;
#endif
  QString ust = kendi;
  // Each step cuts the last path component, and a path with no '/' left becomes empty; the
  // resulting MacOS path is checked as a file before use.
  for (int i = 0; i < 5; ++i)
    ust = ust.left(std::max<qsizetype>(ust.lastIndexOf(QLatin1Char('/')), 0));
  const QString pakette = ust + QLatin1String("/MacOS/") + QLatin1String(kProgramAdi);
  if (QFileInfo(pakette).isFile()) return pakette;
  // The last resort is returned without checking it; ikiliVar reports false when it is absent.
  return qEnvironmentVariable("HOME") +
         QLatin1String("/Applications/Nirvel Asistan.app/Contents/MacOS/") +
         QLatin1String(kProgramAdi);
}

bool YerelAjan::ikiliVar() { return QFileInfo(ikili()).isFile(); }

QJsonObject YerelAjan::_sonSatir(const QString& cikti) {
  static const QRegularExpression ayrac(QStringLiteral("\r\n|\r|\n"));
  std::optional<QString> son;
  // Every line is trimmed and the last one starting with '{' wins; earlier such lines are ignored.
  for (const QString& satir : cikti.split(ayrac)) {
    const QString t = satir.trimmed();
    if (t.startsWith(QLatin1Char('{'))) son = t;
  }
  // A missing line is a YerelAjanHatasi with a message for the user, while malformed JSON is an
  // AjanYanitHatasi.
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
    // A crashed or non-zero run yields no information and is not logged.
    if (!kosu->normal || kosu->kod != 0) co_return std::nullopt;
    const QJsonObject yanit = _sonSatir(kosu->cikti.metin());
    PencereBilgisi b;
    const QJsonValue kurulu = yanit.value(QLatin1String("kurulu"));
    if (!kurulu.isUndefined() && !kurulu.isNull() && !kurulu.isBool())
      throw AjanYanitHatasi(QStringLiteral("Ajan yanıtında \"kurulu\" doğru/yanlış değil."));
    b.kurulu = kurulu.toBool(false);
    // Read only for its type: a non-text value throws, and the value itself is not kept.
    metinAlani(yanit, "sunucu");
    b.yerel = metinAlani(yanit, "yerel");
    b.cihazAdi = metinAlani(yanit, "cihazAdi");
    co_return b;
  } catch (const NirvelHatasi& h) {
    qCDebug(lcMasaustu).noquote() << QStringLiteral("Ajan bilgisi okunamadı: ") + h.mesaj;
  } catch (const AjanSurecHatasi& h) {
    qCDebug(lcMasaustu).noquote() << QStringLiteral("Ajan bilgisi okunamadı: ") + h.metin();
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
  // Exit code 2 gets its own message; every other failed exit reads as an unreachable server.
  if (kosu->normal && kosu->kod == 2)
    throw YerelAjanHatasi(QStringLiteral("Kurulum tamamlanmamış."));
  if (!kosu->normal || kosu->kod != 0)
    throw YerelAjanHatasi(
        QStringLiteral("Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edip tekrar deneyin."));

  const QJsonObject yanit = _sonSatir(kosu->cikti.metin());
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
    // Accepts only a whole, non-negative number up to 10^9 seconds: 300 passes, while 300.5, -1 or
    // a string throw. A missing or null sure leaves k.sure at its default.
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
  // Every state change of the session is checked, and the wait ends on an address decision, an
  // exit or a failed start.
  QObject::connect(oturum.get(), &SihirbazOturumu::_durumDegisti, &bekleyici, [&] {
    if (oturum->_karar() || oturum->_kod || oturum->_baslamadi) bekleyici.tamamla();
  });
  Sayac* sayac = zaman.sayacYap(&bekleyici);
  QObject::connect(sayac, &Sayac::doldu, &bekleyici, &Bekleyici::tamamla);
  sayac->baslat(20s);
  // Started after the connection and the timer, so early output or an immediate failure cannot be
  // missed.
  oturum->_surec->start();
  co_await bekleyici.bekle();

  // Only a valid web address hands the running session to the caller. Any other outcome terminates
  // the child and throws, checked in order: rejected address, failed start, exit, timeout.
  if (oturum->_adres.isValid()) co_return oturum;
  oturum->kapat();
  if (oturum->_reddedilen) {
    qCWarning(lcMasaustu).noquote() << QStringLiteral("Ajanın kurulum adresi reddedildi: ") +
                                           oturum->_reddedilen->toDisplayString();
    throw YerelAjanHatasi(
        QStringLiteral("Kurulum ekranı açılamadı: ajanın verdiği adres bir web adresi değil."));
  }
  if (oturum->_baslamadi)
    throw AjanBaslatmaHatasi(
        QStringLiteral("Ajan programı başlatılamadı (%1).").arg(*oturum->_baslamadi));
  if (oturum->_kod) throw YerelAjanHatasi(QStringLiteral("Kurulum ekranı açılamadı."));
  throw AjanZamanAsimi(QStringLiteral("Kurulum ekranı 20 saniye içinde açılmadı."));
}

#include "yerel_ajan.moc"
