import QtQuick
import Nirvel

// "yazıyor…" with three dots that pulse, so that a working answer looks alive.
Item {
    id: gosterge
    property int yaziBoyu: AsistanTemasi.yaziNormal
    readonly property string erisimMetni: yaziyorMetni.text
    implicitHeight: yaziyorMetni.implicitHeight
    Text {
        id: yaziyorMetni
        objectName: "balonMetni"
        readonly property string metin: text
        text: "yazıyor…"
        textFormat: Text.PlainText
        font.pixelSize: gosterge.yaziBoyu
        font.italic: true
        color: AsistanTemasi.ikincilMetin
    }
    Row {
        objectName: "yaziyorGostergesi"
        x: yaziyorMetni.implicitWidth + AsistanTemasi.boslukKucuk
        anchors.verticalCenter: parent.verticalCenter
        spacing: AsistanTemasi.yaziyorNoktaAraligi
        Repeater {
            model: 3
            Rectangle {
                required property int index
                width: AsistanTemasi.yaziyorNoktaCapi
                height: width
                radius: width / 2
                color: AsistanTemasi.ikincilMetin
                SequentialAnimation on opacity {
                    loops: Animation.Infinite
                    PauseAnimation { duration: index * AsistanTemasi.yaziyorAdimSuresi }
                    NumberAnimation { from: 0.25; to: 1; duration: 2 * AsistanTemasi.yaziyorAdimSuresi }
                    NumberAnimation { from: 1; to: 0.25; duration: 2 * AsistanTemasi.yaziyorAdimSuresi }
                    PauseAnimation { duration: (2 - index) * AsistanTemasi.yaziyorAdimSuresi }
                }
            }
        }
    }
}
