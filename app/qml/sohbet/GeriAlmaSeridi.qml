import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// A strip at the bottom while a deleted conversation can still be brought back, and for the
// page's short notes (copied, exported, a failure).
Rectangle {
    id: serit
    required property KonusmalarEkraniDurumu durum
    // The open conversation's page, whose notes (copied, exported) show here too.
    property KonusmaKaydiDurumu kayit: null
    readonly property bool silindi: durum.silinen !== ""
    visible: silindi || notMetni.text !== ""
    implicitHeight: visible ? satir.implicitHeight + 2 * AsistanTemasi.boslukKucuk : 0
    color: AsistanTemasi.yuzey
    Rectangle {
        width: parent.width
        height: 1
        color: AsistanTemasi.kenar
    }
    // A note stays a few seconds.
    Timer {
        id: notZamani
        interval: 4000
        onTriggered: notMetni.text = ""
    }
    Connections {
        target: serit.durum
        function onNotDegisti() { notMetni.text = serit.durum.notMetni; notZamani.restart() }
    }
    Connections {
        target: serit.kayit
        function onNotDegisti() { notMetni.text = serit.kayit.notMetni; notZamani.restart() }
    }
    RowLayout {
        id: satir
        anchors.fill: parent
        anchors.leftMargin: AsistanTemasi.boslukNormal
        anchors.rightMargin: AsistanTemasi.boslukKucuk
        Label {
            id: notMetni
            objectName: "geriAlmaMetni"
            Layout.fillWidth: true
            text: ""
            visible: !serit.silindi
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: AsistanTemasi.yaziOrta
            color: AsistanTemasi.metin
        }
        Label {
            objectName: "silinenMetni"
            Layout.fillWidth: true
            visible: serit.silindi
            text: "“" + serit.durum.silinen + "” silindi."
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: AsistanTemasi.yaziOrta
            color: AsistanTemasi.metin
        }
        Button {
            objectName: "geriAlDugmesi"
            visible: serit.silindi
            text: "Geri al"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: serit.durum.geriAl()
        }
    }
}
