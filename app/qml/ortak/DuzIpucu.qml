import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A tooltip for text that came from outside (a link, the server's status): the style's own
// tooltip guesses rich text, and would load an image the text names.
ToolTip {
    id: ipucu
    contentItem: Text {
        text: ipucu.text
        textFormat: Text.PlainText
        font: ipucu.font
        wrapMode: Text.Wrap
        color: ipucu.Material.foreground
    }
}
