#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

// asistanTemasi: a light theme from the navy seed colour. Views read it as the singleton
// AsistanTemasi; the Material style is set from the same values.
class AsistanTemasi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor tohum MEMBER tohum CONSTANT)
  Q_PROPERTY(QColor metin MEMBER metin CONSTANT)
  Q_PROPERTY(QColor arkaPlan MEMBER arkaPlan CONSTANT)
  Q_PROPERTY(QColor butonMetni MEMBER butonMetni CONSTANT)
  Q_PROPERTY(int butonYaziBoyu MEMBER butonYaziBoyu CONSTANT)
  Q_PROPERTY(int butonYaziKalinligi MEMBER butonYaziKalinligi CONSTANT)
  Q_PROPERTY(int butonYatayBosluk MEMBER butonYatayBosluk CONSTANT)
  Q_PROPERTY(int butonDikeyBosluk MEMBER butonDikeyBosluk CONSTANT)
  Q_PROPERTY(int butonKoseYaricapi MEMBER butonKoseYaricapi CONSTANT)
  Q_PROPERTY(QColor alanDolgusu MEMBER alanDolgusu CONSTANT)
  Q_PROPERTY(QColor alanKenari MEMBER alanKenari CONSTANT)
  Q_PROPERTY(qreal alanKenarKalinligi MEMBER alanKenarKalinligi CONSTANT)
  Q_PROPERTY(QColor alanOdakKenari MEMBER alanOdakKenari CONSTANT)
  Q_PROPERTY(qreal alanOdakKenarKalinligi MEMBER alanOdakKenarKalinligi CONSTANT)
  Q_PROPERTY(int alanKoseYaricapi MEMBER alanKoseYaricapi CONSTANT)
  Q_PROPERTY(int temaGecisSuresi MEMBER temaGecisSuresi CONSTANT)

 public:
  using QObject::QObject;

  QColor tohum{0x1F, 0x38, 0x64};
  QColor metin{0x1E, 0x24, 0x30};
  QColor arkaPlan{0xF2, 0xF5, 0xF9};
  QColor butonMetni{Qt::white};
  int butonYaziBoyu = 15;
  int butonYaziKalinligi = 600;
  int butonYatayBosluk = 20;
  int butonDikeyBosluk = 14;
  int butonKoseYaricapi = 11;
  QColor alanDolgusu{0xF8, 0xFA, 0xFD};
  QColor alanKenari{0xDF, 0xE4, 0xEE};
  qreal alanKenarKalinligi = 1.0;
  QColor alanOdakKenari{0x1F, 0x38, 0x64};
  qreal alanOdakKenarKalinligi = 1.5;
  int alanKoseYaricapi = 12;
  int temaGecisSuresi = 200;
};

const AsistanTemasi& asistanTemasi();
