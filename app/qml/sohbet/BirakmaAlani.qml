import QtQuick
import QtQuick.Controls
import Nirvel

// Files dragged over the chat from the file manager: a highlight says what the drop does, and
// the drop puts their paths into the input box. Drags without addresses pass through.
DropArea {
    id: alan
    objectName: "birakmaAlani"
    required property DosyaYollari dosyalar
    property string metin

    onEntered: (surukleme) => {
        if (!surukleme.hasUrls) {
            surukleme.accepted = false
            return
        }
        alan.metin = alan.dosyalar.birakmaMetni(surukleme.urls)
        surukleme.accept(Qt.CopyAction)
    }
    onDropped: (birakma) => {
        alan.dosyalar.ekle(birakma.urls)
        // A copy, never a move: the file manager keeps its file where it was.
        birakma.accept(Qt.CopyAction)
    }

    Item {
        objectName: "birakmaVurgusu"
        anchors.fill: parent
        anchors.margins: AsistanTemasi.boslukOrta
        visible: alan.containsDrag
        Rectangle {
            anchors.fill: parent
            radius: AsistanTemasi.kartKoseYaricapi
            color: AsistanTemasi.vurguZemini
            opacity: 0.94
            border.width: AsistanTemasi.alanOdakKenarKalinligi
            border.color: AsistanTemasi.vurgu
        }
        Column {
            anchors.centerIn: parent
            width: parent.width - 2 * AsistanTemasi.boslukBuyuk
            spacing: AsistanTemasi.boslukOrta
            Simge {
                anchors.horizontalCenter: parent.horizontalCenter
                ad: "atac"
                boyut: 40
            }
            Label {
                objectName: "birakmaMetni"
                width: parent.width
                text: alan.metin
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: AsistanTemasi.yaziBuyuk
                color: AsistanTemasi.vurgu
            }
        }
    }
}
