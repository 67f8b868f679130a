#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

// The theme's colours. The defaults are the light palette; koyuPalet() derives the dark one from
// the same navy seed.
struct AsistanPaleti {
  QColor tohum{0x1F, 0x38, 0x64};
  QColor vurgu{0x1F, 0x38, 0x64};  // navy text and icons on light ground

  QColor arkaPlan{0xF2, 0xF5, 0xF9};       // window
  QColor yuzey{Qt::white};                 // bars, strips, sheets, answer bubbles
  QColor yuzeyAcik{0xFB, 0xFC, 0xFE};      // page top bar, intro
  QColor kartZemini{0xF7, 0xF9, 0xFC};     // settings rows
  QColor vurguZemini{0xE7, 0xEC, 0xF7};    // pale blue: voice and correction strips, microphone
  QColor seciliZemin{0xEA, 0xF0, 0xFA};    // the chosen speech model's card
  QColor simgeZemini{0xE4, 0xEB, 0xF7};    // circle behind the intro's icons
  QColor uzerindeZemin{0xEE, 0xF2, 0xF8};  // small text button under the pointer
  QColor qrZemini{Qt::white};              // stays white in any palette so phones can read the code
  QColor saydam{Qt::transparent};
  QColor perde{QColor::fromRgba(0x99303030)};  // behind a modal dialog or sheet

  QColor metin{0x1E, 0x24, 0x30};
  QColor ikincilMetin{0x6B, 0x72, 0x80};     // status, notes, times, neutral icons
  QColor aciklamaMetni{0x5B, 0x64, 0x75};    // voice setup descriptions
  QColor qrAciklamaMetni{0x5B, 0x64, 0x74};  // phone pairing hint
  QColor tanitimMetni{0x5B, 0x64, 0x72};     // intro body text
  QColor solukMetin{0x7F, 0x88, 0x98};       // chevrons: 3:1 on the cards
  QColor yerTutucuMetni{0x64, 0x6B, 0x78};   // 4.8:1 on the field's fill
  QColor pasifIsaret{0xD3, 0xD9, 0xE4};      // the intro's other page marks

  QColor basari{0x1F, 0x8A, 0x4C};       // connected, granted, new content
  QColor basariMetni{0x1A, 0x7F, 0x45};  // "Kopyalandı": small green text
  QColor onayIsareti{0x2E, 0x7D, 0x32};  // downloaded model
  QColor uyari{0xB2, 0x6A, 0x00};        // amber shield: a permission is off
  QColor uyariZemini{0xFF, 0xF4, 0xE5};  // notices, no-connection strip, empty chat
  QColor uyariMetni{0x7A, 0x4B, 0x00};
  QColor tehlike{0xD3, 0x2F, 0x2F};  // listening, confirming a power operation
  QColor tehlikeOdakKenari{0x7F, 0x1D, 0x1D};
  QColor hataZemini{0xFD, 0xEC, 0xEA};
  QColor hataMetni{0xB7, 0x1C, 0x1C};  // also "Sil"

  QColor kenar{0xDF, 0xE4, 0xEE};       // separators, card and answer bubble borders
  QColor kartKenari{0xE3, 0xE8, 0xF0};  // settings rows

  QColor kullaniciBalonu{0x1F, 0x38, 0x64};
  QColor kullaniciMetni{Qt::white};
  QColor kullaniciSaati{0xC9, 0xD3, 0xEA};
  QColor kullaniciSecimi{0x5C, 0x7B, 0xB8};
  QColor asistanBalonu{Qt::white};
  QColor secim{0xBF, 0xD0, 0xF0};     // selected text on light ground
  QColor baglanti{0x0B, 0x57, 0xD0};  // links in answers
  QColor kodZemini{0xF3, 0xF5, 0xF9};

  QColor butonMetni{Qt::white};  // on navy or red fills
  QColor alanDolgusu{0xF8, 0xFA, 0xFD};
  QColor alanKenari{0xDF, 0xE4, 0xEE};
  QColor alanOdakKenari{0x1F, 0x38, 0x64};

  static AsistanPaleti koyuPalet();
};

// asistanTemasi: a light or dark theme from the navy seed colour. Views read it as the singleton
// AsistanTemasi and take every colour, type size and spacing from here; the Material style is
// set from the same values (Material.theme follows `koyu`). Colours announce paletDegisti, so
// the palette switches live.
class AsistanTemasi : public QObject, public AsistanPaleti {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Dark palette in use.
  Q_PROPERTY(bool koyu READ koyu NOTIFY paletDegisti)
  // Seed (fills: buttons, focus rings) and accent (text and icons in the seed's hue).
  Q_PROPERTY(QColor tohum MEMBER tohum NOTIFY paletDegisti)
  Q_PROPERTY(QColor vurgu MEMBER vurgu NOTIFY paletDegisti)
  // Surfaces.
  Q_PROPERTY(QColor arkaPlan MEMBER arkaPlan NOTIFY paletDegisti)
  Q_PROPERTY(QColor yuzey MEMBER yuzey NOTIFY paletDegisti)
  Q_PROPERTY(QColor yuzeyAcik MEMBER yuzeyAcik NOTIFY paletDegisti)
  Q_PROPERTY(QColor kartZemini MEMBER kartZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor vurguZemini MEMBER vurguZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor seciliZemin MEMBER seciliZemin NOTIFY paletDegisti)
  Q_PROPERTY(QColor simgeZemini MEMBER simgeZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor uzerindeZemin MEMBER uzerindeZemin NOTIFY paletDegisti)
  Q_PROPERTY(QColor qrZemini MEMBER qrZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor saydam MEMBER saydam NOTIFY paletDegisti)
  Q_PROPERTY(QColor perde MEMBER perde NOTIFY paletDegisti)
  // Text.
  Q_PROPERTY(QColor metin MEMBER metin NOTIFY paletDegisti)
  Q_PROPERTY(QColor ikincilMetin MEMBER ikincilMetin NOTIFY paletDegisti)
  Q_PROPERTY(QColor aciklamaMetni MEMBER aciklamaMetni NOTIFY paletDegisti)
  Q_PROPERTY(QColor qrAciklamaMetni MEMBER qrAciklamaMetni NOTIFY paletDegisti)
  Q_PROPERTY(QColor tanitimMetni MEMBER tanitimMetni NOTIFY paletDegisti)
  Q_PROPERTY(QColor solukMetin MEMBER solukMetin NOTIFY paletDegisti)
  Q_PROPERTY(QColor yerTutucuMetni MEMBER yerTutucuMetni NOTIFY paletDegisti)
  Q_PROPERTY(QColor pasifIsaret MEMBER pasifIsaret NOTIFY paletDegisti)
  // States: success, warning, error.
  Q_PROPERTY(QColor basari MEMBER basari NOTIFY paletDegisti)
  Q_PROPERTY(QColor basariMetni MEMBER basariMetni NOTIFY paletDegisti)
  Q_PROPERTY(QColor onayIsareti MEMBER onayIsareti NOTIFY paletDegisti)
  Q_PROPERTY(QColor uyari MEMBER uyari NOTIFY paletDegisti)
  Q_PROPERTY(QColor uyariZemini MEMBER uyariZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor uyariMetni MEMBER uyariMetni NOTIFY paletDegisti)
  Q_PROPERTY(QColor tehlike MEMBER tehlike NOTIFY paletDegisti)
  Q_PROPERTY(QColor tehlikeOdakKenari MEMBER tehlikeOdakKenari NOTIFY paletDegisti)
  Q_PROPERTY(QColor hataZemini MEMBER hataZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor hataMetni MEMBER hataMetni NOTIFY paletDegisti)
  // Borders and separators.
  Q_PROPERTY(QColor kenar MEMBER kenar NOTIFY paletDegisti)
  Q_PROPERTY(QColor kartKenari MEMBER kartKenari NOTIFY paletDegisti)
  // Conversation bubbles and code blocks.
  Q_PROPERTY(QColor kullaniciBalonu MEMBER kullaniciBalonu NOTIFY paletDegisti)
  Q_PROPERTY(QColor kullaniciMetni MEMBER kullaniciMetni NOTIFY paletDegisti)
  Q_PROPERTY(QColor kullaniciSaati MEMBER kullaniciSaati NOTIFY paletDegisti)
  Q_PROPERTY(QColor kullaniciSecimi MEMBER kullaniciSecimi NOTIFY paletDegisti)
  Q_PROPERTY(QColor asistanBalonu MEMBER asistanBalonu NOTIFY paletDegisti)
  Q_PROPERTY(QColor secim MEMBER secim NOTIFY paletDegisti)
  Q_PROPERTY(QColor baglanti MEMBER baglanti NOTIFY paletDegisti)
  Q_PROPERTY(QColor kodZemini MEMBER kodZemini NOTIFY paletDegisti)
  // Filled button and text field.
  Q_PROPERTY(QColor butonMetni MEMBER butonMetni NOTIFY paletDegisti)
  Q_PROPERTY(QColor alanDolgusu MEMBER alanDolgusu NOTIFY paletDegisti)
  Q_PROPERTY(QColor alanKenari MEMBER alanKenari NOTIFY paletDegisti)
  Q_PROPERTY(QColor alanOdakKenari MEMBER alanOdakKenari NOTIFY paletDegisti)
  Q_PROPERTY(int butonYaziBoyu MEMBER butonYaziBoyu CONSTANT)
  Q_PROPERTY(int butonYaziKalinligi MEMBER butonYaziKalinligi CONSTANT)
  Q_PROPERTY(int butonYatayBosluk MEMBER butonYatayBosluk CONSTANT)
  Q_PROPERTY(int butonDikeyBosluk MEMBER butonDikeyBosluk CONSTANT)
  Q_PROPERTY(int butonKoseYaricapi MEMBER butonKoseYaricapi CONSTANT)
  Q_PROPERTY(qreal alanKenarKalinligi MEMBER alanKenarKalinligi CONSTANT)
  Q_PROPERTY(qreal alanOdakKenarKalinligi MEMBER alanOdakKenarKalinligi CONSTANT)
  Q_PROPERTY(int alanKoseYaricapi MEMBER alanKoseYaricapi CONSTANT)
  // Type sizes in pixels.
  Q_PROPERTY(int yaziMinik MEMBER yaziMinik CONSTANT)
  Q_PROPERTY(int yaziKucuk MEMBER yaziKucuk CONSTANT)
  Q_PROPERTY(int yaziOrta MEMBER yaziOrta CONSTANT)
  Q_PROPERTY(int yaziGovde MEMBER yaziGovde CONSTANT)
  Q_PROPERTY(int yaziNormal MEMBER yaziNormal CONSTANT)
  Q_PROPERTY(int yaziBuyuk MEMBER yaziBuyuk CONSTANT)
  Q_PROPERTY(int yaziBaslik MEMBER yaziBaslik CONSTANT)
  // Spacings in pixels.
  Q_PROPERTY(int boslukKucuk MEMBER boslukKucuk CONSTANT)
  Q_PROPERTY(int boslukOrta MEMBER boslukOrta CONSTANT)
  Q_PROPERTY(int boslukNormal MEMBER boslukNormal CONSTANT)
  Q_PROPERTY(int boslukBuyuk MEMBER boslukBuyuk CONSTANT)
  Q_PROPERTY(int boslukKartArasi MEMBER boslukKartArasi CONSTANT)
  Q_PROPERTY(int boslukBolumArasi MEMBER boslukBolumArasi CONSTANT)
  Q_PROPERTY(int temaGecisSuresi MEMBER temaGecisSuresi CONSTANT)

 public:
  explicit AsistanTemasi(QObject* ebeveyn = nullptr);
  ~AsistanTemasi() override;

  bool koyu() const { return _koyu; }
  // Every theme of the process (one per QML engine) takes the dark or the light palette.
  static void koyuKur(bool koyu);
  static bool koyuMu();
  int butonYaziBoyu = 15;
  int butonYaziKalinligi = 600;
  int butonYatayBosluk = 20;
  int butonDikeyBosluk = 14;
  int butonKoseYaricapi = 11;
  qreal alanKenarKalinligi = 1.0;
  qreal alanOdakKenarKalinligi = 1.5;
  int alanKoseYaricapi = 12;

  int yaziMinik = 11;   // times, copy buttons, code language
  int yaziKucuk = 12;   // status line, section headings, hints
  int yaziOrta = 13;    // strips, descriptions, secondary lines
  int yaziGovde = 14;   // body of screens and cards
  int yaziNormal = 15;  // conversation, dialog text, buttons
  int yaziBuyuk = 17;   // page titles
  int yaziBaslik = 19;  // dialog and sheet titles

  int boslukKucuk = 8;
  int boslukOrta = 12;
  int boslukNormal = 16;
  int boslukBuyuk = 20;       // dialog padding and edges
  int boslukKartArasi = 10;   // between two cards of a settings section
  int boslukBolumArasi = 24;  // above a settings section's header

  int temaGecisSuresi = 200;

 signals:
  // Every colour above may have changed.
  void paletDegisti();

 private:
  bool _koyu = false;
};

const AsistanTemasi& asistanTemasi();
