#pragma once

#include <istemci_sertifikali_sunucu.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <optional>

// What the development server says about the computer and how it answers; read from a JSON
// scenario file (every member optional, names as below) and changed by control lines.
struct Senaryo {
  QString pcName = QStringLiteral("Geliştirme Bilgisayarı");
  bool pcConnected = true;
  QJsonArray permissions;           // PcIzni objects; a default list when absent
  std::optional<QString> update;    // welcome's update offer
  std::optional<QString> manifest;  // answer to update-check
  int reddet = 0;                   // HTTP status refusing every upgrade; 0 accepts
  int parcaAraligiMs = 40;          // pause between deltas
  std::optional<QString> cevap;     // fixed answer text; a canned one when absent
  QStringList karsilamadanSonra;    // control lines run after every welcome
  int duzeltmeGecikmesiMs = 0;      // pause before a "corrected" answer
  bool duzeltmeYut = false;         // leave "correct" requests unanswered

  // Throws std::runtime_error with a readable reason.
  static Senaryo oku(const QString& yol);
};

// The assistant's server as far as the app can tell: hello/welcome, streamed answers with
// cancel, reset, corrections, power requests with approval, permissions and update checks.
// Every received message and connection event is reported on `cikti`, one line each.
class GelistirmeSunucusu : public QObject {
  Q_OBJECT
 public:
  GelistirmeSunucusu(Senaryo senaryo, QTextStream& cikti, QObject* ebeveyn = nullptr);

  bool dinle(quint16 port);
  quint16 port() const { return _sunucu ? _sunucu->port() : 0; }
  QString hata() const { return _hata; }

  // One control line (see main.cpp for the list). Returns false for an unknown command.
  bool komut(const QString& satir);

 private:
  struct Akis {
    QPointer<QWebSocket> ws;
    QString requestId;
    QString sessionId;
    QStringList parcalar;
    qsizetype sira = 0;
    QString gonderilen;
    std::unique_ptr<QTimer> zamanlayici;
  };

  void _mesaj(QWebSocket* ws, const QString& metin);
  void _sohbet(QWebSocket* ws, const QJsonObject& o);
  void _akisiBitir(const QString& requestId, bool iptal);
  void _guc(QWebSocket* ws, const QJsonObject& o);
  // Sets `granted`; none removes it (the computer has not said).
  void _izinVer(const QString& id, std::optional<bool> ver);
  void _gonder(QWebSocket* ws, const QJsonObject& o);
  void _herkese(const QJsonObject& o);
  void _yaz(const QString& satir);
  QJsonObject _karsilama() const;
  QJsonObject _pcDurumu() const;
  // A power-state asking to approve `action`; items, confirmLabel and requestId only when asked.
  QJsonObject _onayIste(const QString& action, const std::optional<QString>& requestId,
                        bool ogeler = true, bool etiket = true) const;

  Senaryo _s;
  QTextStream& _cikti;
  std::unique_ptr<IstemciSertifikaliSunucu> _sunucu;
  QList<QPointer<QWebSocket>> _baglantilar;
  QHash<QString, std::shared_ptr<Akis>> _akislar;
  QString _hata;
};

// The correction the development server offers: tidy spaces, a few common slips, a capital
// first letter and a final full stop.
QString gelistirmeDuzeltmesi(const QString& metin);
