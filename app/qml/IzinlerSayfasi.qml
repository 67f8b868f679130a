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
    Material.theme: Material.Light
    Material.primary: AsistanTemasi.tohum
    Material.accent: AsistanTemasi.tohum
    Material.foreground: AsistanTemasi.metin
    font.capitalization: Font.MixedCase

    background: Rectangle {
        color: AsistanTemasi.yuzey
        radius: 16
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
                Layout.topMargin: 10
                implicitWidth: 36
                implicitHeight: 4
                radius: 2
                color: AsistanTemasi.kenar
            }
            Label {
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
                objectName: "izinlerBos"
                visible: !sayfa.kaynak || sayfa.kaynak.bos
                text: "Bilgisayar bağlı değil."
                font.pixelSize: AsistanTemasi.yaziNormal
                color: AsistanTemasi.ikincilMetin
                Layout.leftMargin: AsistanTemasi.boslukBuyuk
                Layout.topMargin: AsistanTemasi.boslukKucuk
                Layout.bottomMargin: 28
            }
            Flickable {
                id: kaydirici
                objectName: "izinlerListesi"
                visible: !!sayfa.kaynak && !sayfa.kaynak.bos
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: satirlar.implicitHeight
                Layout.bottomMargin: AsistanTemasi.boslukOrta
                contentHeight: satirlar.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: satirlar
                    width: kaydirici.width
                    Repeater {
                        model: sayfa.kaynak
                        delegate: IzinSatiri {
                            width: satirlar.width
                        }
                    }
                }
            }
        }
    }

    // Makes an item that got keyboard focus visible in the list.
    function gorunurYap(oge) {
        const y = oge.mapToItem(satirlar, 0, 0).y
        if (y < kaydirici.contentY)
            kaydirici.contentY = y
        else if (y + oge.height > kaydirici.contentY + kaydirici.height)
            kaydirici.contentY = Math.min(y + oge.height - kaydirici.height,
                                          Math.max(0, kaydirici.contentHeight - kaydirici.height))
    }

    component IzinSatiri: Item {
        id: satir
        objectName: "izinSatiri"
        required property string izinId
        required property string baslik
        required property string altyazi
        required property string simge
        required property bool acilabilir
        implicitHeight: Math.max(icerik.implicitHeight + 20, 56)

        RowLayout {
            id: icerik
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: AsistanTemasi.boslukBuyuk
            anchors.rightMargin: AsistanTemasi.boslukOrta
            spacing: 14

            Simge {
                objectName: "izinSimgesi"
                // onay: granted; carpi: not granted; soru: the computer has not said.
                property string durum: satir.simge
                ad: durum === "onay" ? "onay-daire" : durum === "carpi" ? "carpi-daire" : "soru"
                renk: durum === "onay" ? AsistanTemasi.basari : durum === "carpi" ? AsistanTemasi.uyari : AsistanTemasi.ikincilMetin
                boyut: 24
                Layout.alignment: Qt.AlignVCenter
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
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
                onActiveFocusChanged: if (activeFocus) sayfa.gorunurYap(satir)
                OdakHalkasi { hedef: parent; anchors.fill: parent; anchors.margins: 2 }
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
