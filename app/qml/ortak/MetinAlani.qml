import QtQuick
import QtQuick.Controls
import Nirvel

// The theme's text field look: filled, 1-point light border, 1.5-point navy border when focused.
TextArea {
    textFormat: TextEdit.PlainText
    id: alan
    color: AsistanTemasi.metin
    background: Rectangle {
        radius: AsistanTemasi.alanKoseYaricapi
        color: AsistanTemasi.alanDolgusu
        border.width: alan.activeFocus ? AsistanTemasi.alanOdakKenarKalinligi : AsistanTemasi.alanKenarKalinligi
        border.color: alan.activeFocus ? AsistanTemasi.alanOdakKenari : AsistanTemasi.alanKenari
    }
}
