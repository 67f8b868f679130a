import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The warning that required permissions are off on the computer. "İzinlere bak" closes it and
// then opens the permissions page; a tap outside, Esc or "Sonra" only close it.
Dialog {
    id: pencere
    objectName: "izinUyarisi"
    required property IzinUyarisi kaynak
    property bool bakilsin: false

    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(400, parent.width - 32)
    height: Math.min(implicitHeight, parent.height - 32)
    padding: 20
    topPadding: 8
    Material.theme: Material.Light
    Material.primary: AsistanTemasi.tohum
    Material.accent: AsistanTemasi.tohum
    Material.foreground: AsistanTemasi.metin
    font.capitalization: Font.MixedCase

    Component.onCompleted: open()
    onOpened: bak.forceActiveFocus()
    onClosed: {
        const k = kaynak
        const bakilsin = pencere.bakilsin
        destroy()
        if (!k) return
        if (bakilsin) k.izinlereBak()
        else k.kapat()
    }
    Component.onDestruction: if (kaynak) kaynak.kapat()

    header: ColumnLayout {
        spacing: 10
        Simge {
            objectName: "izinUyarisiSimgesi"
            ad: "kalkan-uyari"
            renk: "#B26A00"
            boyut: 32
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 20
        }
        Label {
            objectName: "izinUyarisiBasligi"
            text: "Bilgisayarda izin kapalı"
            font.pixelSize: 19
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }
    }

    contentItem: Flickable {
        id: kaydirici
        implicitHeight: metin.implicitHeight
        contentHeight: metin.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Label {
            id: metin
            objectName: "izinUyarisiMetni"
            width: kaydirici.width
            text: pencere.kaynak ? pencere.kaynak.metin : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            lineHeight: 1.35
            color: "#1E2430"
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            id: sonra
            objectName: "izinSonra"
            text: "Sonra"
            flat: true
            font.pixelSize: 15
            Layout.bottomMargin: 12
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            OdakHalkasi { hedef: sonra; anchors.fill: parent; anchors.margins: 2 }
            onClicked: pencere.close()
        }
        DoluButon {
            id: bak
            objectName: "izinlereBak"
            text: "İzinlere bak"
            Layout.rightMargin: 20
            Layout.bottomMargin: 12
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                pencere.bakilsin = true
                pencere.close()
            }
        }
    }
}
