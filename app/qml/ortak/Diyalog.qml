import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nirvel

// The app's modal dialog, centred over the window. The overlay sits outside the root page, so
// the theme's Material settings are set here again, once for every dialog.
Dialog {
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    Material.theme: AsistanTemasi.koyu ? Material.Dark : Material.Light
    Material.background: AsistanTemasi.yuzey
    Material.primary: AsistanTemasi.tohum
    Material.accent: AsistanTemasi.vurgu
    Material.foreground: AsistanTemasi.metin
    // Material upper-cases button labels without regard to Turkish.
    font.capitalization: Font.MixedCase
    Overlay.modal: Rectangle {
        color: AsistanTemasi.perde
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
