import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The permissions page: a modal sheet from the bottom with one row per permission of the
// computer. It follows the link's reports while open; Esc, a tap outside or a drag down close
// it, and closing forgets which settings were opened.
Drawer {
    id: sayfa
    objectName: "izinlerSayfasi"
    required property IzinlerSayfasiDurumu kaynak

    edge: Qt.BottomEdge
    modal: true
    focus: true
    dragMargin: 0
    width: parent ? parent.width : 0
    height: Math.min(govde.implicitHeight, (parent ? parent.height : 0) * 0.85)
    Material.theme: AsistanTemasi.koyu ? Material.Dark : Material.Light
    Material.primary: AsistanTemasi.tohum
    Material.accent: AsistanTemasi.vurgu
    Material.foreground: AsistanTemasi.metin
    font.capitalization: Font.MixedCase
    Overlay.modal: Rectangle {
        color: AsistanTemasi.perde
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    background: Rectangle {
        color: AsistanTemasi.yuzey
        radius: AsistanTemasi.sayfaKoseYaricapi
        // Square lower corners: the sheet stands on the window's bottom edge.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    Component.onCompleted: open()
    onOpened: govde.forceActiveFocus()
    onClosed: {
        const k = kaynak
        destroy()
        if (k) k.kapat()
    }
    Component.onDestruction: if (kaynak) kaynak.kapat()

    contentItem: FocusScope {
        id: govde
        implicitHeight: sutun.implicitHeight
        ColumnLayout {
            id: sutun
            anchors.fill: parent
            spacing: 0

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: AsistanTemasi.boslukOgeArasi
                implicitWidth: 36
                implicitHeight: 4
                radius: AsistanTemasi.tutamakKoseYaricapi
                color: AsistanTemasi.kenar
            }
            Label {
                textFormat: Text.PlainText
                objectName: "izinlerBasligi"
                text: "İzinler"
                font.pixelSize: AsistanTemasi.yaziBaslik
                font.weight: Font.DemiBold
                color: AsistanTemasi.metin
                Layout.leftMargin: AsistanTemasi.boslukBuyuk
                Layout.topMargin: AsistanTemasi.boslukOrta
                Layout.bottomMargin: AsistanTemasi.boslukKucuk
            }
            Label {
                textFormat: Text.PlainText
                objectName: "izinlerBos"
                visible: !sayfa.kaynak || sayfa.kaynak.bos
                text: "Bilgisayar bağlı değil."
                font.pixelSize: AsistanTemasi.yaziNormal
                color: AsistanTemasi.ikincilMetin
                Layout.leftMargin: AsistanTemasi.boslukBuyuk
                Layout.topMargin: AsistanTemasi.boslukKucuk
                Layout.bottomMargin: AsistanTemasi.boslukGenis
            }
            // Builds only the rows in view: a computer may report very many permissions.
            ListView {
                id: liste
                objectName: "izinlerListesi"
                visible: !!sayfa.kaynak && !sayfa.kaynak.bos
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: contentHeight
                Layout.bottomMargin: fazla.visible ? 0 : AsistanTemasi.boslukOrta
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { Accessible.name: "İzin listesini kaydır" }
                model: sayfa.kaynak
                delegate: IzinSatiri {
                    width: liste.width
                }
            }
            Label {
                id: fazla
                objectName: "izinlerFazlasi"
                visible: !!sayfa.kaynak && sayfa.kaynak.fazlaMetni !== ""
                text: sayfa.kaynak ? sayfa.kaynak.fazlaMetni : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: AsistanTemasi.yaziOrta
                color: AsistanTemasi.ikincilMetin
                Layout.fillWidth: true
                Layout.leftMargin: AsistanTemasi.boslukBuyuk
                Layout.rightMargin: AsistanTemasi.boslukBuyuk
                Layout.topMargin: AsistanTemasi.boslukKucuk
                Layout.bottomMargin: AsistanTemasi.boslukNormal
            }
        }
    }

    component IzinSatiri: Item {
        id: satir
        objectName: "izinSatiri"
        required property int index
        required property string izinId
        required property string baslik
        required property string altyazi
        required property int simge
        required property bool acilabilir
        implicitHeight: Math.max(icerik.implicitHeight + 20, 56)

        RowLayout {
            id: icerik
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: AsistanTemasi.boslukBuyuk
            anchors.rightMargin: AsistanTemasi.boslukOrta
            spacing: AsistanTemasi.kartYatayDolgu

            Simge {
                objectName: "izinSimgesi"
                readonly property int durum: satir.simge
                ad: durum === IzinlerSayfasiDurumu.Acik ? "onay-daire"
                    : durum === IzinlerSayfasiDurumu.Kapali ? "carpi-daire" : "soru"
                renk: durum === IzinlerSayfasiDurumu.Acik ? AsistanTemasi.basari
                      : durum === IzinlerSayfasiDurumu.Kapali ? AsistanTemasi.uyari
                      : AsistanTemasi.ikincilMetin
                boyut: 24
                Layout.alignment: Qt.AlignVCenter
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AsistanTemasi.boslukInce
                Label {
                    objectName: "izinBasligi"
                    Layout.fillWidth: true
                    text: satir.baslik
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: AsistanTemasi.yaziNormal
                    color: AsistanTemasi.metin
                }
                Label {
                    objectName: "izinAltyazisi"
                    Layout.fillWidth: true
                    visible: satir.altyazi !== ""
                    text: satir.altyazi
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: AsistanTemasi.yaziOrta
                    lineHeight: 1.3
                    color: AsistanTemasi.ikincilMetin
                }
            }
            Button {
                objectName: "bilgisayardaAc"
                visible: satir.acilabilir
                text: "Bilgisayarda aç"
                flat: true
                font.pixelSize: AsistanTemasi.yaziGovde
                Layout.alignment: Qt.AlignVCenter
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onActiveFocusChanged: if (activeFocus) liste.positionViewAtIndex(satir.index, ListView.Contain)
                OdakHalkasi { hedef: parent; anchors.fill: parent; anchors.margins: AsistanTemasi.boslukInce }
                onClicked: {
                    const k = sayfa.kaynak
                    // The button gives way to the waiting text; keyboard focus stays in the sheet.
                    govde.forceActiveFocus()
                    if (k) k.bilgisayardaAc(satir.izinId)
                }
            }
        }
    }
}
