import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// A read-only fact on a settings card: the label on the left, the value on the right in a
// monospaced font.
KartZemini {
    id: bilgi
    property string etiket
    property string deger
    implicitHeight: satirIcerik.implicitHeight + 2 * AsistanTemasi.boslukOrta
    RowLayout {
        id: satirIcerik
        anchors.fill: parent
        anchors.leftMargin: AsistanTemasi.kartYatayDolgu
        anchors.rightMargin: AsistanTemasi.kartYatayDolgu
        spacing: AsistanTemasi.boslukOrta
        Label {
            text: bilgi.etiket
            textFormat: Text.PlainText
            font.pixelSize: AsistanTemasi.yaziOrta
            color: AsistanTemasi.ikincilMetin
        }
        Label {
            objectName: "ayarlarDegeri"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: bilgi.deger
            textFormat: Text.PlainText
            font.family: "monospace"
            font.pixelSize: AsistanTemasi.yaziOrta
            font.weight: Font.DemiBold
            color: AsistanTemasi.metin
            elide: Text.ElideLeft
        }
    }
}
