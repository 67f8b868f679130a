import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The voice setup page: speech models to download, choose and delete, and the spelling
// correction switch. Opened on the window's page stack with the settings store.
Page {
    id: ekran
    objectName: "sesKurulumEkrani"
    Accessible.name: "Ses ve yazıya çevirme"
    property Ayarlar ayarlar

    SesKurulumEkraniDurumu {
        id: durum
        objectName: "sesKurulumDurumu"
        ayarlar: ekran.ayarlar
    }
    Component.onCompleted: durum.durumuTara()

    // A control reached with Tab is scrolled into view.
    Connections {
        target: ekran.Window.window
        function onActiveFocusItemChanged() { ekran.odagiGoster() }
    }
    function odagiGoster() {
        const oge = ekran.Window.activeFocusItem
        const f = kaydirici.contentItem
        if (!oge || !f || !f.contentItem) return
        let u = oge
        while (u && u !== f.contentItem) u = u.parent
        if (!u) return
        const r = oge.mapToItem(f.contentItem, 0, 0, oge.width, oge.height)
        const pay = 12
        if (r.y - pay < f.contentY)
            f.contentY = Math.max(0, r.y - pay)
        else if (r.y + r.height + pay > f.contentY + f.height)
            f.contentY = Math.min(Math.max(0, f.contentHeight - f.height), r.y + r.height + pay - f.height)
    }

    background: Rectangle { color: AsistanTemasi.arkaPlan }
    header: SayfaBasligi { metin: "Ses ve yazıya çevirme" }

    BusyIndicator {
        objectName: "taraniyor"
        anchors.centerIn: parent
        running: !durum.tarandi
        visible: running
    }

    ScrollView {
        id: kaydirici
        objectName: "liste"
        // The style's own bars, named for screen readers.
        Component.onCompleted: {
            ScrollBar.vertical.Accessible.name = "Sayfayı kaydır"
            ScrollBar.horizontal.Accessible.name = "Sayfayı yatay kaydır"
        }
        anchors.fill: parent
        visible: durum.tarandi
        contentWidth: availableWidth

        ColumnLayout {
            objectName: "sutun"
            width: Math.min(kaydirici.availableWidth - 40, 640)
            x: (kaydirici.availableWidth - width) / 2
            spacing: 0

            Item { implicitHeight: 20 }
            // Said first: without the library no model helps.
            Label {
                objectName: "kutuphaneUyarisi"
                visible: durum.kutuphaneUyarisi !== ""
                Layout.fillWidth: true
                Layout.bottomMargin: AsistanTemasi.boslukOrta
                padding: AsistanTemasi.boslukOrta
                text: durum.kutuphaneUyarisi
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AsistanTemasi.uyariMetni
                font.pixelSize: AsistanTemasi.yaziOrta
                background: Rectangle { color: AsistanTemasi.uyariZemini; radius: AsistanTemasi.kutuKoseYaricapi }
            }
            Aciklama {
                text: "Konuşmanız bu bilgisayarda yazıya çevrilir; ses hiçbir yere gönderilmez. "
                      + "Bunun için bir model gerekiyor ve bir kez indirilir."
            }
            Item { implicitHeight: 24 }
            BolumBasligi {
                objectName: "bolumBasligi"
                Layout.fillWidth: true
                Layout.bottomMargin: AsistanTemasi.boslukDar
                metin: "1 · Yazıya çevirme"
            }
            Aciklama {
                text: "Kayıt bitince ekrana gelecek metni bu model yazar. Büyüğü daha doğru, "
                      + "küçüğü daha hızlı ve az yer kaplar. Bilgisayarınız zorlanırsa küçüğe geçin."
            }
            Item { implicitHeight: 12 }
            Repeater {
                model: 3
                ModelKarti {
                    required property int index
                    veri: durum.kartlar[index]
                    Layout.fillWidth: true
                    Layout.bottomMargin: AsistanTemasi.boslukOgeArasi
                }
            }
            Item { implicitHeight: 14 }
            BolumBasligi {
                objectName: "bolumBasligi"
                Layout.fillWidth: true
                Layout.bottomMargin: AsistanTemasi.boslukDar
                metin: "2 · Yapay zekâ yazım düzeltmesi"
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: anahtarSatiri.implicitHeight + 24
                radius: AsistanTemasi.kartKoseYaricapi
                color: AsistanTemasi.yuzey
                border.color: AsistanTemasi.kenar
                RowLayout {
                    id: anahtarSatiri
                    anchors.fill: parent
                    anchors.leftMargin: AsistanTemasi.kartYatayDolgu
                    anchors.rightMargin: AsistanTemasi.boslukKucuk
                    spacing: AsistanTemasi.boslukOrta
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AsistanTemasi.kartMetinAraligi
                        Label {
                            textFormat: Text.PlainText
                            objectName: "duzeltmeBasligi"
                            Layout.fillWidth: true
                            text: "Metni gönderilmeden önce düzelt"
                            font.pixelSize: AsistanTemasi.yaziGovde
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "duzeltmeAciklamasi"
                            Layout.fillWidth: true
                            text: "Çıkan metin sunucudaki asistana gider, yazım hataları ve kurum "
                                  + "adları düzeltilip kutuya öyle yazılır. Birkaç saniye sürer. "
                                  + "Ses değil, yalnızca metin gönderilir."
                            font.pixelSize: AsistanTemasi.yaziKucuk
                            color: AsistanTemasi.aciklamaMetni
                            lineHeight: 1.3
                            wrapMode: Text.Wrap
                        }
                    }
                    Switch {
                        objectName: "duzeltmeAnahtari"
                        checked: durum.yazimDuzeltme
                        onToggled: durum.yazimDuzeltmeDegistir(checked)
                        Keys.onReturnPressed: { toggle(); toggled() }
                        Keys.onEnterPressed: { toggle(); toggled() }
                        Accessible.name: "Metni gönderilmeden önce düzelt"
                    }
                }
            }
            Rectangle {
                objectName: "hataKutusu"
                visible: durum.hata !== ""
                Layout.fillWidth: true
                Layout.topMargin: AsistanTemasi.boslukNormal
                implicitHeight: hataMetni.implicitHeight + 24
                radius: AsistanTemasi.hataKoseYaricapi
                color: AsistanTemasi.hataZemini
                border.color: AsistanTemasi.tehlike
                Label {
                    textFormat: Text.PlainText
                    id: hataMetni
                    objectName: "hataMetni"
                    anchors.fill: parent
                    anchors.margins: AsistanTemasi.boslukOrta
                    text: durum.hata
                    color: AsistanTemasi.hataMetni
                    font.pixelSize: AsistanTemasi.yaziOrta
                    wrapMode: Text.Wrap
                }
            }
            Item { implicitHeight: 28 }
        }
    }

    // A flat text button that Enter presses and that shows the focus ring.
    component DuzDugme: Button {
        id: duz
        flat: true
        font.pixelSize: AsistanTemasi.yaziGovde
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        OdakHalkasi { objectName: "odakHalkasi"; hedef: duz; anchors.fill: parent; anchors.margins: AsistanTemasi.boslukMinik }
    }

    component Aciklama: Label {
        textFormat: Text.PlainText
        objectName: "aciklama"
        Layout.fillWidth: true
        font.pixelSize: AsistanTemasi.yaziOrta
        color: AsistanTemasi.aciklamaMetni
        lineHeight: 1.3
        wrapMode: Text.Wrap
    }

    // One speech model: title and size or check mark, description, then the download progress
    // or the card's actions. The chosen card is highlighted, also when its model is absent.
    component ModelKarti: Rectangle {
        property var veri
        objectName: "modelKarti-" + veri.model
        implicitHeight: icerik.implicitHeight + 28
        radius: AsistanTemasi.kartKoseYaricapi
        color: veri.secili ? AsistanTemasi.seciliZemin : AsistanTemasi.yuzey
        border.color: veri.secili ? AsistanTemasi.vurgu : AsistanTemasi.kenar
        border.width: veri.secili ? 2 : 1

        ColumnLayout {
            id: icerik
            anchors.fill: parent
            anchors.margins: AsistanTemasi.kartYatayDolgu
            spacing: AsistanTemasi.boslukDar

            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    objectName: "kartBasligi"
                    Layout.fillWidth: true
                    text: veri.baslik
                    font.pixelSize: AsistanTemasi.yaziNormal
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Image {
                    objectName: "varIsareti"
                    visible: veri.var
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    sourceSize: Qt.size(40, 40)
                    source: "data:image/svg+xml;utf8," + encodeURIComponent(
                        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="' + AsistanTemasi.onayIsareti + '" '
                        + 'd="M9 16.17 4.83 12l-1.42 1.41L9 19 21 7l-1.41-1.41z"/></svg>')
                    Accessible.name: "İndirildi"
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "kartBoyutu"
                    visible: !veri.var
                    text: veri.boyut
                    font.pixelSize: AsistanTemasi.yaziOrta
                    color: AsistanTemasi.aciklamaMetni
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "kartAciklamasi"
                Layout.fillWidth: true
                text: veri.aciklama
                font.pixelSize: AsistanTemasi.yaziOrta
                color: AsistanTemasi.aciklamaMetni
                lineHeight: 1.3
                wrapMode: Text.Wrap
            }

            // Downloading: the progress and "Vazgeç".
            ColumnLayout {
                visible: veri.indiriliyor
                Layout.fillWidth: true
                Layout.topMargin: AsistanTemasi.boslukMinik
                spacing: AsistanTemasi.boslukInce
                ProgressBar {
                    objectName: "ilerlemeCubugu"
                    Layout.fillWidth: true
                    indeterminate: veri.oran < 0
                    value: Math.max(0, veri.oran)
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        textFormat: Text.PlainText
                        objectName: "indirmeDurumu"
                        Layout.fillWidth: true
                        text: veri.durum
                        font.pixelSize: AsistanTemasi.yaziOrta
                        color: AsistanTemasi.aciklamaMetni
                        elide: Text.ElideRight
                    }
                    DuzDugme {
                        objectName: "vazgecDugmesi"
                        text: "Vazgeç"
                        Material.foreground: AsistanTemasi.vurgu
                        onClicked: durum.vazgec()
                    }
                }
            }

            // Otherwise the actions.
            RowLayout {
                visible: !veri.indiriliyor
                Layout.fillWidth: true
                Layout.topMargin: AsistanTemasi.boslukMinik
                spacing: AsistanTemasi.boslukOgeArasi
                DoluButon {
                    objectName: "kullanDugmesi"
                    visible: veri.var && !veri.secili
                    text: "Bunu kullan"
                    onClicked: durum.sec(veri.model)
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "kullanimda"
                    visible: veri.var && veri.secili
                    text: "Kullanımda"
                    font.pixelSize: AsistanTemasi.yaziGovde
                    font.weight: Font.DemiBold
                    color: AsistanTemasi.vurgu
                }
                DoluButon {
                    objectName: "indirDugmesi"
                    visible: !veri.var
                    text: "İndir"
                    onClicked: durum.whisperIndir(veri.model)
                }
                Item { Layout.fillWidth: true }
                DuzDugme {
                    objectName: "silDugmesi"
                    visible: veri.var
                    text: "Sil"
                    Material.foreground: AsistanTemasi.hataMetni
                    onClicked: durum.sil(veri.model)
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "kartHatasi"
                visible: text !== ""
                Layout.fillWidth: true
                text: veri.hata
                color: AsistanTemasi.hataMetni
                font.pixelSize: AsistanTemasi.yaziOrta
                wrapMode: Text.Wrap
            }
            Label {
                textFormat: Text.PlainText
                objectName: "yarimKalan"
                visible: text !== ""
                Layout.fillWidth: true
                text: veri.indiriliyor ? "" : veri.yarimKalan
                font.pixelSize: AsistanTemasi.yaziKucuk
                color: AsistanTemasi.aciklamaMetni
                wrapMode: Text.Wrap
            }
        }
    }
}
