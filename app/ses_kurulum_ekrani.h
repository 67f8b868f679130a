#pragma once

#include "ayarlar.h"
#include "cekirdek/ses_modeli.h"
#include "ses/model_deposu.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <map>
#include <memory>
#include <optional>

// State of the voice setup screen: which speech models are on this computer, the download
// running on a card, the chosen model and the spelling-correction switch (both read from the
// settings on every redraw), and the last download failure.
//
// A download belongs to no screen: closing the screen leaves it running, and a screen opened
// later follows it instead of starting a second one into the same partial file.
class SesKurulumEkraniDurumu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Ayarlar* ayarlar READ ayarlar WRITE ayarlariKoy NOTIFY ayarlarDegisti)
  Q_PROPERTY(bool tarandi READ tarandi NOTIFY degisti)
  // One map per model, in the order tiny, base, small; see kartlar().
  Q_PROPERTY(QVariantList kartlar READ kartlar NOTIFY degisti)
  Q_PROPERTY(bool yazimDuzeltme READ yazimDuzeltme NOTIFY degisti)
  // The last download failure for the error box; empty when none.
  Q_PROPERTY(QString hata READ hata NOTIFY degisti)
  // What to install when this computer cannot run speech recognition; empty when it can.
  Q_PROPERTY(QString kutuphaneUyarisi READ kutuphaneUyarisi CONSTANT)

 public:
  explicit SesKurulumEkraniDurumu(QObject* ust = nullptr);
  ~SesKurulumEkraniDurumu() override;

  Ayarlar* ayarlar() const { return _ayarlar; }
  void ayarlariKoy(Ayarlar* a);

  bool tarandi() const { return _tarandi; }
  // Each card: model, baslik, aciklama, boyut ("252 MB"), var, secili, indiriliyor,
  // oran (0..1, or -1 while unknown), durum ("Başlatılıyor…" or "İndiriliyor — 5 / 252 MB"),
  // yarimKalan (the line about a cut download under "İndir", or empty), hata (the card's last
  // download failure, or empty).
  QVariantList kartlar() const;
  bool yazimDuzeltme() const;
  QString hata() const { return _hata.value_or(QString()); }
  QString kutuphaneUyarisi() const { return _kutuphaneUyarisi; }
  std::optional<SesModeli> indirilen() const { return _indirilen; }
  std::optional<ModelIlerlemesi> ilerleme() const { return _ilerleme; }

  // Section headings in capitals by the plain Unicode mapping, whatever the language:
  // "Yazıya çevirme" gives "YAZIYA ÇEVIRME".
  Q_INVOKABLE static QString baslik(const QString& metin);

  // Scan the model files and redraw: when the screen opens, after each download and deletion.
  Q_INVOKABLE void durumuTara();
  // A card's "İndir".
  Q_INVOKABLE void whisperIndir(const QString& model);
  // "Vazgeç": the running downloads stop at their next chunk.
  Q_INVOKABLE void vazgec();
  // "Bunu kullan".
  Q_INVOKABLE void sec(const QString& model);
  // "Sil".
  Q_INVOKABLE void sil(const QString& model);
  // The same actions by the names they are known by.
  void _durumuTara() { durumuTara(); }
  void _whisperIndir(const QString& model) { whisperIndir(model); }
  void _sil(const QString& model) { sil(model); }
  // The spelling-correction switch.
  Q_INVOKABLE void yazimDuzeltmeDegistir(bool acik);

  // From the downloads, on every screen that is shown.
  void _ilerlemeGeldi(SesModeli model, const ModelIlerlemesi& rapor);
  void _indirmeBitti(SesModeli model, const QString& hata);

 signals:
  void degisti();
  void ayarlarDegisti();

 private:
  // Awaits a write to the settings store (a failure is one log line), then redraws, or scans
  // again when `tara`.
  QCoro::Task<> _ayariYaz(QCoro::Task<> yazma, const char* basarisiz, bool tara);

  QPointer<Ayarlar> _ayarlar;
  std::shared_ptr<ModelDeposu> _depo;
  std::map<SesModeli, bool> _varlar;
  std::map<SesModeli, qint64> _yarimlar;
  bool _tarandi = false;
  std::optional<SesModeli> _indirilen;
  std::optional<ModelIlerlemesi> _ilerleme;
  // Shared with the downloads this screen started or follows; outlives the screen.
  std::shared_ptr<bool> _iptal = std::make_shared<bool>(false);
  std::optional<QString> _hata;
  std::map<SesModeli, QString> _kartHatalari;  // until that card's next "İndir"
  QSet<int> _izlenen;                          // downloads whose end this screen handles
  QString _kutuphaneUyarisi;
};
