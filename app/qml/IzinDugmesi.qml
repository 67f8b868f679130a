import QtQuick
import QtQuick.Controls
import Nirvel

// The header's permissions button: an amber warning shield while a required permission is off
// on the computer, a green verified shield otherwise. Its accessible name is its tooltip.
ToolButton {
    id: dugme
    objectName: "izinDugmesi"
    property bool eksik: false
    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.TabFocus  // a mouse press leaves the typing where it was
    ToolTip.text: "İzinler"
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 500
    Accessible.name: "İzinler"
    Accessible.description: eksik ? "Bilgisayarda izin kapalı" : ""
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    contentItem: Item {
        Simge {
            objectName: "izinDugmesiSimgesi"
            anchors.centerIn: parent
            ad: dugme.eksik ? "kalkan-uyari" : "kalkan-onayli"
            renk: dugme.eksik ? "#B26A00" : "#1F8A4C"
            boyut: 22
        }
    }
    OdakHalkasi { hedef: dugme; anchors.fill: parent; anchors.margins: 2; radius: width / 2 }
}
