import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The settings hub: rows that open the other set-up screens, the app's version and this
// installation's device number. A page of the window's page stack; back closes it.
Page {
    id: ekran
    objectName: "ayarlarEkrani"
    Accessible.name: "Ayarlar"
    property Ayarlar ayarlar
    // The history whose archive "Geçmişi temizle" clears (the chat's own when empty).
    property string gecmisYolu

    AyarlarEkraniDurumu {
        id: durum
        objectName: "ayarlarDurumu"
        ayarlar: ekran.ayarlar
        gecmisYolu: ekran.gecmisYolu
    }

    // The dialogs the hub opens over itself.
    Component { id: telefonBileseni; TelefonQr {} }
    Component { id: gecmisiTemizleBileseni; GecmisiTemizle {} }

    background: Rectangle { color: AsistanTemasi.arkaPlan }

    // The top bar is laid out with the list, not as the page's header: a page hidden under
    // another one drops its header from the layout, which would clamp the list's position.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SayfaBasligi {
            Layout.fillWidth: true
            metin: "Ayarlar"
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "ayarlarYukleniyor"
                anchors.centerIn: parent
                visible: !durum.yuklendi
                running: visible
            }

            ScrollView {
                id: kaydirici
                objectName: "ayarlarListesi"
                // The style's own bars, named for screen readers.
                Component.onCompleted: {
                    ScrollBar.vertical.Accessible.name = "Ayarları kaydır"
                    ScrollBar.horizontal.Accessible.name = "Ayarları yatay kaydır"
                }
                anchors.fill: parent
                visible: durum.yuklendi
                contentWidth: availableWidth

                // Each row is bound to its setting: a change redraws that row alone, so the
                // list keeps its place. Room: more above a section's header, a little between
                // two cards, none under a hint.
                ColumnLayout {
                    width: Math.min(kaydirici.availableWidth - 2 * AsistanTemasi.boslukNormal,
                                    AsistanTemasi.ayarlarEnGenis)
                    x: (kaydirici.availableWidth - width) / 2
                    spacing: 0

                    Item { implicitHeight: AsistanTemasi.boslukNormal }

                    BolumBasligi {
                        objectName: "ayarlarBasligi"
                        metin: "Bu bilgisayar"
                        bottomPadding: AsistanTemasi.boslukKartArasi
                    }
                    AcilirSatir {
                        objectName: "ayarlar-kurulum"
                        Layout.fillWidth: true
                        baslik: "Kurulum ve izinler"
                        aciklama: "Hesap, bilgisayarın izinleri ve kurulum adımları."
                        onClicked: Sayfalar.git(Sayfalar.Sihirbaz, {
                            baslik: "Kurulum ve izinler",
                            kapatilabilir: true,
                            bitince: function() { Sayfalar.geri() }
                        })
                    }
                    AcilirSatir {
                        objectName: "ayarlar-telefon"
                        Layout.fillWidth: true
                        Layout.topMargin: AsistanTemasi.boslukKartArasi
                        baslik: "Telefonu bağla"
                        aciklama: "Telefondaki Nirvel Asistan'a okutulacak QR kodu."
                        onClicked: telefonBileseni.createObject(ekran)
                    }

                    BolumBasligi {
                        objectName: "ayarlarBasligi"
                        Layout.topMargin: AsistanTemasi.boslukBolumArasi
                        metin: "Ses"
                        bottomPadding: AsistanTemasi.boslukKartArasi
                    }
                    AcilirSatir {
                        objectName: "ayarlar-ses"
                        Layout.fillWidth: true
                        baslik: "Konuşarak yazma"
                        aciklama: "İndirilecek modeller, model seçimi ve yazım düzeltmesi."
                        onClicked: Sayfalar.git(Sayfalar.SesKurulum, { ayarlar: ekran.ayarlar })
                    }

                    BolumBasligi {
                        objectName: "ayarlarBasligi"
                        Layout.topMargin: AsistanTemasi.boslukBolumArasi
                        metin: "Sohbet"
                        bottomPadding: AsistanTemasi.boslukKartArasi
                    }
                    AnahtarSatiri {
                        objectName: "ayarlar-enter"
                        Layout.fillWidth: true
                        baslik: "Enter ile gönder"
                        aciklama: "Açıkken Enter gönderir, Shift+Enter yeni satır açar."
                        acik: ekran.ayarlar ? ekran.ayarlar.enterIleGonder : false
                        onDegisti: acik => { if (ekran.ayarlar) ekran.ayarlar.enterIleGonder = acik }
                    }
                    // The conversation's text size: "−", the value, "+".
                    KartZemini {
                        id: yaziBoyutu
                        objectName: "ayarlar-yaziBoyutu"
                        readonly property int yuzde: ekran.ayarlar ? ekran.ayarlar.yaziOlcegi : 100
                        property string deger: "%" + yuzde
                        Layout.fillWidth: true
                        Layout.topMargin: AsistanTemasi.boslukKartArasi
                        implicitHeight: yaziBoyutuSatiri.implicitHeight + 2 * AsistanTemasi.boslukKucuk
                        Accessible.role: Accessible.Grouping
                        Accessible.name: "Yazı boyutu " + deger
                        RowLayout {
                            id: yaziBoyutuSatiri
                            anchors.fill: parent
                            anchors.leftMargin: AsistanTemasi.kartYatayDolgu
                            anchors.rightMargin: AsistanTemasi.boslukKucuk
                            spacing: AsistanTemasi.boslukKucuk
                            Label {
                                Layout.fillWidth: true
                                text: "Yazı boyutu"
                                textFormat: Text.PlainText
                                font.pixelSize: AsistanTemasi.yaziOrta
                                color: AsistanTemasi.ikincilMetin
                            }
                            SimgeDugmesi {
                                objectName: "yaziKucult"
                                simge: "eksi"
                                ipucu: "Yazıyı küçült"
                                enabled: yaziBoyutu.yuzde > durum.yaziBoyutuEnAz
                                onClicked: durum.yaziBoyutunuDegistir(-durum.yaziBoyutuAdimi)
                            }
                            Label {
                                objectName: "ayarlarDegeri"
                                text: yaziBoyutu.deger
                                textFormat: Text.PlainText
                                font.family: "monospace"
                                font.pixelSize: AsistanTemasi.yaziOrta
                                font.weight: Font.DemiBold
                                color: AsistanTemasi.metin
                            }
                            SimgeDugmesi {
                                objectName: "yaziBuyut"
                                simge: "arti"
                                ipucu: "Yazıyı büyüt"
                                enabled: yaziBoyutu.yuzde < durum.yaziBoyutuEnCok
                                onClicked: durum.yaziBoyutunuDegistir(durum.yaziBoyutuAdimi)
                            }
                        }
                    }
                    AyarIpucu {
                        objectName: "ayarlarIpucu"
                        Layout.fillWidth: true
                        text: "Sohbette Ctrl+artı yazıyı büyütür, Ctrl+eksi küçültür, Ctrl+0 eski boyuna döndürür."
                    }

                    BolumBasligi {
                        objectName: "ayarlarBasligi"
                        Layout.topMargin: AsistanTemasi.boslukBolumArasi
                        metin: "Uygulama"
                        bottomPadding: AsistanTemasi.boslukKartArasi
                    }
                    // Light or dark: the desktop's choice ("Sistem", the default) or one of the
                    // two for good; in the order of Ayarlar.GorunumTercihi.
                    SecenekSatiri {
                        objectName: "ayarlar-gorunum"
                        Layout.fillWidth: true
                        etiket: "Görünüm"
                        secenekler: ["Sistem", "Açık", "Koyu"]
                        secenekOneki: "gorunum-"
                        secili: ekran.ayarlar ? ekran.ayarlar.gorunum : Ayarlar.Sistem
                        onSecildi: secilen => { if (ekran.ayarlar) ekran.ayarlar.gorunum = secilen }
                    }
                    AcilirSatir {
                        objectName: "ayarlar-tanitim"
                        Layout.fillWidth: true
                        Layout.topMargin: AsistanTemasi.boslukKartArasi
                        baslik: "Nasıl kullanılır"
                        aciklama: "Kısa tanıtımı yeniden açar."
                        // Finishing or skipping only closes the page; the intro flag stays.
                        onClicked: Sayfalar.git(Sayfalar.Tanitim, { bitince: function() { Sayfalar.geri() } })
                    }
                    AcilirSatir {
                        objectName: "ayarlar-kisayollar"
                        Layout.fillWidth: true
                        Layout.topMargin: AsistanTemasi.boslukKartArasi
                        baslik: "Klavye kısayolları"
                        aciklama: "Uygulamanın bütün tuşları. Her yerden F1 ile de açılır."
                        onClicked: Sayfalar.git(Sayfalar.KisayolListesi)
                    }
                    AnahtarSatiri {
                        objectName: "ayarlar-arkaPlan"
                        Layout.fillWidth: true
                        Layout.topMargin: AsistanTemasi.boslukKartArasi
                        baslik: "Kapatınca arka planda çalışsın"
                        aciklama: durum.arkaPlanAciklamasi
                        acik: ekran.ayarlar ? ekran.ayarlar.arkaPlandaCalis : false
                        onDegisti: acik => { if (ekran.ayarlar) ekran.ayarlar.arkaPlandaCalis = acik }
                    }
                    AnahtarSatiri {
                        objectName: "ayarlar-oturumBaslangici"
                        Layout.fillWidth: true
                        Layout.topMargin: AsistanTemasi.boslukKartArasi
                        baslik: "Oturum açılınca başlasın"
                        aciklama: "Bilgisayara giriş yapınca pencere açılmadan, simge durum çubuğunda başlar."
                        acik: durum.oturumBaslangici
                        onDegisti: acik => durum.oturumBaslangici = acik
                    }
                    AyarIpucu {
                        objectName: "ayarlarIpucu"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: durum.oturumBaslangiciHatasi
                    }
                    AnahtarSatiri {
                        objectName: "ayarlar-bildirimler"
                        Layout.fillWidth: true
                        Layout.topMargin: durum.oturumBaslangiciHatasi === "" ? AsistanTemasi.boslukKartArasi : 0
                        baslik: "Bildirimler"
                        aciklama: "Pencere arkadayken cevap, onay, izin ve bağlantı haberi."
                        acik: ekran.ayarlar ? ekran.ayarlar.bildirimler : true
                        onDegisti: acik => { if (ekran.ayarlar) ekran.ayarlar.bildirimler = acik }
                    }
                    AcilirSatir {
                        objectName: "ayarlar-gecmis"
                        Layout.fillWidth: true
                        Layout.topMargin: AsistanTemasi.boslukKartArasi
                        baslik: "Geçmişi temizle"
                        // While it deletes, and after, the row says how it goes.
                        aciklama: durum.temizlik.calisiyor
                                  ? "Eski konuşmalar siliniyor… %" + Math.round(durum.temizlik.ilerleme * 100)
                                  : durum.temizlik.sonuc !== "" ? durum.temizlik.sonuc
                                  : "Saklanan bütün eski konuşmaları siler; açık konuşma kalır."
                        enabled: !durum.temizlik.calisiyor
                        onClicked: gecmisiTemizleBileseni.createObject(ekran, { durum: durum })
                    }
                    BilgiSatiri {
                        objectName: "ayarlar-surum"
                        Layout.fillWidth: true
                        Layout.topMargin: AsistanTemasi.boslukKartArasi
                        etiket: "Sürüm"
                        deger: durum.surum
                    }
                    // The global dictation shortcut, or how to bind one where the desktop has none.
                    BilgiSatiri {
                        objectName: "ayarlar-dikteKisayolu"
                        Layout.fillWidth: true
                        Layout.topMargin: AsistanTemasi.boslukKartArasi
                        visible: durum.kisayolVar
                        etiket: "Dikte kısayolu"
                        deger: durum.kisayol
                    }
                    AyarIpucu {
                        objectName: "ayarlar-dikteKisayolu"
                        Layout.fillWidth: true
                        visible: !durum.kisayolVar
                        text: durum.kisayolIpucu
                    }

                    BolumBasligi {
                        objectName: "ayarlarBasligi"
                        Layout.topMargin: AsistanTemasi.boslukBolumArasi
                        metin: "Cihaz"
                        bottomPadding: AsistanTemasi.boslukKartArasi
                    }
                    BilgiSatiri {
                        objectName: "ayarlar-cihaz"
                        Layout.fillWidth: true
                        etiket: "Cihaz numarası"
                        deger: ekran.ayarlar ? ekran.ayarlar.cihazId : ""
                    }
                    AyarIpucu {
                        objectName: "ayarlarIpucu"
                        Layout.fillWidth: true
                        text: "Sunucu bu bilgisayarı bu numarayla tanır. Bilgisayar yeniden eşleştirilince numara da yenilenir."
                    }

                    Item { implicitHeight: AsistanTemasi.boslukBolumArasi }
                }
            }
        }
    }
}
