#pragma once

#include <cekirdek/gizli_depo.h>
#include <cekirdek/gizli_depo_hatasi.h>
#include <cekirdek/hata.h>

#include <QHash>
#include <QSet>

// An in-memory secret store; keys listed in `bozuk` fail their writes like a locked keychain,
// and with `kilitli` every read fails as the real store's locked keyring does.
class BellekGizliDepo : public GizliDepo {
 public:
  QCoro::Task<std::optional<QString>> oku(QString anahtar) override {
    if (kilitli) throw gizliDepoHatasi(0, QStringLiteral("IsLocked"));
    if (!degerler.contains(anahtar)) co_return std::nullopt;
    co_return degerler.value(anahtar);
  }
  QCoro::Task<> yaz(QString anahtar, QString deger) override {
    if (bozuk.contains(anahtar)) throw AyarlarHatasi(QStringLiteral("Anahtarlık kilitli"));
    degerler.insert(anahtar, deger);
    co_return;
  }
  QCoro::Task<> sil(QString anahtar) override {
    if (silmeKilitli) throw gizliDepoHatasi(0, QStringLiteral("IsLocked"));
    degerler.remove(anahtar);
    co_return;
  }

  QHash<QString, QString> degerler;
  QSet<QString> bozuk;
  bool kilitli = false;
  // Deletions fail as in a locked keyring (the real store's confirmed deletion).
  bool silmeKilitli = false;
};
