import QtQuick
import QtQuick.Controls
import Nirvel

// The header's permissions button: an amber warning shield while a required permission is off
// on the computer, a green verified shield otherwise. Its accessible name is its tooltip.
SimgeDugmesi {
    id: dugme
    objectName: "izinDugmesi"
    property bool eksik: false
    simge: eksik ? "kalkan-uyari" : "kalkan-onayli"
    renk: eksik ? AsistanTemasi.uyari : AsistanTemasi.basari
    ipucu: "İzinler"
    ToolTip.visible: hovered || visualFocus
    Accessible.description: eksik ? "Bilgisayarda izin kapalı" : ""
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
