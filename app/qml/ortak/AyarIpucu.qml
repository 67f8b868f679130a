import QtQuick
import QtQuick.Controls
import Nirvel

// A hint under a settings card, in a grey that keeps 4.5:1 on the window's ground.
Label {
    topPadding: AsistanTemasi.ipucuUstBoslugu
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    font.pixelSize: AsistanTemasi.yaziKucuk
    lineHeight: AsistanTemasi.aciklamaSatirYuksekligi
    color: AsistanTemasi.aciklamaMetni
}
