/*
 * Reads the desktop's colour-scheme preference from the portal at start, falling back from ReadOne
 * to Read, and follows SettingChanged afterwards, folding a burst of changes into one update per
 * turn of the loop. coz turns any answer into a RenkSemasi; _kur and the queued step emit degisti
 * only on a real change. TemaSecici combines that scheme with the stored appearance choice and
 * gives the resulting dark flag to every theme it holds, again whenever either source signals.
 */
#include "kabuk/sistem_gorunumu.h"

#include "cekirdek/gunluk.h"
#include "tema.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace {
const QString kYol = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kArayuz = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAd = QStringLiteral("org.freedesktop.appearance");
const QString kAnahtar = QStringLiteral("color-scheme");
}  // namespace

SistemGorunumu::SistemGorunumu(QDBusConnection veriYolu, QString hizmet, QObject* ebeveyn)
    : QObject(ebeveyn), _veriYolu(std::move(veriYolu)), _hizmet(std::move(hizmet)) {
  // Without a connected bus there is no subscription and no read, so the scheme stays TercihYok.
  if (!_veriYolu.isConnected()) return;
  // Subscribed before the first read, so that no change falls between the two.
  _veriYolu.connect(_hizmet, kYol, kArayuz, QStringLiteral("SettingChanged"), this,
                    SLOT(_ayarDegisti(QString, QString, QDBusVariant)));
  _oku(QStringLiteral("ReadOne"));
}

std::optional<SistemGorunumu::RenkSemasi> SistemGorunumu::coz(const QVariant& deger) {
  QVariant v = deger;
  // At most two wrappings: an answer is a variant, Read's on older portals one more.
  for (int i = 0; i < 2 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++i)
    v = v.value<QDBusVariant>().variant();
  // Only whole-number types count; a string or a double is no answer at all, not "no preference".
  switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
      break;
    default:
      return std::nullopt;
  }
  switch (v.toLongLong()) {
    case 1:
      return RenkSemasi::Koyu;
    case 2:
      return RenkSemasi::Acik;
    // Any other number, 0 included, means no preference.
    default:
      return RenkSemasi::TercihYok;
  }
}

void SistemGorunumu::_oku(const QString& yontem) {
  QDBusMessage istek = QDBusMessage::createMethodCall(_hizmet, kYol, kArayuz, yontem);
  istek << kAd << kAnahtar;
  // The call times out after 2000 ms; the watcher is parented to this object and deletes itself
  // once the answer comes.
  auto* izleyici = new QDBusPendingCallWatcher(_veriYolu.asyncCall(istek, 2000), this);
  connect(izleyici, &QDBusPendingCallWatcher::finished, this,
          [this, yontem](QDBusPendingCallWatcher* i) {
            i->deleteLater();
            const QDBusMessage yanit = i->reply();
            if (yanit.type() == QDBusMessage::ErrorMessage) {
              // Portals before version 2 have only Read.
              if (yontem == QLatin1String("ReadOne") &&
                  yanit.errorName() == QDBusError::errorString(QDBusError::UnknownMethod)) {
                _oku(QStringLiteral("Read"));
                return;
              }
              qCInfo(lcKabuk).noquote() << "Masaüstü görünümü okunamadı: " + yanit.errorMessage();
              return;
            }
            // An answer with any other argument count is logged and the scheme keeps its value.
            if (yanit.arguments().size() != 1) {
              qCWarning(lcKabuk) << "Masaüstü görünümü okunamadı: beklenmeyen yanıt";
              return;
            }
            _kur(yanit.arguments().constFirst(), "yanıt");
          });
}

void SistemGorunumu::_ayarDegisti(const QString& ad, const QString& anahtar,
                                  const QDBusVariant& deger) {
  if (ad != kAd || anahtar != kAnahtar) return;
  const auto sema = coz(QVariant::fromValue(deger));
  if (!sema) {
    // Only the first wrong-typed change since the last applied one is logged through _kur; the
    // queued step resets the count.
    if (_yanlisTurler++ == 0) _kur(QVariant::fromValue(deger), "değişiklik");
    return;
  }
  // A flood of changes is taken once per turn of the loop, with its last value: every change
  // redraws every themed item.
  _bekleyen = sema;
  // Only the first change of a turn queues the step; later ones just overwrite _bekleyen. Example:
  // values 1, 2, 1 in one turn apply only the last 1, and nothing is emitted if the scheme was
  // already Koyu.
  if (_uygulanacak) return;
  _uygulanacak = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _uygulanacak = false;
        _yanlisTurler = 0;
        // Taken and cleared together, so the next turn starts empty.
        const auto sema = std::exchange(_bekleyen, std::nullopt);
        if (!sema || *sema == _sema) return;
        _sema = *sema;
        emit degisti();
      },
      Qt::QueuedConnection);
}

void SistemGorunumu::_kur(const QVariant& deger, const char* kaynak) {
  const auto sema = coz(deger);
  if (!sema) {
    qCWarning(lcKabuk).noquote().nospace() << "Masaüstü görünümü okunamadı: " << kaynak
                                           << " yanlış türde (" << deger.metaType().name() << ")";
    return;
  }
  // A read equal to the current scheme emits nothing.
  if (*sema == _sema) return;
  _sema = *sema;
  emit degisti();
}

TemaSecici::TemaSecici(Ayarlar* ayarlar, SistemGorunumu* sistem, AsistanTemasi* tema,
                       QObject* ebeveyn)
    : QObject(ebeveyn), _ayarlar(ayarlar), _sistem(sistem) {
  // Either source runs _uygula again; a null source is simply not followed.
  if (ayarlar) connect(ayarlar, &Ayarlar::gorunumDegisti, this, &TemaSecici::_uygula);
  if (sistem) connect(sistem, &SistemGorunumu::degisti, this, &TemaSecici::_uygula);
  temaEkle(tema);
  _uygula();
}

void TemaSecici::temaEkle(AsistanTemasi* tema) {
  if (!tema) return;
  _temalar.append(tema);
  // A new theme gets the current value at once instead of waiting for the next change.
  tema->koyuKur(_koyu);
}

bool TemaSecici::koyuMu(Ayarlar::GorunumTercihi tercih, SistemGorunumu::RenkSemasi sema) {
  // A forced choice wins; only Sistem falls through to the desktop, where TercihYok and Acik both
  // give light.
  switch (tercih) {
    case Ayarlar::GorunumTercihi::Koyu:
      return true;
    case Ayarlar::GorunumTercihi::Acik:
      return false;
    case Ayarlar::GorunumTercihi::Sistem:
      break;
  }
  return sema == SistemGorunumu::RenkSemasi::Koyu;
}

void TemaSecici::_uygula() {
  // A missing or destroyed source counts as Sistem and TercihYok, which gives light.
  const auto tercih = _ayarlar ? _ayarlar->gorunum() : Ayarlar::GorunumTercihi::Sistem;
  const auto sema = _sistem ? _sistem->renkSemasi() : SistemGorunumu::RenkSemasi::TercihYok;
  _koyu = koyuMu(tercih, sema);
  for (const auto& tema : std::as_const(_temalar))
    if (tema) tema->koyuKur(_koyu);
}
