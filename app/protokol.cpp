/*
 * Builds the client's outgoing protocol messages and parses the server's incoming ones. Each
 * builder starts a GidenMesaj with tur, which puts "type" first, then chains ekle; json() writes
 * compact text in that insertion order. For input, the strict kati readers give none for an absent
 * or null member and throw YanlisTurHatasi for the wrong type. hosgoren turns that throw into a
 * logged warning and none, and the public readers add defaults on top. Every parser is lenient per
 * member except the power approval: GucOnayi::json reads strictly, and GucDurumu::json drops the
 * whole approval if any of its members fails.
 */
#include "protokol.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/rastgele.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

namespace {

// Compact JSON text of one value (QJsonDocument only writes arrays and objects).
QByteArray degerMetni(const QJsonValue& v) {
  // Wrapping in a one-element array and cutting the first and last byte leaves the value alone:
  // the string a gives ["a"], then "a" with its quotes and escapes; the number 3 gives [3], then
  // 3.
  const QByteArray dizi = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
  return dizi.mid(1, dizi.size() - 2);
}

// Undefined is what QJsonObject::value returns for a missing key, so absent and explicit null are
// treated the same everywhere below.
bool yok(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

QString ogeMetni(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String:
      return v.toString();
    case QJsonValue::Double: {
      // Plain decimal text, never exponent notation: 100000000, 2.5. Whole numbers that JSON
      // gave exactly stay exact beyond a double's 53 bits.
      const QVariant sayi = v.toVariant();
      if (sayi.typeId() == QMetaType::LongLong) return QString::number(sayi.toLongLong());
      return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
      return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      return QStringLiteral("null");
    // Arrays and objects come out as their compact JSON text, for example [1,2].
    default:
      return QString::fromUtf8(degerMetni(v));
  }
}

// Human-readable type names for warning lines only; null and undefined both fall to the default.
const char* turAdi(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Bool:
      return "doğru/yanlış";
    case QJsonValue::Double:
      return "sayı";
    case QJsonValue::String:
      return "metin";
    case QJsonValue::Array:
      return "dizi";
    case QJsonValue::Object:
      return "nesne";
    default:
      return "boş";
  }
}

// The warning names the member and the type actually found, never its value.
void yanlisTurYazildi(const QString& ad, const QJsonValue& v) {
  qCWarning(lcBaglanti).noquote() << QStringLiteral("Yanlış türde üye yok sayıldı: %1 (%2)")
                                         .arg(ad, QString::fromUtf8(turAdi(v)));
}

// Strict readers: absent/null gives none, the wrong type throws.
std::optional<QString> katiMetin(const QJsonObject& o, const QString& ad) {
  const QJsonValue v = o.value(ad);
  if (yok(v)) return std::nullopt;
  if (!v.isString()) throw YanlisTurHatasi(ad);
  return v.toString();
}

std::optional<bool> katiMantik(const QJsonObject& o, const QString& ad) {
  const QJsonValue v = o.value(ad);
  if (yok(v)) return std::nullopt;
  if (!v.isBool()) throw YanlisTurHatasi(ad);
  return v.toBool();
}

// Only the container type is checked here; the elements are left for the caller.
std::optional<QJsonArray> katiDizi(const QJsonObject& o, const QString& ad) {
  const QJsonValue v = o.value(ad);
  if (yok(v)) return std::nullopt;
  if (!v.isArray()) throw YanlisTurHatasi(ad);
  return v.toArray();
}

// Lenient: the wrong type is logged and read as absent.
template <typename F>
auto hosgoren(const QJsonObject& o, const QString& ad, F kati) -> decltype(kati(o, ad)) {
  try {
    return kati(o, ad);
  } catch (const YanlisTurHatasi&) {
    yanlisTurYazildi(ad, o.value(ad));
    return std::nullopt;
  }
}

QJsonArray diziUye(const QJsonObject& o, const QString& ad) {
  // A wrong type or absence both give an empty array, so callers can loop without checking.
  return hosgoren(o, ad, katiDizi).value_or(QJsonArray());
}

}  // namespace

// Keys go through degerMetni so they are escaped as JSON strings. For example,
// ekle("type","chat").ekle("text","a") gives {"type":"chat","text":"a"}, and no members give {}. A
// key added twice is written twice here.
QByteArray GidenMesaj::json() const {
  QByteArray s("{");
  bool ilk = true;
  for (const auto& [ad, deger] : _uyeler) {
    if (!ilk) s += ',';
    ilk = false;
    s += degerMetni(ad);
    s += ':';
    s += degerMetni(deger);
  }
  s += '}';
  return s;
}

// Unlike json(), QJsonObject::insert replaces an earlier member with the same key, so the last
// value added wins.
QJsonObject GidenMesaj::nesne() const {
  QJsonObject o;
  for (const auto& [ad, deger] : _uyeler) o.insert(ad, deger);
  return o;
}

QString yeniIstekId() { return rastgeleOnaltilik(8); }

QString duzeltmeSozlugu() {
  return QStringLiteral(
      "Excel, Word, PowerPoint, Outlook, PDF, e-posta, Teams, WhatsApp, Zoom, Windows, Google, "
      "YouTube, Chrome, tarayıcı, klasör, masaüstü, yazıcı, UYAP, dilekçe, itiraz dilekçesi, "
      "duruşma, mahkeme, müvekkil, sözleşme, gizlilik maddesi, tensip zaptı, icra, tebligat, "
      "vekâletname, bilirkişi, temyiz, istinaf, ihtiyati tedbir, keşif, celse");
}

// Every builder starts here, so "type" is always the first member on the wire.
static GidenMesaj tur(const char* ad) {
  GidenMesaj m;
  m.ekle(QStringLiteral("type"), QString::fromLatin1(ad));
  return m;
}

GidenMesaj merhaba(const QString& token, const QString& clientName, const QString& deviceId,
                   const QString& version) {
  // The chain order below is exactly the member order sent.
  return tur("hello")
      .ekle("token", token)
      .ekle("clientName", clientName)
      .ekle("version", version)
      .ekle("agent", false)
      .ekle("deviceId", deviceId)
      .ekle("deviceType", QStringLiteral("telefon"));
}

GidenMesaj sohbet(const QString& requestId, const QString& text, const QString& sessionId,
                  bool fromVoice) {
  return tur("chat")
      .ekle("requestId", requestId)
      .ekle("sessionId", sessionId)
      .ekle("text", text)
      .ekle("fromVoice", fromVoice);
}

GidenMesaj iptal(const QString& requestId) { return tur("cancel").ekle("requestId", requestId); }

// The term list travels with each correction request rather than once per connection.
GidenMesaj duzelt(const QString& requestId, const QString& text) {
  return tur("correct")
      .ekle("requestId", requestId)
      .ekle("text", text)
      .ekle("sozluk", duzeltmeSozlugu());
}

GidenMesaj sifirla(const QString& sessionId) { return tur("reset").ekle("sessionId", sessionId); }

GidenMesaj gucIstegi(const QString& action, const QString& requestId, bool onayli) {
  return tur("power-request")
      .ekle("requestId", requestId)
      .ekle("action", action)
      .ekle("confirmed", onayli);
}

GidenMesaj izinAcMesaji(const QString& id) { return tur("permission-open").ekle("id", id); }

GidenMesaj guncellemeSor() { return tur("update-check"); }

// The default covers absent, null and wrong-typed members alike; only the last also logs.
QString metinUye(const QJsonObject& o, const QString& ad, const QString& varsayilan) {
  return secimliMetinUye(o, ad).value_or(varsayilan);
}

std::optional<QString> secimliMetinUye(const QJsonObject& o, const QString& ad) {
  return hosgoren(o, ad, katiMetin);
}

bool mantikUye(const QJsonObject& o, const QString& ad, bool varsayilan) {
  return secimliMantikUye(o, ad).value_or(varsayilan);
}

std::optional<bool> secimliMantikUye(const QJsonObject& o, const QString& ad) {
  return hosgoren(o, ad, katiMantik);
}

// granted and reason stay optional, while the booleans that decide behaviour fall back to false.
PcIzni PcIzni::json(const QJsonObject& o) {
  PcIzni p;
  p.id = metinUye(o, "id", "");
  p.title = metinUye(o, "title", "");
  p.reason = secimliMetinUye(o, "reason");
  p.granted = secimliMantikUye(o, "granted");
  p.required = mantikUye(o, "required", false);
  p.openable = mantikUye(o, "openable", false);
  return p;
}

QList<PcIzni> pcIzinleriniCoz(const QJsonValue& deger) {
  QList<PcIzni> liste;
  // Absent or null is silent, while any other non-array is logged. Non-object elements below are
  // skipped without a log line.
  if (!deger.isArray()) {
    if (!yok(deger)) yanlisTurYazildi(QStringLiteral("izin listesi"), deger);
    return liste;
  }
  for (const QJsonValue& e : deger.toArray())
    if (e.isObject()) liste.append(PcIzni::json(e.toObject()));
  return liste;
}

GucAdimi GucAdimi::json(const QJsonObject& o) {
  GucAdimi a;
  a.text = metinUye(o, "text", "");
  // A step with no status counts as done, matching the struct's own default.
  a.status = metinUye(o, "status", "done");
  return a;
}

// Strict readers throughout, so any wrong-typed member escapes to the caller and nothing half-read
// is returned.
GucOnayi GucOnayi::json(const QJsonObject& o) {
  GucOnayi g;
  g.action = katiMetin(o, "action").value_or("");
  g.title = katiMetin(o, "title").value_or("");
  g.message = katiMetin(o, "message").value_or("");
  for (const QJsonValue& e : katiDizi(o, "items").value_or(QJsonArray()))
    g.items.append(ogeMetni(e));
  // An absent label falls back to Evet, but a non-string one throws like the rest.
  g.confirmLabel = katiMetin(o, "confirmLabel").value_or("Evet");
  return g;
}

GucDurumu GucDurumu::json(const QJsonObject& o) {
  GucDurumu d;
  d.state = metinUye(o, "state", "unknown");
  d.pcName = secimliMetinUye(o, "pcName");
  d.message = secimliMetinUye(o, "message");
  for (const QJsonValue& e : diziUye(o, "steps"))
    if (e.isObject()) d.steps.append(GucAdimi::json(e.toObject()));
  d.canTurnOn = mantikUye(o, "canTurnOn", false);
  d.canTurnOff = mantikUye(o, "canTurnOff", false);
  d.canForceOff = mantikUye(o, "canForceOff", false);
  d.requestId = secimliMetinUye(o, "requestId");
  // The requestId is part of what tells one approval from another: unreadable, no approval.
  const bool kimlikOkundu = yok(o.value("requestId")) || o.value("requestId").isString();
  // A non-object confirm is logged and ignored. An object that fails, through its own members or
  // the requestId, is caught below, so the rest of the state survives.
  if (const QJsonValue c = o.value("confirm"); !c.isObject() && !yok(c)) {
    yanlisTurYazildi(QStringLiteral("confirm"), c);
  } else if (c.isObject()) {
    try {
      if (!kimlikOkundu) throw YanlisTurHatasi(QStringLiteral("requestId"));
      d.confirm = GucOnayi::json(c.toObject());
    } catch (const YanlisTurHatasi& e) {
      qCWarning(lcBaglanti).noquote() << "Güç onayı yok sayıldı: yanlış türde üye " + e.uye;
    }
  }
  // The value is discarded; the read only makes a wrong type show up in the log.
  secimliMetinUye(o, "pcId");
  return d;
}

Karsilama Karsilama::json(const QJsonObject& o) {
  Karsilama k;
  // A greeting that omits pcConnected is taken as connected.
  k.pcConnected = mantikUye(o, "pcConnected", true);
  k.pcName = secimliMetinUye(o, "pcName");
  k.pcPermissions = pcIzinleriniCoz(o.value("pcPermissions"));
  k.update = secimliMetinUye(o, "update");
  // Carried but not kept; still checked for their type.
  metinUye(o, "serverName", "");
  metinUye(o, "provider", "");
  secimliMetinUye(o, "model");
  mantikUye(o, "serverStt", false);
  return k;
}
