#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

class QJSEngine;
class QQmlEngine;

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
  QColor aciklamaMetni{0x5B, 0x64, 0x75};    // descriptions and hints under a title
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
  QColor kullaniciDugmeZemini{0x2E, 0x4C, 0x84};  // a small button on it, under the pointer
  QColor asistanBalonu{Qt::white};
  QColor secim{0xBF, 0xD0, 0xF0};     // selected text on light ground
  QColor baglanti{0x0B, 0x57, 0xD0};  // links in answers
  QColor kodZemini{0xF3, 0xF5, 0xF9};
  // Find in the conversation: every match, the current one; dark text on both in any palette.
  QColor bulunanZemini{0xFF, 0xE0, 0x82};
  QColor guncelBulunanZemini{0xFF, 0x98, 0x3D};
  QColor bulunanMetni{0x1E, 0x24, 0x30};

  QColor butonMetni{Qt::white};  // on navy or red fills
  QColor pasifButonMetni{Qt::white};  // on a filled button that cannot be pressed
  QColor alanDolgusu{0xF8, 0xFA, 0xFD};
  QColor alanKenari{0xDF, 0xE4, 0xEE};
  QColor alanOdakKenari{0x1F, 0x38, 0x64};

  static AsistanPaleti koyuPalet();
};

// A light or dark theme from the navy seed colour. Views read it as the singleton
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
  Q_PROPERTY(QColor kullaniciDugmeZemini MEMBER kullaniciDugmeZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor asistanBalonu MEMBER asistanBalonu NOTIFY paletDegisti)
  Q_PROPERTY(QColor secim MEMBER secim NOTIFY paletDegisti)
  Q_PROPERTY(QColor baglanti MEMBER baglanti NOTIFY paletDegisti)
  Q_PROPERTY(QColor kodZemini MEMBER kodZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor bulunanZemini MEMBER bulunanZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor guncelBulunanZemini MEMBER guncelBulunanZemini NOTIFY paletDegisti)
  Q_PROPERTY(QColor bulunanMetni MEMBER bulunanMetni NOTIFY paletDegisti)
  // Filled button and text field.
  Q_PROPERTY(QColor butonMetni MEMBER butonMetni NOTIFY paletDegisti)
  Q_PROPERTY(QColor pasifButonMetni MEMBER pasifButonMetni NOTIFY paletDegisti)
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
  Q_PROPERTY(int kartKoseYaricapi MEMBER kartKoseYaricapi CONSTANT)
  Q_PROPERTY(int kartYatayDolgu MEMBER kartYatayDolgu CONSTANT)
  Q_PROPERTY(int kartOkBoslugu MEMBER kartOkBoslugu CONSTANT)
  Q_PROPERTY(int kartMetinAraligi MEMBER kartMetinAraligi CONSTANT)
  Q_PROPERTY(int ipucuUstBoslugu MEMBER ipucuUstBoslugu CONSTANT)
  Q_PROPERTY(int yaziOk MEMBER yaziOk CONSTANT)
  Q_PROPERTY(qreal aciklamaSatirYuksekligi MEMBER aciklamaSatirYuksekligi CONSTANT)
  Q_PROPERTY(int kisaGecisSuresi MEMBER kisaGecisSuresi CONSTANT)
  Q_PROPERTY(int ayarlarEnGenis MEMBER ayarlarEnGenis CONSTANT)
  Q_PROPERTY(int boslukGenis MEMBER boslukGenis CONSTANT)
  Q_PROPERTY(int girisLogoAltBoslugu MEMBER girisLogoAltBoslugu CONSTANT)
  Q_PROPERTY(int girisBaslikAltBoslugu MEMBER girisBaslikAltBoslugu CONSTANT)
  Q_PROPERTY(int tanitimUstBoslugu MEMBER tanitimUstBoslugu CONSTANT)
  Q_PROPERTY(int yaziTanitimBasligi MEMBER yaziTanitimBasligi CONSTANT)
  Q_PROPERTY(int yaziTanitimGovdesi MEMBER yaziTanitimGovdesi CONSTANT)
  Q_PROPERTY(int yaziSihirbazBasligi MEMBER yaziSihirbazBasligi CONSTANT)
  Q_PROPERTY(int sayfaKoseYaricapi MEMBER sayfaKoseYaricapi CONSTANT)
  Q_PROPERTY(int hataKoseYaricapi MEMBER hataKoseYaricapi CONSTANT)
  Q_PROPERTY(int isaretKoseYaricapi MEMBER isaretKoseYaricapi CONSTANT)
  Q_PROPERTY(int tutamakKoseYaricapi MEMBER tutamakKoseYaricapi CONSTANT)
  Q_PROPERTY(int tanitimSimgesiYaricapi MEMBER tanitimSimgesiYaricapi CONSTANT)
  Q_PROPERTY(int boslukInce MEMBER boslukInce CONSTANT)
  Q_PROPERTY(int boslukMinik MEMBER boslukMinik CONSTANT)
  Q_PROPERTY(int boslukDar MEMBER boslukDar CONSTANT)
  Q_PROPERTY(int boslukOgeArasi MEMBER boslukOgeArasi CONSTANT)
  Q_PROPERTY(int kutuKoseYaricapi MEMBER kutuKoseYaricapi CONSTANT)
  Q_PROPERTY(int odakKenarPayi MEMBER odakKenarPayi CONSTANT)
  Q_PROPERTY(int alanYatayDolgu MEMBER alanYatayDolgu CONSTANT)
  Q_PROPERTY(int alanDikeyDolgu MEMBER alanDikeyDolgu CONSTANT)
  Q_PROPERTY(int seritYatayDolgu MEMBER seritYatayDolgu CONSTANT)
  Q_PROPERTY(int seritIcAraligi MEMBER seritIcAraligi CONSTANT)
  Q_PROPERTY(int durumNoktasiCapi MEMBER durumNoktasiCapi CONSTANT)
  Q_PROPERTY(int yaziSonaGit MEMBER yaziSonaGit CONSTANT)
  Q_PROPERTY(int balonEnGenis MEMBER balonEnGenis CONSTANT)
  Q_PROPERTY(int balonKenarBoslugu MEMBER balonKenarBoslugu CONSTANT)
  Q_PROPERTY(int balonDolgusu MEMBER balonDolgusu CONSTANT)
  Q_PROPERTY(int balonSatirPayi MEMBER balonSatirPayi CONSTANT)
  Q_PROPERTY(int balonKoseYaricapi MEMBER balonKoseYaricapi CONSTANT)
  Q_PROPERTY(int balonNotAraligi MEMBER balonNotAraligi CONSTANT)
  Q_PROPERTY(int balonDugmeAraligi MEMBER balonDugmeAraligi CONSTANT)
  Q_PROPERTY(int balonDugmeYatayDolgu MEMBER balonDugmeYatayDolgu CONSTANT)
  Q_PROPERTY(int balonDugmeDikeyDolgu MEMBER balonDugmeDikeyDolgu CONSTANT)
  Q_PROPERTY(int kisaBalonSiniri MEMBER kisaBalonSiniri CONSTANT)
  Q_PROPERTY(int kucukKoseYaricapi MEMBER kucukKoseYaricapi CONSTANT)
  Q_PROPERTY(int odakKenarKalinligi MEMBER odakKenarKalinligi CONSTANT)
  Q_PROPERTY(int kodYatayDolgu MEMBER kodYatayDolgu CONSTANT)
  Q_PROPERTY(int kodUstDolgu MEMBER kodUstDolgu CONSTANT)
  Q_PROPERTY(int kodAltDolgu MEMBER kodAltDolgu CONSTANT)
  Q_PROPERTY(int yaziyorNoktalari MEMBER yaziyorNoktalari CONSTANT)
  Q_PROPERTY(int yaziyorNoktaCapi MEMBER yaziyorNoktaCapi CONSTANT)
  Q_PROPERTY(int yaziyorNoktaAraligi MEMBER yaziyorNoktaAraligi CONSTANT)
  Q_PROPERTY(int yaziyorAdimSuresi MEMBER yaziyorAdimSuresi CONSTANT)
  Q_PROPERTY(int kopyalandiSuresi MEMBER kopyalandiSuresi CONSTANT)
  Q_PROPERTY(int baglantiIpucuGecikmesi MEMBER baglantiIpucuGecikmesi CONSTANT)

 public:
  explicit AsistanTemasi(QObject* ebeveyn = nullptr);

  bool koyu() const { return _koyu; }
  // This theme takes the dark or the light palette.
  void koyuKur(bool koyu);

  // The theme the views of `motor` read, made with the engine on first use. A window's theme
  // goes with its engine: nothing of it outlives the window.
  static AsistanTemasi* motorunki(QQmlEngine& motor);
  static AsistanTemasi* create(QQmlEngine* motor, QJSEngine*);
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
  int boslukInce = 2;  // a focus ring inside its control, tight stacks
  int boslukMinik = 4;  // a round button's focus ring, a strip's top and bottom
  int boslukDar = 6;  // a bar's edge beside an icon button
  int boslukGenis = 28;  // the intro's sides, under a sheet's list
  int girisLogoAltBoslugu = 18;  // under the desktop gate's logo
  int girisBaslikAltBoslugu = 14;  // under the desktop gate's title
  int tanitimUstBoslugu = 22;  // above the intro's page
  int yaziTanitimBasligi = 24;
  int yaziTanitimGovdesi = 16;
  int yaziSihirbazBasligi = 18;
  int sayfaKoseYaricapi = 16;  // a sheet's upper corners
  int hataKoseYaricapi = 10;  // an error box
  int isaretKoseYaricapi = 4;  // the intro's page marks
  int tutamakKoseYaricapi = 2;  // a sheet's grip
  int tanitimSimgesiYaricapi = 36;  // the circle behind an intro page's icon
  int boslukOgeArasi = 10;  // between the items of a strip or of a dialog's row
  int kutuKoseYaricapi = 8;  // focus rings, notes, the QR code's frame
  int odakKenarPayi = 3;  // a filled button's focus ring outside its edge
  int alanYatayDolgu = 14;  // inside the input box
  int alanDikeyDolgu = 11;
  int seritYatayDolgu = 14;  // a strip's edge before its icon
  int seritIcAraligi = 9;  // between a strip's icon and its text
  int durumNoktasiCapi = 10;  // the header's connection dot
  int yaziSonaGit = 20;  // the arrow of "Sona git"

  int kartKoseYaricapi = 12;   // settings cards
  int kartYatayDolgu = 14;     // left and right inside a settings card
  int kartOkBoslugu = 10;      // right of a card's chevron
  int kartMetinAraligi = 3;    // between a card's title and its hint
  int ipucuUstBoslugu = 6;     // above a hint under a card
  int yaziOk = 22;             // a card's chevron
  qreal aciklamaSatirYuksekligi = 1.4;  // hints and descriptions
  int kisaGecisSuresi = 150;   // a press tint fading
  int ayarlarEnGenis = 560;    // the settings list's widest column

  int balonEnGenis = 460;  // a bubble's widest, at text size 100 %
  int balonKenarBoslugu = 14;  // between a bubble and the reading column's edge
  int balonDolgusu = 14;  // inside a bubble (a notice: boslukOrta)
  int balonSatirPayi = 2;  // of a bubble's top and bottom room that its text's leading gives
  int balonKoseYaricapi = 14;
  int balonNotAraligi = 2;  // above a bubble's notes and foot
  int balonDugmeAraligi = 4;  // between the small buttons under a bubble
  int balonDugmeYatayDolgu = 6;  // inside a small button under a bubble
  int balonDugmeDikeyDolgu = 3;
  int kisaBalonSiniri = 160;  // characters up to which a bubble is as wide as its text
  int kucukKoseYaricapi = 6;  // small buttons, code blocks
  int odakKenarKalinligi = 2;  // a focus ring's line
  int kodYatayDolgu = 10;  // inside a code block
  int kodUstDolgu = 6;
  int kodAltDolgu = 8;
  int yaziyorNoktalari = 26;  // room the typing indicator's dots take beside its text
  int yaziyorNoktaCapi = 5;
  int yaziyorNoktaAraligi = 3;
  int yaziyorAdimSuresi = 160;  // one step of the dots' pulse
  int kopyalandiSuresi = 1500;  // how long "Kopyalandı" shows
  int baglantiIpucuGecikmesi = 300;  // before a link's address shows

  int temaGecisSuresi = 200;

 signals:
  // Every colour above may have changed.
  void paletDegisti();

 private:
  bool _koyu = false;
};

