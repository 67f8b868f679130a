#include "main.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/hata.h"
#include "cekirdek/surum_bilgisi.h"
#include "kabuk/masaustu_kabugu.h"
#include "kabuk/sistem_gorunumu.h"
#include "tema.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QStyleHints>
#include <QTranslator>

namespace {
std::shared_ptr<GizliDepo> gGizliDepo;
}  // namespace

void uygulamaGizliDeposunuAyarla(std::shared_ptr<GizliDepo> depo) { gGizliDepo = std::move(depo); }

NirvelAsistanUygulamasi::NirvelAsistanUygulamasi(Ayarlar* ayarlar, QObject* ebeveyn)
    : QObject(ebeveyn), _ayarlar(ayarlar) {}

bool NirvelAsistanUygulamasi::tanitim() {
  if (!_tanitim) _tanitim = !_ayarlar->tanitimGosterildi();
  return *_tanitim;
}

QString NirvelAsistanUygulamasi::indirmeSayfasi() const {
  return QStringLiteral(NIRVEL_INDIRME_SAYFASI);
}

void NirvelAsistanUygulamasi::tanitimBitti() {
  QPointer<NirvelAsistanUygulamasi> ben(this);
  auto gorev = [](QPointer<NirvelAsistanUygulamasi> ben) -> QCoro::Task<> {
    try {
      co_await ben->_ayarlar->tanitimGosterildiYaz();
    } catch (const NirvelHatasi& h) {
      qCWarning(lcKabuk).noquote() << QStringLiteral("Tanıtım kaydedilemedi: ") + h.mesaj;
    }
    if (!ben) co_return;
    ben->_tanitim = false;
    emit ben->degisti();
  };
  gorevBaslat(gorev(ben), lcKabuk, "Tanıtım kaydedilemedi");
}

namespace {

void turkceyiKur() {
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  // Qt's own Turkish texts for standard controls and dialogs.
  const QString yol = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* ad : {"qtbase", "qtdeclarative", "qtmultimedia", "qtwebengine"}) {
    auto* ceviri = new QTranslator(qApp);
    if (ceviri->load(QLocale(QLocale::Turkish), QString::fromLatin1(ad), QStringLiteral("_"), yol))
      QCoreApplication::installTranslator(ceviri);
    else
      delete ceviri;
  }
}

}  // namespace

void yaziImleciniDurdur() { QGuiApplication::styleHints()->setCursorFlashTime(0); }

QCoro::Task<> uygulamaMain(QQuickView* pencere, MasaustuKabugu* masaustu) {
  QPointer<QQuickView> p(pencere);
  QPointer<MasaustuKabugu> kabuk(masaustu);
  // 1. Toolkit bindings: locale and translations, the caret, before any view exists.
  turkceyiKur();
  yaziImleciniDurdur();

  // 2. The settings store, before the first screen.
  std::unique_ptr<Ayarlar> ayarlar;
  QString hata;
  try {
    auto yukleme = Ayarlar::yukle(gGizliDepo);  // named first: see Ayarlar::sertifika
    ayarlar = co_await std::move(yukleme);
  } catch (const NirvelHatasi& h) {
    hata = h.mesaj;
  }
  if (!p) co_return;

  // 3-4. Version information from the application object, set by the host.
  const QString surum = surumMetniYap(platformAdi(), QCoreApplication::applicationVersion(),
                                      qApp->property("yapiNumarasi").toString());
  if (!surum.isEmpty()) istemciSurumuKur(surum);

  // 5. The root view.
  p->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  if (!ayarlar) {
    qCCritical(lcKabuk).noquote().nospace() << "Ayarlar açılamadı: " << hata;
    p->setInitialProperties(
        {{QStringLiteral("hata"), QStringLiteral("Ayarlar açılamadı: ") + hata}});
    p->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Nirvel/AcilisHatasi.qml")));
    co_return;
  }
  auto* uygulama = new NirvelAsistanUygulamasi(ayarlar.get(), p);
  // Light or dark before the first frame; the window's own colour follows the theme.
  auto* sistem = new SistemGorunumu;
  sistem->setParent(uygulama);
  if (kabuk) kabuk->ayarlarKur(ayarlar.get());
  ayarlar.release()->setParent(uygulama);
  p->setInitialProperties({{QStringLiteral("uygulama"), QVariant::fromValue(uygulama)}});
  p->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Nirvel/Uygulama.qml")));
  // The engine's theme once the module's types are loaded with the root view; it is chosen
  // before the first frame, which comes later on the loop.
  auto* tema = AsistanTemasi::motorunki(*p->engine());
  new TemaSecici(uygulama->ayarlar(), sistem, tema, uygulama);
  if (tema) {
    p->setColor(tema->arkaPlan);
    QObject::connect(tema, &AsistanTemasi::paletDegisti, p,
                     [p, tema] { p->setColor(tema->arkaPlan); });
  }
  for (const auto& e : p->errors())
    qCCritical(lcKabuk).noquote().nospace() << "QML hatası: " << e.toString();
}
