import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The update strip: the manager's state in one row (icon, text, button) with a progress bar
// below while downloading. Takes no room while there is no update.
Item {
    id: serit
    objectName: "guncelleme-seridi"
    required property Guncelleyici guncelleyici
    readonly property bool dolu: guncelleyici !== null && guncelleyici.tur !== Guncelleyici.Yok

    visible: dolu
    implicitHeight: dolu ? icerik.implicitHeight : 0

    Rectangle {
        anchors.fill: parent
        color: AsistanTemasi.yuzey
    }
    Rectangle {
        width: parent.width
        height: 1
        color: AsistanTemasi.kenar
    }

    ColumnLayout {
        id: icerik
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: AsistanTemasi.seritYatayDolgu
            Layout.rightMargin: AsistanTemasi.boslukDar
            Layout.topMargin: AsistanTemasi.boslukMinik
            Layout.bottomMargin: AsistanTemasi.boslukMinik
            Layout.minimumHeight: 44
            spacing: AsistanTemasi.seritIcAraligi

            Simge {
                ad: "guncelleme"
                boyut: 20
                renk: AsistanTemasi.vurgu
            }
            Label {
                textFormat: Text.PlainText
                objectName: "guncellemeMetni"
                Layout.fillWidth: true
                text: serit.dolu ? serit.guncelleyici.metin : ""
                font.pixelSize: AsistanTemasi.yaziOrta  // 12.5, rounded to a whole pixel
                lineHeight: 1.35
                wrapMode: Text.WordWrap
                color: AsistanTemasi.metin
            }
            Button {
                objectName: "guncellemeDugmesi"
                visible: serit.dolu && serit.guncelleyici.dugme !== ""
                text: serit.dolu ? serit.guncelleyici.dugme : ""
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: serit.guncelleyici.guncelle()
            }
        }
        ProgressBar {
            objectName: "guncellemeIlerlemesi"
            visible: serit.dolu && serit.guncelleyici.ilerleme >= 0
            Layout.fillWidth: true
            Layout.preferredHeight: 3
            implicitHeight: 3
            from: 0
            to: 1
            value: Math.max(0, serit.dolu ? serit.guncelleyici.ilerleme : 0)
        }
    }
}
