#pragma once

#include "guc.h"
#include "izinler.h"
#include "protokol.h"
#include "sunucu.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <optional>

// The computer's state beside the chat: power approvals and permissions. It follows the link's
// reports and announces what the view should open; the view decides how.
class BilgisayarDurumu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranına aittir")
  // The computer reported permissions; one required permission is off.
  Q_PROPERTY(bool izinlerVar READ izinlerVar NOTIFY izinlerDegisti)
  Q_PROPERTY(bool izinEksik READ izinEksik NOTIFY izinlerDegisti)
  // A power approval's dialog is open, waiting for the user.
  Q_PROPERTY(bool onayBekliyor READ onayBekliyor NOTIFY onayBekliyorDegisti)

 public:
  explicit BilgisayarDurumu(QObject* ebeveyn = nullptr);
  ~BilgisayarDurumu() override;

  // Follows `sunucu` from now on (null: follows nothing).
  void sunucuKur(Sunucu* sunucu);
  Sunucu* sunucu() const { return _sunucu; }

  bool izinlerVar() const;
  bool izinEksik() const;
  bool onayBekliyor() const { return !_acikOnaylar.isEmpty(); }

  // Power approval: one dialog per distinct approval; a state without one lets the same approval
  // be shown again once its dialog has closed. A repeat of any open approval opens nothing, and
  // beyond kOnaySiniri open dialogs an approval is answered "dismiss" at once. The dialog is not
  // awaited here.
  static constexpr int kOnaySiniri = 3;
  void _gucDegisti(const GucDurumu& durum);
  // Warns once per distinct set of missing permissions, only while welcomed with the computer
  // connected; the warning opens after this turn of the event loop.
  void _izinleriDenetle();
  // Opens the permissions page.
  Q_INVOKABLE void izinleriGoster();
  // The warning for `eksikler`, now.
  void izinUyarisiGoster(const QList<PcIzni>& eksikler);

  std::optional<QString> sonOnayImzasi() const { return _sonOnayImzasi; }
  QString sonIzinImzasi() const { return _sonIzinImzasi; }

 signals:
  void izinlerDegisti();
  void onayBekliyorDegisti();
  // Intents for the view. A power question must be answered (a view that cannot show it answers
  // false); the warning and the page are closed by their views.
  void gucOnayiIstendi(GucSorusu* soru);
  void izinUyarisiIstendi(IzinUyarisi* uyari);
  void izinSayfasiIstendi(IzinlerSayfasiDurumu* sayfa);

 private:
  // The link's permissions as kept here (izinListesi), and one log line per report.
  QList<PcIzni> _izinler() const;
  void _raporuDenetle();
  QCoro::Task<> _onayiSor(QString imza, GucOnayi onayi);

  QPointer<Sunucu> _sunucu;
  QList<QMetaObject::Connection> _abonelikler;
  std::optional<QString> _sonOnayImzasi;
  // The signatures of the approvals whose dialogs are open.
  QSet<QString> _acikOnaylar;
  QString _sonIzinImzasi;
  // The warnings whose dialogs may still be open.
  QList<QPointer<IzinUyarisi>> _uyarilar;
};
