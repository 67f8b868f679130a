import QtQuick
import QtQuick.Controls
import Nirvel

// The microphone button at the start of the input row: a navy microphone on pale blue, a white
// stop on red while listening, and a spinner that cannot be pressed while the microphone opens or
// the recording is being transcribed. A mouse press does not take the focus from the input box;
// Tab reaches it, and Enter or Space press it.
AbstractButton {
    id: dugme
    property bool dinliyor
    property bool isleniyor

    implicitWidth: 46
    implicitHeight: 46
    enabled: !isleniyor
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    text: dinliyor ? "Kaydı bitir" : "Konuşarak yaz"
    Accessible.name: text
    ToolTip.text: text + " (Ctrl+M)"
    ToolTip.visible: hovered
    ToolTip.delay: 500

    background: Rectangle {
        objectName: "mikrofonZemini"
        radius: width / 2
        color: dugme.dinliyor ? AsistanTemasi.tehlike : AsistanTemasi.vurguZemini
        opacity: dugme.down ? 0.85 : 1
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    contentItem: Item {
        BusyIndicator {
            anchors.centerIn: parent
            width: 24
            height: 24
            padding: 0
            running: dugme.isleniyor
            visible: running
        }
        Simge {
            anchors.centerIn: parent
            visible: !dugme.isleniyor
            ad: dugme.dinliyor ? "durdur" : "mikrofon"
            renk: dugme.dinliyor ? AsistanTemasi.butonMetni : AsistanTemasi.vurgu
            boyut: 22
        }
    }
    OdakHalkasi { hedef: dugme; anchors.fill: parent; radius: width / 2 }
}
