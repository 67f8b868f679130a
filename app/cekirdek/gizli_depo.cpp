#include "cekirdek/gizli_depo.h"

#include "cekirdek/hata.h"

#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

template <typename Is>
QCoro::Task<Is*> calistir(Is* is) {
  is->setAutoDelete(false);
  is->setInsecureFallback(false);
  is->start();
  co_await qCoro(is, &QKeychain::Job::finished);
  co_return is;
}

}  // namespace

AnahtarlikDepo::AnahtarlikDepo(QString servis) : _servis(std::move(servis)) {}

QCoro::Task<std::optional<QString>> AnahtarlikDepo::oku(QString anahtar) {
  auto* is = new QKeychain::ReadPasswordJob(_servis);
  is->setKey(anahtar);
  std::unique_ptr<QKeychain::ReadPasswordJob> sahip(co_await calistir(is));
  if (is->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (is->error() != QKeychain::NoError) throw AyarlarHatasi(is->errorString());
  co_return is->textData();
}

QCoro::Task<> AnahtarlikDepo::yaz(QString anahtar, QString deger) {
  auto* is = new QKeychain::WritePasswordJob(_servis);
  is->setKey(anahtar);
  is->setTextData(deger);
  std::unique_ptr<QKeychain::WritePasswordJob> sahip(co_await calistir(is));
  if (is->error() != QKeychain::NoError) throw AyarlarHatasi(is->errorString());
}

QCoro::Task<> AnahtarlikDepo::sil(QString anahtar) {
  auto* is = new QKeychain::DeletePasswordJob(_servis);
  is->setKey(anahtar);
  std::unique_ptr<QKeychain::DeletePasswordJob> sahip(co_await calistir(is));
  if (is->error() != QKeychain::NoError && is->error() != QKeychain::EntryNotFound)
    throw AyarlarHatasi(is->errorString());
}
