import QtQuick
import QtQuick.Controls
import Nirvel

// The theme's filled button: navy, white 15-pixel semibold label, padding 20 × 14, radius 11,
// and a ring around it while it has keyboard focus.
Button {
    id: dugme
    leftPadding: AsistanTemasi.butonYatayBosluk
    rightPadding: AsistanTemasi.butonYatayBosluk
    topPadding: AsistanTemasi.butonDikeyBosluk
    bottomPadding: AsistanTemasi.butonDikeyBosluk
    font.pixelSize: AsistanTemasi.butonYaziBoyu
    font.weight: AsistanTemasi.butonYaziKalinligi
    font.capitalization: Font.MixedCase
    // Enter presses it too, not only Space.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        textFormat: Text.PlainText
        text: dugme.text
        font: dugme.font
        color: dugme.enabled ? AsistanTemasi.butonMetni : AsistanTemasi.pasifButonMetni
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 44
        radius: AsistanTemasi.butonKoseYaricapi
        color: AsistanTemasi.tohum
        opacity: dugme.enabled ? (dugme.down ? 0.85 : 1.0) : 0.38
        Rectangle {
            objectName: "odakHalkasi"
            anchors.fill: parent
            anchors.margins: -AsistanTemasi.odakKenarPayi
            visible: dugme.visualFocus
            color: AsistanTemasi.saydam
            radius: parent.radius + AsistanTemasi.odakKenarPayi
            border.width: AsistanTemasi.odakKenarKalinligi
            border.color: AsistanTemasi.tohum
        }
    }
}
