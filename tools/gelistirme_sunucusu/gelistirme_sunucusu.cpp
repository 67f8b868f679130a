/*
 * Runs a scripted development server for the chat protocol. It loads a Senaryo from JSON, listens
 * through IstemciSertifikaliSunucu with the development server certificate, and answers each
 * WebSocket text message according to its "type". Chat requests become Akis objects whose timers
 * stream the reply a few words at a time, until _akisiBitir sends "done". komut applies operator
 * lines that change the shared Senaryo state and usually broadcast the result to every tracked
 * connection. Every incoming message and every command outcome is logged as one line through _yaz.
 */
#include "gelistirme_sunucusu.h"

#include <gelistirme_ortak.h>

#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Three entries cover the three states a client must show: granted, not granted, and unknown (no
// "granted" key).
QJsonArray varsayilanIzinler() {
  return {
      QJsonObject{{"id", "erisilebilirlik"},
                  {"title", "Erişilebilirlik"},
                  {"reason", "Uygulamaları sizin yerinize kullanabilmek için"},
                  {"granted", true},
                  {"required", true},
                  {"openable", true}},
      QJsonObject{{"id", "ekran-kaydi"},
                  {"title", "Ekran Kaydı"},
                  {"reason", "Ekrandaki belgeleri görebilmek için"},
                  {"granted", false},
                  {"required", true},
                  {"openable", true}},
      // No "granted": the agent could not tell.
      QJsonObject{{"id", "tam-disk"}, {"title", "Tam Disk Erişimi"}, {"openable", false}},
  };
}

// An absent value becomes JSON null, so the key is still present in the welcome message.
QJsonValue secimli(const std::optional<QString>& m) {
  return m ? QJsonValue(*m) : QJsonValue(QJsonValue::Null);
}

// Log lines keep at most 300 characters, plus an ellipsis.
QString kisalt(const QString& s) { return s.size() > 300 ? s.left(300) + "…" : s; }

}  // namespace

// An empty path gives the defaults; keys missing from the file keep their defaults too.
Senaryo Senaryo::oku(const QString& yol) {
  Senaryo s;
  s.permissions = varsayilanIzinler();
  if (yol.isEmpty()) return s;
  QFile f(yol);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(("senaryo açılamadı: " + yol + ": " + f.errorString()).toStdString());
  QJsonParseError h;
  const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &h);
  if (!d.isObject())
    throw std::runtime_error(("senaryo JSON nesnesi değil: " + h.errorString()).toStdString());
  const QJsonObject o = d.object();
  // Only string values count, so a number or null for "update" leaves it unset.
  auto metin = [&](const char* ad) -> std::optional<QString> {
    const QJsonValue v = o.value(ad);
    if (v.isString()) return v.toString();
    return std::nullopt;
  };
  if (auto v = metin("pcName")) s.pcName = *v;
  // toBool(true) treats a present but non-boolean value as true.
  if (o.contains("pcConnected")) s.pcConnected = o.value("pcConnected").toBool(true);
  if (o.value("permissions").isArray()) s.permissions = o.value("permissions").toArray();
  s.update = metin("update");
  s.manifest = metin("manifest");
  s.cevap = metin("cevap");
  s.reddet = o.value("reddet").toInt(0);
  // Defaults to 40 ms and is clamped to 0..10000, so 20000 becomes 10000 and -5 becomes 0.
  s.parcaAraligiMs = qBound(0, o.value("parcaAraligiMs").toInt(40), 10000);
  // Non-string entries become empty strings, which komut accepts as no-ops.
  for (const QJsonValue& v : o.value("karsilamadanSonra").toArray())
    s.karsilamadanSonra.append(v.toString());
  return s;
}

// Applies light correction to text: it collapses whitespace, fixes a few common spellings,
// capitalises the first letter and adds a full stop. For example, "  bu gün  herşey tamam" becomes
// "bu gün herşey tamam", then "bugün her şey tamam", then "Bugün her şey tamam.".
QString gelistirmeDuzeltmesi(const QString& metin) {
  QString t = metin.simplified();
  static const QList<QPair<QRegularExpression, QString>> kaymalar = {
      {QRegularExpression("\\bbu gün\\b"), "bugün"},
      {QRegularExpression("\\bherşey\\b"), "her şey"},
      {QRegularExpression("\\bbirşey\\b"), "bir şey"},
      {QRegularExpression("\\byalnış\\b"), "yanlış"},
      {QRegularExpression("\\bdilekce\\b"), "dilekçe"},
      {QRegularExpression("\\bexcel\\b"), "Excel"},
      {QRegularExpression("\\bword\\b"), "Word"},
  };
  // The replacements run in list order, each over the whole text.
  for (const auto& [kalip, yerine] : kaymalar) t.replace(kalip, yerine);
  // Empty or whitespace-only input returns empty, with no full stop added.
  if (t.isEmpty()) return t;
  // Only the first character is uppercased, using Turkish casing rules.
  t = QLocale(QLocale::Turkish).toUpper(t.left(1)) + t.mid(1);
  // Only the last character is checked, so text already ending in ".", "!", "?" or "…" is left as
  // it is.
  if (!QStringLiteral(".!?…").contains(t.back())) t += '.';
  return t;
}

GelistirmeSunucusu::GelistirmeSunucusu(Senaryo senaryo, QTextStream& cikti, QObject* ebeveyn)
    : QObject(ebeveyn), _s(std::move(senaryo)), _cikti(cikti) {}

bool GelistirmeSunucusu::dinle(quint16 port) {
  const QString k = gelistirmeKlasoru();
  QFile sertifika(k + "/sunucu.crt"), anahtar(k + "/sunucu.key");
  if (!sertifika.open(QIODevice::ReadOnly) || !anahtar.open(QIODevice::ReadOnly)) {
    _hata = "sunucu sertifikası okunamadı: " + k;
    return false;
  }
  _sunucu = std::make_unique<IstemciSertifikaliSunucu>(sertifika.readAll(), anahtar.readAll(),
                                                       k + "/ca.crt");
  // Copied now so that the scenario's rejection status applies from the first connection.
  _sunucu->reddet = _s.reddet;
  connect(_sunucu.get(), &IstemciSertifikaliSunucu::reddedildi, this,
          [this](int durum, const QString& neden) {
            _yaz(QStringLiteral("RED %1 %2").arg(durum).arg(neden));
          });
  connect(_sunucu.get(), &IstemciSertifikaliSunucu::yeniBaglanti, this, [this](QWebSocket* ws) {
    // Tracked for broadcasts and for commands such as kapat, kes and sessiz.
    _baglantilar.append(ws);
    _yaz("BAGLANTI");
    connect(ws, &QWebSocket::textMessageReceived, this,
            [this, ws](const QString& m) { _mesaj(ws, m); });
    connect(ws, &QWebSocket::binaryMessageReceived, this,
            [this](const QByteArray& b) { _yaz(QStringLiteral("IKILI %1").arg(b.size())); });
    connect(ws, &QWebSocket::disconnected, this, [this, ws] {
      _baglantilar.removeAll(ws);
      // Only the timers of this connection's streams stop; their entries stay in _akislar.
      for (const auto& a : _akislar)
        if (a->ws == ws) a->zamanlayici->stop();
      _yaz(QStringLiteral("KOPTU %1 %2").arg(ws->closeCode()).arg(ws->closeReason()));
    });
  });
  // Bound to loopback only.
  if (!_sunucu->dinle(QHostAddress::LocalHost, port)) {
    _hata = _sunucu->hata();
    return false;
  }
  return true;
}

// Qt::endl flushes, so a process watching the output sees each line at once.
void GelistirmeSunucusu::_yaz(const QString& satir) { _cikti << satir << Qt::endl; }

// A null pointer, for example from a QPointer whose socket is gone, sends nothing; each object
// goes out as one compact text frame.
void GelistirmeSunucusu::_gonder(QWebSocket* ws, const QJsonObject& o) {
  if (ws) ws->sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void GelistirmeSunucusu::_herkese(const QJsonObject& o) {
  for (const auto& ws : _baglantilar) _gonder(ws, o);
}

// Built from the current scenario state, so earlier commands change what later clients are
// welcomed with.
QJsonObject GelistirmeSunucusu::_karsilama() const {
  return {{"type", "welcome"},           {"serverName", "nirvel-gelistirme"},
          {"provider", "gelistirme"},    {"model", QJsonValue::Null},
          {"serverStt", false},          {"pcConnected", _s.pcConnected},
          {"pcName", _s.pcName},         {"pcPermissions", _s.permissions},
          {"update", secimli(_s.update)}};
}

QJsonObject GelistirmeSunucusu::_pcDurumu() const {
  return {{"type", "pc-status"},
          {"connected", _s.pcConnected},
          {"name", _s.pcName},
          {"permissions", _s.permissions}};
}

// Builds a power-state message with a nested confirm object. The wording switches for shutdown and
// force-off. ogeler adds an items array whose last element is the number 2, not a string. etiket
// adds confirmLabel. requestId is set only when given, so broadcasts from komut can omit it.
QJsonObject GelistirmeSunucusu::_onayIste(const QString& action,
                                          const std::optional<QString>& requestId, bool ogeler,
                                          bool etiket) const {
  const bool kapat = action == "shutdown" || action == "force-off";
  QJsonObject onay{{"action", action},
                   {"title", kapat ? "Bilgisayar kapatılsın mı?" : "Onay gerekiyor"},
                   {"message", kapat ? "Açık belgeler kapanabilir. Devam edilsin mi?"
                                     : "İşlem bilgisayarınızda yapılacak."}};
  if (ogeler) onay["items"] = QJsonArray{"Word — Dilekçe.docx", "Excel — Masraflar.xlsx", 2};
  if (etiket) onay["confirmLabel"] = kapat ? "Kapat" : "Evet";
  QJsonObject durum{{"type", "power-state"}, {"state", "on"},      {"pcName", _s.pcName},
                    {"canTurnOn", false},    {"canTurnOff", true}, {"canForceOff", true},
                    {"confirm", onay}};
  if (requestId) durum["requestId"] = *requestId;
  return durum;
}

void GelistirmeSunucusu::_mesaj(QWebSocket* ws, const QString& metin) {
  // Text that is not a JSON object yields an empty object and an empty type: it is logged but gets
  // no reply.
  const QJsonObject o = QJsonDocument::fromJson(metin.toUtf8()).object();
  const QString tur = o.value("type").toString();
  // Logs a masked copy of the message.
  if (o.contains("token")) {
    // The connection key is a secret even here: the line shows that it came, not what it is.
    QJsonObject gizli = o;
    gizli["token"] = "***";
    _yaz("ALINDI " + QString::fromUtf8(QJsonDocument(gizli).toJson(QJsonDocument::Compact)));
  } else {
    _yaz("ALINDI " + kisalt(metin));
  }
  if (tur == "hello") {
    _gonder(ws, _karsilama());
    // Scenario commands run in order after the welcome and may broadcast to every connection, this
    // one included.
    for (const QString& k : _s.karsilamadanSonra) komut(k);
  } else if (tur == "chat") {
    _sohbet(ws, o);
  } else if (tur == "cancel") {
    // Sends "done" with the text streamed so far and cancelled true; unknown ids are ignored.
    _akisiBitir(o.value("requestId").toString(), true);
  } else if (tur == "reset") {
    const QString oturum = o.value("sessionId").toString();
    // The ids are collected first because _akisiBitir removes entries from _akislar, which would
    // disturb the loop over it.
    QStringList bitecek;
    for (const auto& a : _akislar)
      if (a->sessionId == oturum) bitecek << a->requestId;
    for (const QString& id : bitecek) _akisiBitir(id, true);
  } else if (tur == "correct") {
    // In "yut" mode, corrections are swallowed and never answered.
    if (_s.duzeltmeYut) return;
    const QJsonObject cevap{{"type", "corrected"},
                            {"requestId", o.value("requestId")},
                            {"text", gelistirmeDuzeltmesi(o.value("text").toString())}};
    if (_s.duzeltmeGecikmesiMs <= 0) return _gonder(ws, cevap);
    // The QPointer makes a connection that closes during the delay receive nothing.
    QTimer::singleShot(_s.duzeltmeGecikmesiMs, this,
                       [this, ws = QPointer<QWebSocket>(ws), cevap] { _gonder(ws, cevap); });
  } else if (tur == "power-request") {
    _guc(ws, o);
  } else if (tur == "permission-open") {
    // Opening a permission marks it granted; only the requester gets the new pc-status.
    _izinVer(o.value("id").toString(), true);
    _gonder(ws, _pcDurumu());
  } else if (tur == "update-check") {
    QJsonObject bilgi{{"type", "update-info"}};
    // Without a scenario manifest, update-info goes out with no manifest key.
    if (_s.manifest) bilgi["manifest"] = *_s.manifest;
    _gonder(ws, bilgi);
  }
}

void GelistirmeSunucusu::_sohbet(QWebSocket* ws, const QJsonObject& o) {
  const QString id = o.value("requestId").toString();
  const QString metin = o.value("text").toString().trimmed();
  // Slash commands let a developer trigger the rarer messages from the chat box itself.
  if (metin.startsWith('/')) {
    // "/guc force-off" gives the command "guc" and the argument "force-off"; the argument keeps
    // everything after the first space.
    const QString k = metin.mid(1).section(' ', 0, 0);
    const QString arguman = metin.section(' ', 1);
    // hata and olumcul send an error without a requestId, and no done follows for this request.
    if (k == "hata")
      return _gonder(ws, {{"type", "error"},
                          {"message", arguman.isEmpty() ? "Örnek sunucu hatası" : arguman}});
    if (k == "olumcul")
      return _gonder(ws,
                     {{"type", "error"},
                      {"message", arguman.isEmpty() ? "Hesabınız askıya alındı (örnek)." : arguman},
                      {"fatal", true}});
    // Commands that neither fail nor drop the request end it with a short answer, as a real
    // assistant would, so that the box can send again.
    auto bitir = [&](const QString& cevap) {
      _gonder(ws, {{"type", "done"}, {"requestId", id}, {"text", cevap}, {"cancelled", false}});
    };
    if (k == "guc") {
      // The approval carries the chat's requestId; a short done then closes the request.
      _gonder(ws, _onayIste(arguman.isEmpty() ? "shutdown" : arguman, id));
      return bitir(QStringLiteral("Onayınız istendi."));
    }
    // Closes with 1001 and sends no done.
    if (k == "kapat")
      return ws->close(QWebSocketProtocol::CloseCodeGoingAway,
                       arguman.isEmpty() ? "Sunucu bakıma giriyor." : arguman);
    if (k == "pc-kopuk" || k == "pc-bagli") {
      _s.pcConnected = k == "pc-bagli";
      _herkese(_pcDurumu());
      return bitir(QStringLiteral("Bilgisayar durumu gönderildi."));
    }
    if (k == "guncelleme") {
      QJsonObject bilgi{{"type", "update-info"}};
      // An argument overrides the scenario manifest; the condition makes sure *_s.manifest is read
      // only when the argument is empty and a manifest is set.
      if (!arguman.isEmpty() || _s.manifest)
        bilgi["manifest"] = arguman.isEmpty() ? *_s.manifest : arguman;
      _gonder(ws, bilgi);
      return bitir(QStringLiteral("Sürüm bilgisi gönderildi."));
    }
  }
  // A scenario cevap replaces the default entirely; otherwise the user's text is quoted in the
  // default. Unknown slash commands also end up here.
  QString cevap = _s.cevap.value_or(
      QStringLiteral("«%1» isteğinizi aldım. Bu, geliştirme sunucusunun örnek cevabıdır: gerçek "
                     "asistan yerine parça parça akan bir metin gönderiyorum ki sohbet ekranı "
                     "denenebilsin. Durdur düğmesiyle cevabı yarıda kesebilirsiniz.")
          .arg(metin));
  // The reply becomes 20 copies of itself.
  if (metin == "/uzun") cevap = cevap.repeated(20);
  // Everything the chat view renders, and raw HTML it must not.
  if (metin == "/markdown")
    cevap = QStringLiteral(
        "## Masaüstü özeti\n\n"
        "**3 dosya** buldum, *ikisi* bu hafta değişti:\n\n"
        "1. `rapor.xlsx`\n2. `ozet.docx`\n3. `fatura.pdf`\n\n"
        "| Dosya | Boyut |\n|---|---|\n| rapor.xlsx | 42 KB |\n| ozet.docx | 18 KB |\n\n"
        "Komut:\n\n```bash\nls -l ~/Masaüstü\n```\n\n"
        "Ayrıntı: [Nirvel yardım](https://example.com/yardim) · "
        "![logo](https://example.com/logo.png) · <b>ham HTML</b> "
        "<a href=\"javascript:alert(1)\">tıkla</a>\n");
  auto a = std::make_shared<Akis>();
  a->ws = ws;
  a->requestId = id;
  a->sessionId = o.value("sessionId").toString();
  // Each match is a word plus its trailing whitespace, so the parts joined together give back
  // cevap, minus any leading whitespace; "a  b" splits into "a  " and "b".
  static const QRegularExpression kelime(QStringLiteral("\\S+\\s*"));
  for (auto it = kelime.globalMatch(cevap); it.hasNext();) a->parcalar << it.next().captured();
  a->zamanlayici = std::make_unique<QTimer>();
  a->zamanlayici->setInterval(_s.parcaAraligiMs);
  // The timer holds a weak_ptr, so a tick after the stream was dropped from _akislar does nothing.
  connect(a->zamanlayici.get(), &QTimer::timeout, this, [this, zayif = std::weak_ptr<Akis>(a)] {
    const auto a = zayif.lock();
    if (!a) return;
    // The tick after the last part ends the stream, so done arrives one interval after the final
    // delta.
    if (a->sira >= a->parcalar.size()) return _akisiBitir(a->requestId, false);
    // Two or three words at a time, as a model would stream them.
    QString parca;
    // Up to three parts per tick: 10 words at 40 ms give deltas of 3, 3, 3 and 1 words, then done
    // on the fifth tick, about 200 ms in.
    for (int i = 0; i < 3 && a->sira < a->parcalar.size(); ++i) parca += a->parcalar[a->sira++];
    a->gonderilen += parca;
    _gonder(a->ws, {{"type", "delta"}, {"requestId", a->requestId}, {"text", parca}});
  });
  // A second chat with the same requestId replaces the first, which is destroyed with its timer
  // and gets no done.
  _akislar.insert(id, a);
  a->zamanlayici->start();
}

void GelistirmeSunucusu::_akisiBitir(const QString& requestId, bool iptal) {
  // take removes the stream, so a second call for the same id finds nothing; done goes out at most
  // once per stream.
  const auto a = _akislar.take(requestId);
  if (!a) return;
  a->zamanlayici->stop();
  _gonder(
      a->ws,
      {{"type", "done"}, {"requestId", requestId}, {"text", a->gonderilen}, {"cancelled", iptal}});
}

// status and dismiss get the current state back. An unconfirmed action gets a confirmation
// request. A confirmed action gets "starting" for turn-on, otherwise "stopping", along with sample
// steps.
void GelistirmeSunucusu::_guc(QWebSocket* ws, const QJsonObject& o) {
  const QString id = o.value("requestId").toString();
  const QString action = o.value("action").toString();
  QJsonObject durum{{"type", "power-state"}, {"state", "on"},      {"pcName", _s.pcName},
                    {"canTurnOn", false},    {"canTurnOff", true}, {"canForceOff", true},
                    {"requestId", id}};
  if (action == "status" || action == "dismiss") return _gonder(ws, durum);
  if (!o.value("confirmed").toBool()) return _gonder(ws, _onayIste(action, id));
  durum["state"] = action == "turn-on" ? "starting" : "stopping";
  durum["message"] = "İşlem yürütülüyor";
  durum["steps"] =
      QJsonArray{QJsonObject{{"text", "Açık belgeler kaydedildi"}},
                 QJsonObject{{"text", "Bilgisayara komut gönderildi"}, {"status", "running"}}};
  _gonder(ws, durum);
}

// Updates the permission whose id matches: true or false sets "granted", and nullopt removes it,
// meaning unknown. Non-matching and non-object entries are kept unchanged, and the array is
// rebuilt and stored back.
void GelistirmeSunucusu::_izinVer(const QString& id, std::optional<bool> ver) {
  QJsonArray yeni;
  for (const QJsonValue& v : _s.permissions) {
    if (!v.isObject() || v.toObject().value("id").toString() != id) {
      yeni.append(v);
      continue;
    }
    QJsonObject izin = v.toObject();
    if (ver)
      izin["granted"] = *ver;
    else
      izin.remove("granted");
    yeni.append(izin);
  }
  _s.permissions = yeni;
}

// Returns false only for an unknown command or bad JSON. An empty line returns true without
// logging; every other success logs TAMAM.
bool GelistirmeSunucusu::komut(const QString& satir) {
  const QString s = satir.trimmed();
  const QString k = s.section(' ', 0, 0);
  const QString arguman = s.section(' ', 1).trimmed();
  if (k.isEmpty()) return true;
  if (k == "pc") {
    // Any first word other than "kopuk" means connected; "pc bagli Ofis" also renames the computer
    // to "Ofis".
    _s.pcConnected = arguman.section(' ', 0, 0) != "kopuk";
    if (const QString ad = arguman.section(' ', 1).trimmed(); !ad.isEmpty()) _s.pcName = ad;
    _herkese(_pcDurumu());
  } else if (k == "izin") {
    const QString durum = arguman.section(' ', 1, 1);
    // "izin ekran-kaydi al" sets granted false, "bilinmiyor" removes the key, and any other or
    // missing state sets true.
    _izinVer(arguman.section(' ', 0, 0),
             durum == "bilinmiyor" ? std::nullopt : std::optional<bool>(durum != "al"));
    _herkese(_pcDurumu());
  } else if (k == "guc-onay") {
    // guc-onay [EYLEM] [ogesiz] [etiketsiz] [istek=ID]; the same line sends the same approval.
    QString action = QStringLiteral("shutdown");
    std::optional<QString> istek;
    bool ogeler = true, etiket = true;
    // Tokens may come in any order, and the last unrecognised one becomes the action: "guc-onay
    // force-off ogesiz istek=7" gives force-off, no items and requestId "7".
    for (const QString& p : arguman.split(' ', Qt::SkipEmptyParts)) {
      if (p == "ogesiz")
        ogeler = false;
      else if (p == "etiketsiz")
        etiket = false;
      else if (p.startsWith("istek="))
        istek = p.mid(6);
      else
        action = p;
    }
    _herkese(_onayIste(action, istek, ogeler, etiket));
  } else if (k == "guc-durumu") {
    // Any power-state: the given members after "type", as they are (wrong types included).
    const QJsonDocument d = QJsonDocument::fromJson(arguman.toUtf8());
    if (!d.isObject()) {
      _yaz("HATALI guc-durumu: JSON nesnesi bekleniyor");
      return false;
    }
    QJsonObject durum{{"type", "power-state"}};
    const QJsonObject uyeler = d.object();
    // Members are copied over the initial object, so a given "type" replaces power-state.
    for (auto it = uyeler.begin(); it != uyeler.end(); ++it) durum[it.key()] = it.value();
    _herkese(durum);
  } else if (k == "izinler") {
    // The whole permission list, element by element as given, then pc-status.
    const QJsonDocument d = QJsonDocument::fromJson(arguman.toUtf8());
    if (!d.isArray()) {
      _yaz("HATALI izinler: JSON dizisi bekleniyor");
      return false;
    }
    _s.permissions = d.array();
    _herkese(_pcDurumu());
  } else if (k == "guc") {
    // "guc off" leaves only canTurnOn true; an empty argument sends state "on".
    _herkese({{"type", "power-state"},
              {"state", arguman.isEmpty() ? "on" : arguman},
              {"pcName", _s.pcName},
              {"canTurnOn", arguman == "off"},
              {"canTurnOff", arguman != "off"},
              {"canForceOff", arguman != "off"}});
  } else if (k == "guncelleme") {
    QJsonObject bilgi{{"type", "update-info"}};
    if (!arguman.isEmpty()) bilgi["manifest"] = arguman;
    _herkese(bilgi);
  } else if (k == "hata" || k == "olumcul") {
    QJsonObject h{{"type", "error"},
                  {"message", arguman.isEmpty() ? "Örnek sunucu hatası" : arguman}};
    if (k == "olumcul") h["fatal"] = true;
    _herkese(h);
  } else if (k == "kapat") {
    bool sayi = false;
    // "kapat 4000 bakım" closes with code 4000 and reason "bakım"; "kapat bakım" closes with 1000
    // and the whole text as the reason.
    const int kod = arguman.section(' ', 0, 0).toInt(&sayi);
    const QString neden = sayi ? arguman.section(' ', 1).trimmed() : arguman;
    for (const auto& ws : _baglantilar)
      if (ws) ws->close(QWebSocketProtocol::CloseCode(sayi ? kod : 1000), neden);
  } else if (k == "reddet") {
    // A non-numeric argument gives 0, which turns rejection off; the value applies to upgrades
    // that come later.
    _s.reddet = arguman.toInt();
    if (_sunucu) _sunucu->reddet = _s.reddet;
  } else if (k == "ara") {
    // The interval is set when a stream is created, so only later streams use the new value.
    _s.parcaAraligiMs = qBound(0, arguman.toInt(), 10000);
  } else if (k == "kes") {
    // Drops the connections without a close frame.
    for (const auto& ws : _baglantilar)
      if (ws) ws->abort();
  } else if (k == "sessiz") {
    // Streams to silenced connections stop too: a half-open link carries nothing either way.
    for (const auto& a : _akislar)
      if (_baglantilar.contains(a->ws)) a->zamanlayici->stop();
    // Silenced sockets leave the list, so broadcasts skip them while sustur keeps them open and
    // quiet for two minutes.
    _baglantilar.clear();
    if (_sunucu) _sunucu->sustur(std::chrono::minutes(2));
  } else if (k == "tls") {
    // Any argument other than "bozuk" turns handshake cutting off.
    if (_sunucu) _sunucu->tlsKes = arguman == "bozuk";
  } else if (k == "duzeltme") {
    const QString kip = arguman.section(' ', 0, 0);
    // "duzeltme geciktir 1500" delays corrections by 1500 ms, clamped to 0..600000; any mode other
    // than geciktir or yut means immediate answers.
    if (kip == "geciktir") {
      _s.duzeltmeYut = false;
      _s.duzeltmeGecikmesiMs = qBound(0, arguman.section(' ', 1, 1).toInt(), 600000);
    } else if (kip == "yut") {
      _s.duzeltmeYut = true;
    } else {
      _s.duzeltmeYut = false;
      _s.duzeltmeGecikmesiMs = 0;
    }
  } else if (k == "ham") {
    // The text goes to every connection unchanged, without any JSON check.
    for (const auto& ws : _baglantilar)
      if (ws) ws->sendTextMessage(arguman);
  } else {
    // Unknown commands are logged and skip the TAMAM line.
    _yaz("BILINMEYEN " + k);
    return false;
  }
  _yaz("TAMAM " + k);
  return true;
}
