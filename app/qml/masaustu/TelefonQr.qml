import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The phone pairing window: a modal dialog with a fresh QR code from the agent on every opening.
// Created by telefonBaglaGoster(); it opens itself and is destroyed once closed.
Diyalog {
    id: pencere
    objectName: "telefonQrPenceresi"
    title: "Telefonu bağla"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    contentWidth: 340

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
        spacing: AsistanTemasi.boslukOrta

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
            textFormat: Text.PlainText
            objectName: "telefonQrHatasi"
            visible: !durum.bekliyor && durum.hata !== ""
            text: durum.hata
            font.pixelSize: AsistanTemasi.yaziOrta
            lineHeight: 1.4
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.topMargin: AsistanTemasi.boslukKucuk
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
            color: AsistanTemasi.qrZemini
            radius: AsistanTemasi.kutuKoseYaricapi
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 340
            Layout.preferredHeight: 340
            Image {
                objectName: "telefonQrResmi"
                anchors.fill: parent
                anchors.margins: AsistanTemasi.boslukOgeArasi
                source: durum.resim
                Accessible.role: Accessible.Graphic
                Accessible.name: "Telefonla okutulacak QR kodu"
                fillMode: Image.PreserveAspectFit
                smooth: false
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "telefonQrAciklama"
            visible: !durum.bekliyor && durum.hata === ""
            text: durum.aciklama
            color: AsistanTemasi.aciklamaMetni
            font.pixelSize: AsistanTemasi.yaziOrta
            lineHeight: 1.4
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }
}
