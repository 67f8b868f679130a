import QtQuick
import QtQuick.Controls
import Nirvel

// A small text button under a bubble.
AbstractButton {
    id: kucuk
    property string yazi
    property color renk: enabled ? AsistanTemasi.vurgu : AsistanTemasi.ikincilMetin
    // Its ground under the pointer and its focus ring, for the ground it sits on.
    property color uzerindeRenk: AsistanTemasi.uzerindeZemin
    property color odakRengi: AsistanTemasi.tohum
    // The conversation's text size as a factor of the theme's.
    property real olcek: 1
    implicitWidth: kucukYazi.implicitWidth + 2 * AsistanTemasi.balonDugmeYatayDolgu
    implicitHeight: kucukYazi.implicitHeight + 2 * AsistanTemasi.balonDugmeDikeyDolgu
    // Reached with Tab; a click leaves the typing in the input box.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: kucukYazi.text
    contentItem: Text {
        id: kucukYazi
        text: kucuk.yazi
        textFormat: Text.PlainText
        font.pixelSize: Math.round(AsistanTemasi.yaziMinik * kucuk.olcek)
        color: kucuk.renk
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: AsistanTemasi.kucukKoseYaricapi
        color: kucuk.hovered && kucuk.enabled ? kucuk.uzerindeRenk : AsistanTemasi.saydam
        border.width: kucuk.visualFocus ? AsistanTemasi.odakKenarKalinligi : 0
        border.color: kucuk.odakRengi
    }
}
