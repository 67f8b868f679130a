import QtQuick
import QtQuick.Controls
import Nirvel

// A round 40 × 40 button with one icon; its tooltip is also its accessible name. Only Tab gives
// it the focus, so a mouse press leaves the typing where it was.
ToolButton {
    id: dugme
    property string simge
    property string ipucu
    property color renk: AsistanTemasi.vurgu
    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    ToolTip.text: ipucu
    ToolTip.visible: hovered
    ToolTip.delay: 500
    Accessible.name: ipucu
    contentItem: Item {
        Simge {
            objectName: dugme.objectName + "Simgesi"
            anchors.centerIn: parent
            ad: dugme.simge
            boyut: 22
            renk: dugme.renk
        }
    }
    OdakHalkasi { hedef: dugme; anchors.fill: parent; anchors.margins: AsistanTemasi.boslukInce; radius: width / 2 }
}
