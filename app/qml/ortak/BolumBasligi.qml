import QtQuick
import QtQuick.Controls
import Nirvel

// A section heading: small bold navy capitals, slightly spaced. The caller gives the words as
// written; they are shown (and read by screen readers) in Turkish capitals.
Label {
    property string metin
    text: TurkceHarf.buyuk(metin)
    textFormat: Text.PlainText
    color: AsistanTemasi.vurgu
    font.pixelSize: AsistanTemasi.yaziKucuk
    font.weight: Font.Bold
    font.letterSpacing: 0.6
}
