import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The warning that required permissions are off on the computer. "İzinlere bak" closes it and
// then opens the permissions page; a tap outside, Esc or "Sonra" only close it.
Diyalog {
    id: pencere
    objectName: "izinUyarisi"
    required property IzinUyarisi kaynak
    property bool bakilsin: false

    focus: true
    // Not drawn (the header is the dialog's own); screen readers read it as the dialog's name.
    title: "Bilgisayarda izin kapalı"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(400, parent.width - 32)
    height: Math.min(implicitHeight, parent.height - 32)
    padding: AsistanTemasi.boslukBuyuk
    topPadding: AsistanTemasi.boslukKucuk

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
    // Nothing it names is missing any more.
    Connections {
        target: pencere.kaynak
        function onCozuldu() { pencere.close() }
    }

    header: ColumnLayout {
        spacing: AsistanTemasi.boslukOgeArasi
        Simge {
            objectName: "izinUyarisiSimgesi"
            ad: "kalkan-uyari"
            renk: AsistanTemasi.uyari
            boyut: 32
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: AsistanTemasi.boslukBuyuk
        }
        Label {
            textFormat: Text.PlainText
            objectName: "izinUyarisiBasligi"
            text: "Bilgisayarda izin kapalı"
            font.pixelSize: AsistanTemasi.yaziBaslik
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.leftMargin: AsistanTemasi.boslukBuyuk
            Layout.rightMargin: AsistanTemasi.boslukBuyuk
        }
    }

    contentItem: Flickable {
        id: kaydirici
        implicitHeight: metin.implicitHeight
        contentHeight: metin.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { Accessible.name: "Uyarıyı kaydır" }
        Label {
            id: metin
            objectName: "izinUyarisiMetni"
            width: kaydirici.width
            text: pencere.kaynak ? pencere.kaynak.metin : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: AsistanTemasi.yaziNormal
            lineHeight: 1.35
            color: AsistanTemasi.metin
        }
    }

    footer: RowLayout {
        spacing: AsistanTemasi.boslukKucuk
        Item { Layout.fillWidth: true }
        Button {
            id: sonra
            objectName: "izinSonra"
            text: "Sonra"
            flat: true
            font.pixelSize: AsistanTemasi.yaziNormal
            Layout.bottomMargin: AsistanTemasi.boslukOrta
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            OdakHalkasi { hedef: sonra; anchors.fill: parent; anchors.margins: AsistanTemasi.boslukInce }
            onClicked: pencere.close()
        }
        DoluButon {
            id: bak
            objectName: "izinlereBak"
            text: "İzinlere bak"
            Layout.rightMargin: AsistanTemasi.boslukBuyuk
            Layout.bottomMargin: AsistanTemasi.boslukOrta
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                pencere.bakilsin = true
                pencere.close()
            }
        }
    }
}
