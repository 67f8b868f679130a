/*
 * Computes a file's SHA-256 with OpenSSL's digest API in 1 MiB chunks, run through isciyle rather
 * than on the caller's thread. Any open, read or digest failure returns the result with an empty
 * hex.
 */
#include "indirme/dosya_ozeti.h"

#include "cekirdek/isci.h"

#include <openssl/evp.h>
#include <QFile>
#include <memory>
#include <vector>

namespace {

DosyaOzeti hesapla(const QString& yol) {
  DosyaOzeti sonuc;
  QFile f(yol);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return sonuc;
  // The unique_ptr frees the context on every return path, including the early failures below.
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ozet(EVP_MD_CTX_new(),
                                                                     &EVP_MD_CTX_free);
  if (!ozet || EVP_DigestInit_ex(ozet.get(), EVP_sha256(), nullptr) != 1) return sonuc;
  constexpr qint64 kParca = 1 << 20;
  std::vector<char> tampon(kParca);
  for (;;) {
    const qint64 n = f.read(tampon.data(), kParca);
    if (n < 0) return sonuc;
    if (n == 0) break;
    if (EVP_DigestUpdate(ozet.get(), tampon.data(), size_t(n)) != 1) return sonuc;
    // okunan counts the bytes fed to the digest, so after a failed read it shows how far hashing
    // got.
    sonuc.okunan += n;
  }
  unsigned char son[EVP_MAX_MD_SIZE];
  unsigned int uzunluk = 0;
  if (EVP_DigestFinal_ex(ozet.get(), son, &uzunluk) != 1) return sonuc;
  // toHex gives lower-case digits: 32 digest bytes become 64 characters.
  sonuc.hex = QByteArray(reinterpret_cast<const char*>(son), int(uzunluk)).toHex();
  return sonuc;
}

}  // namespace

QCoro::Task<DosyaOzeti> dosyaOzeti(QString yol) {
  // yol is captured by value, so the worker's copy does not depend on this coroutine's frame.
  auto is = isciyle([yol] { return hesapla(yol); });
  co_return co_await std::move(is);
}
