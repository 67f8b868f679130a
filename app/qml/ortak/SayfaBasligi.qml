import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The top bar of a page on the window's page stack: a back control and the title.
Rectangle {
    id: baslik
    property string metin

    implicitHeight: 56
    color: AsistanTemasi.yuzeyAcik

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AsistanTemasi.kenar
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: AsistanTemasi.boslukDar
        anchors.rightMargin: AsistanTemasi.boslukNormal
        spacing: AsistanTemasi.boslukMinik

        ToolButton {
            objectName: "geriDugmesi"
            focusPolicy: Qt.NoFocus
            icon.source: "data:image/svg+xml;utf8," + encodeURIComponent(
                '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="' + AsistanTemasi.vurgu + '" '
                + 'd="M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20v-2z"/></svg>')
            icon.color: AsistanTemasi.vurgu
            Accessible.name: "Geri"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Geri (Esc)"
            onClicked: Sayfalar.geri()
        }
        Label {
            textFormat: Text.PlainText
            objectName: "sayfaBasligi"
            Layout.fillWidth: true
            text: baslik.metin
            font.pixelSize: AsistanTemasi.yaziBuyuk
            font.weight: Font.DemiBold
            color: AsistanTemasi.metin
            elide: Text.ElideRight
        }
    }
}
