import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// One choice out of a few on a settings card: the label and one radio button per choice under
// it. `secili` follows the setting; a press asks for another through `secildi`.
KartZemini {
    id: secenekSatiri
    property string etiket
    property var secenekler: []
    property int secili
    // Each radio button is named this followed by its place.
    property string secenekOneki
    signal secildi(int secilen)
    implicitHeight: secenekIcerik.implicitHeight + 2 * AsistanTemasi.boslukOrta
    Accessible.role: Accessible.Grouping
    Accessible.name: etiket
    ColumnLayout {
        id: secenekIcerik
        anchors.fill: parent
        anchors.leftMargin: AsistanTemasi.kartYatayDolgu
        anchors.rightMargin: AsistanTemasi.kartYatayDolgu
        anchors.topMargin: AsistanTemasi.boslukOrta
        anchors.bottomMargin: AsistanTemasi.boslukOrta
        spacing: 0
        Label {
            text: secenekSatiri.etiket
            textFormat: Text.PlainText
            font.pixelSize: AsistanTemasi.yaziNormal
            font.weight: Font.DemiBold
            color: AsistanTemasi.metin
        }
        RowLayout {
            // The radio buttons' own inset, so that their circles line up with the label.
            Layout.leftMargin: -AsistanTemasi.boslukKucuk
            spacing: 0
            Repeater {
                model: secenekSatiri.secenekler
                RadioButton {
                    required property string modelData
                    required property int index
                    objectName: secenekSatiri.secenekOneki + index
                    text: modelData
                    checked: index === secenekSatiri.secili
                    font.pixelSize: AsistanTemasi.yaziGovde
                    Keys.onReturnPressed: secenekSatiri.secildi(index)
                    Keys.onEnterPressed: secenekSatiri.secildi(index)
                    onToggled: if (checked) secenekSatiri.secildi(index)
                }
            }
        }
    }
}
