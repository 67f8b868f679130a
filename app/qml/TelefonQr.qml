import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The phone pairing window: a modal dialog with a fresh QR code from the agent on every opening.
// Created by telefonBaglaGoster(); it opens itself and is destroyed once closed.
Dialog {
    id: pencere
    objectName: "telefonQrPenceresi"
    title: "Telefonu bağla"
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    contentWidth: 340
    // The overlay sits outside the root page, so the theme is set here again.
    Material.theme: Material.Light
    Material.primary: AsistanTemasi.tohum
    Material.accent: AsistanTemasi.tohum
    Material.foreground: AsistanTemasi.metin
    font.capitalization: Font.MixedCase

    Component.onCompleted: open()
    onClosed: destroy()

    contentItem: TelefonQrPenceresi {}

    footer: DialogButtonBox {
        Button {
            objectName: "telefonQrKapat"
            text: "Kapat"
            flat: true
            onClicked: pencere.close()
        }
    }

    component TelefonQrPenceresi: ColumnLayout {
        spacing: 12

        TelefonQrDurumu {
            id: durum
            objectName: "telefonQrDurumu"
            Component.onCompleted: iste()
        }

        Item {
            visible: durum.bekliyor
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            BusyIndicator { anchors.centerIn: parent; running: parent.visible }
        }

        Label {
            objectName: "telefonQrHatasi"
            visible: !durum.bekliyor && durum.hata !== ""
            text: durum.hata
            font.pixelSize: 13
            lineHeight: 1.4
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.topMargin: 8
        }
        DoluButon {
            objectName: "telefonQrTekrar"
            visible: !durum.bekliyor && durum.hata !== ""
            text: "Tekrar dene"
            Layout.alignment: Qt.AlignHCenter
            onClicked: durum.iste()
        }

        Rectangle {
            visible: !durum.bekliyor && durum.hata === ""
            color: "white"
            radius: 8
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 340
            Layout.preferredHeight: 340
            Image {
                objectName: "telefonQrResmi"
                anchors.fill: parent
                anchors.margins: 10
                source: durum.resim
                fillMode: Image.PreserveAspectFit
                smooth: false
            }
        }
        Label {
            objectName: "telefonQrAciklama"
            visible: !durum.bekliyor && durum.hata === ""
            text: durum.aciklama
            color: "#5B6474"
            font.pixelSize: 13
            lineHeight: 1.4
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }
}
