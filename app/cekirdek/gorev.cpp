/*
 * Starts a coroutine that nobody awaits and logs any exception it throws under the given category
 * as "ne: reason".
 */
#include "cekirdek/gorev.h"

#include "cekirdek/hata.h"

#include <exception>

namespace {

// A NirvelHatasi gives its own message, another standard exception its what() text, and anything
// else a fixed phrase.
QCoro::Task<> izle(QCoro::Task<> gorev, const QLoggingCategory& (*kategori)(), QString ne) {
  QString neden;
  try {
    co_await std::move(gorev);
    co_return;
  } catch (const NirvelHatasi& h) {
    neden = h.mesaj;
  } catch (const std::exception& e) {
    neden = QString::fromUtf8(e.what());
  } catch (...) {
    neden = QStringLiteral("bilinmeyen hata");
  }
  qCWarning(kategori).noquote() << ne + QStringLiteral(": ") + neden;
}

}  // namespace

void gorevBaslat(QCoro::Task<> gorev, const QLoggingCategory& (*kategori)(), const char* ne) {
  izle(std::move(gorev), kategori, QString::fromUtf8(ne));
}
