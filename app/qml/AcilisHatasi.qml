import QtQuick
import QtQuick.Controls

// Shown when the settings store cannot be opened: start-up cannot go on without it.
Page {
    id: sayfa
    required property string hata
    Label {
        anchors.centerIn: parent
        width: parent.width - 48
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        text: sayfa.hata
    }
}
