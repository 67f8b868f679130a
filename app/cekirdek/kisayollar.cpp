/*
 * Holds every key binding of the app in one static table, grouped into sections, and serves it in
 * three forms. Views bind a Shortcut through tuslar(), controls that read raw key events call
 * eslesir(), and the shortcuts page shows liste(), whose key names okunur() rewrites into Turkish.
 * All three look rows up through bul() or walk tablo() in order, so a change to the table reaches
 * every one of them.
 */
#include "cekirdek/kisayollar.h"

#include <QKeySequence>
#include <QVariantMap>

namespace {
using E = Kisayollar::Eylem;

// Section headings; liste() keeps table order, so rows that share one of these must stay next to
// each other to appear as a single section.
const QString kYazma = QStringLiteral("Yazma ve gönderme");
const QString kSohbet = QStringLiteral("Sohbet");
const QString kMetin = QStringLiteral("Konuşmadaki metin");
const QString kPencere = QStringLiteral("Pencere ve sayfalar");
}  // namespace

const QList<Kisayollar::Kisayol>& Kisayollar::tablo() {
  // Each Eylem has exactly one row here; a row's first sequence is listed first on the page.
  static const QList<Kisayol> t{
      {E::Gonder, kYazma, QStringLiteral("Gönder"), {QStringLiteral("Ctrl+Return")}, false},
      {E::EnterIleGonder, kYazma,
       QStringLiteral("“Enter ile gönder” açıkken gönderir, kapalıyken yeni satır açar"),
       {QStringLiteral("Return")}, false},
      {E::YeniSatir, kYazma, QStringLiteral("Yeni satır (“Enter ile gönder” açıkken)"),
       {QStringLiteral("Shift+Return")}, false},
      {E::SonIstek, kYazma, QStringLiteral("Boş kutuya son isteği düzenlemek için geri getirir"),
       {QStringLiteral("Up")}, false},
      {E::Sekme, kYazma, QStringLiteral("Kutuya sekme yazar (Tab kutudan çıkar)"),
       {QStringLiteral("Ctrl+Tab")}, false},
      {E::Yapistir, kYazma,
       QStringLiteral("Yapıştırır; dosya yöneticisinde kopyalanan dosyalar yol olarak eklenir"),
       {QStringLiteral("Ctrl+V")}, false},
      {E::Dikte, kYazma, QStringLiteral("Konuşarak yaz: dinlemeyi başlatır ya da bitirir"),
       {QStringLiteral("Ctrl+M")}, true},
      {E::DikteIptal, kYazma, QStringLiteral("Dinlerken vazgeçer"), {QStringLiteral("Esc")}, true},
      {E::GenelDikte, kYazma,
       QStringLiteral("Masaüstünün her yerinden dikte (basılı tutunca konuşurken dinler)"),
       {QStringLiteral("Ctrl+Alt+Space")}, false},
      {E::Durdur, kSohbet, QStringLiteral("Süren cevabı durdurur"), {QStringLiteral("Esc")}, true},
      {E::YeniKonusma, kSohbet, QStringLiteral("Yeni konuşma"), {QStringLiteral("Ctrl+N")}, true},
      {E::Konusmalar, kSohbet, QStringLiteral("Konuşmalar (geçmiş ve arama)"),
       {QStringLiteral("Ctrl+H")}, true},
      {E::Bul, kSohbet, QStringLiteral("Konuşmada bul"), {QStringLiteral("Ctrl+F")}, true},
      {E::SonrakiBul, kSohbet, QStringLiteral("Sonraki eşleşme (bulma çubuğunda Enter da)"),
       {QStringLiteral("F3")}, true},
      {E::OncekiBul, kSohbet, QStringLiteral("Önceki eşleşme (bulma çubuğunda Shift+Enter da)"),
       {QStringLiteral("Shift+F3")}, true},
      {E::BulKapat, kSohbet, QStringLiteral("Bulma çubuğunu kapatır, işaretleri kaldırır"),
       {QStringLiteral("Esc")}, true},
      {E::YaziBuyut, kMetin, QStringLiteral("Yazıyı büyütür"),
       {QStringLiteral("Ctrl++"), QStringLiteral("Ctrl+=")}, true},
      {E::YaziKucult, kMetin, QStringLiteral("Yazıyı küçültür"), {QStringLiteral("Ctrl+-")}, true},
      {E::YaziSifirla, kMetin, QStringLiteral("Yazıyı eski boyuna döndürür"),
       {QStringLiteral("Ctrl+0")}, true},
      {E::Kopyala, kMetin, QStringLiteral("Seçili metni kopyalar"), {QStringLiteral("Ctrl+C")},
       false},
      {E::OgeMenusu, kMetin, QStringLiteral("Odaktaki mesajın ya da konuşmanın menüsünü açar"),
       {QStringLiteral("Menu"), QStringLiteral("Shift+F10")}, false},
      {E::YenidenAdlandir, kPencere,
       QStringLiteral("Konuşmalar sayfasında seçili konuşmayı yeniden adlandırır"),
       {QStringLiteral("F2")}, false},
      {E::KonusmayiSil, kPencere,
       QStringLiteral("Konuşmalar sayfasında seçili konuşmayı siler (birkaç saniye geri alınabilir)"),
       {QStringLiteral("Delete")}, false},
      {E::Geri, kPencere, QStringLiteral("Açık sayfayı kapatır"),
       {QStringLiteral("Esc"), QStringLiteral("Alt+Left")}, true},
      {E::KisayolListesi, kPencere, QStringLiteral("Bu kısayol listesi"),
       {QStringLiteral("F1"), QStringLiteral("Ctrl+?")}, true},
      {E::Kapat, kPencere, QStringLiteral("Pencereyi kapatır"),
       {QStringLiteral("Ctrl+Q"), QStringLiteral("Ctrl+W")}, true},
  };
  return t;
}

// Linear search over a couple of dozen rows; an Eylem with no row falls to Q_UNREACHABLE, so each
// new enum value needs a row.
const Kisayollar::Kisayol& Kisayollar::bul(Eylem eylem) {
  for (const auto& k : tablo())
    if (k.eylem == eylem) return k;
  Q_UNREACHABLE();
}

QString Kisayollar::okunur(const QString& tus) {
  // Names as a Turkish keyboard's user says them; Qt's own are English.
  static const QList<std::pair<QString, QString>> adlar{
      {QStringLiteral("Return"), QStringLiteral("Enter")},
      {QStringLiteral("Space"), QStringLiteral("Boşluk")},
      {QStringLiteral("Menu"), QStringLiteral("Menü")},
      {QStringLiteral("Delete"), QStringLiteral("Sil (Delete)")},
      {QStringLiteral("Up"), QStringLiteral("Yukarı ok")},
      {QStringLiteral("Left"), QStringLiteral("Sol ok")},
      {QStringLiteral("Ctrl++"), QStringLiteral("Ctrl+artı")},
      {QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+eksi")},
  };
  // Either an exact match replaces the whole text, or a trailing "+Name" is replaced.
  // "Shift+Return" becomes "Shift+Enter" and "Alt+Left" becomes "Alt+Sol ok", and the first
  // matching pair wins.
  QString s = tus;
  for (const auto& [qt, ad] : adlar) {
    if (s == qt) return ad;
    // The "Ctrl+…" pairs apply only as whole sequences, so "Ctrl++" becomes "Ctrl+artı" without a
    // suffix rule also firing for it.
    if (qt.startsWith(QLatin1String("Ctrl+"))) continue;
    if (s.endsWith(QLatin1Char('+') + qt)) return s.left(s.size() - qt.size()) + ad;
  }
  return s;
}

// `eylem` arrives from QML as a plain number and is cast back to the enum.
QStringList Kisayollar::tuslar(int eylem) { return bul(Eylem(eylem)).tuslar; }

bool Kisayollar::eslesir(int eylem, int tus, int degistirici) {
  // Keypad and group-switch bits do not change which key was meant.
  const auto d = Qt::KeyboardModifiers(degistirici) & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  // The press becomes a one-key sequence so it can be compared with each listed sequence; Ctrl
  // held with the Equal key matches "Ctrl+=" in YaziBuyut's row.
  const QKeySequence basilan(QKeyCombination(d, Qt::Key(tus)));
  for (const auto& t : bul(Eylem(eylem)).tuslar)
    if (QKeySequence(t).matches(basilan) == QKeySequence::ExactMatch) return true;
  return false;
}

QVariantList Kisayollar::liste() {
  QVariantList l;
  for (const auto& k : tablo()) {
    QStringList okunan;
    // Every sequence is made readable and then joined, so Geri's row shows "Esc veya Alt+Sol ok".
    for (const auto& t : k.tuslar) okunan << okunur(t);
    l << QVariantMap{{QStringLiteral("grup"), k.grup},
                     {QStringLiteral("ad"), k.ad},
                     {QStringLiteral("tuslar"), okunan.join(QStringLiteral(" veya "))}};
  }
  return l;
}
