import QtQuick
import QtQuick.Controls
import Nirvel

// The theme's filled button: navy, white 15-point semibold label, padding 20 × 14, radius 11.
Button {
    id: dugme
    leftPadding: AsistanTemasi.butonYatayBosluk
    rightPadding: AsistanTemasi.butonYatayBosluk
    topPadding: AsistanTemasi.butonDikeyBosluk
    bottomPadding: AsistanTemasi.butonDikeyBosluk
    font.pointSize: AsistanTemasi.butonYaziBoyu
    font.weight: AsistanTemasi.butonYaziKalinligi
    font.capitalization: Font.MixedCase

    contentItem: Text {
        text: dugme.text
        font: dugme.font
        color: AsistanTemasi.butonMetni
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 44
        radius: AsistanTemasi.butonKoseYaricapi
        color: AsistanTemasi.tohum
        opacity: dugme.enabled ? (dugme.down ? 0.85 : 1.0) : 0.38
    }
}
