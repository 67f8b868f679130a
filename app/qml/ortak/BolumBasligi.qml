import QtQuick
import QtQuick.Controls
import Nirvel

// A section heading: small bold navy capitals, slightly spaced. The caller gives the text
// already in capitals.
Label {
    textFormat: Text.PlainText
    color: AsistanTemasi.vurgu
    font.pixelSize: AsistanTemasi.yaziKucuk
    font.weight: Font.Bold
    font.letterSpacing: 0.6
}
