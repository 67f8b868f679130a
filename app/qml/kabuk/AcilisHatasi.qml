import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nirvel

// Shown when the settings store cannot be opened: start-up cannot go on without it.
Page {
    id: sayfa
    required property string hata
    Accessible.name: "Nirvel Asistan açılamadı"
    Material.theme: AsistanTemasi.koyu ? Material.Dark : Material.Light
    Material.background: AsistanTemasi.arkaPlan
    Material.foreground: AsistanTemasi.metin
    Label {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: parent.width - 48
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        text: sayfa.hata
    }
}
