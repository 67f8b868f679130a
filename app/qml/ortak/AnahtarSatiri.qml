import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// A setting that is on or off: title and hint beside a switch; the whole card toggles it. The
// card is what a screen reader meets: a check box with its state. `acik` follows the setting;
// a press asks for the other value through `degisti`.
AbstractButton {
    id: anahtarSatiri
    property string baslik
    property string aciklama
    property bool acik
    signal degisti(bool acik)
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    // Checkable, so that readers meet a check box with its state; the card decides, and its
    // state follows the setting again after every press.
    checkable: true
    checked: acik
    function cevir() { degisti(!acik) }
    Keys.onReturnPressed: cevir()
    Keys.onEnterPressed: cevir()
    onToggled: {
        anahtarSatiri.degisti(checked)
        checked = Qt.binding(() => anahtarSatiri.acik)
    }
    leftPadding: AsistanTemasi.kartYatayDolgu
    rightPadding: AsistanTemasi.boslukKucuk
    topPadding: AsistanTemasi.boslukOrta
    bottomPadding: AsistanTemasi.boslukOrta
    Accessible.role: Accessible.CheckBox
    Accessible.name: baslik
    Accessible.description: aciklama

    background: KartZemini {
        color: anahtarSatiri.visualFocus || anahtarSatiri.hovered
               ? AsistanTemasi.uzerindeZemin : AsistanTemasi.kartZemini
    }

    contentItem: RowLayout {
        spacing: AsistanTemasi.boslukKucuk
        KartMetinleri {
            Layout.fillWidth: true
            baslik: anahtarSatiri.baslik
            aciklama: anahtarSatiri.aciklama
        }
        Switch {
            objectName: "anahtar"
            checked: anahtarSatiri.acik
            focusPolicy: Qt.NoFocus
            Layout.alignment: Qt.AlignVCenter
            // The card is the checkable control a reader announces; the switch only shows it.
            Accessible.ignored: true
            // The card decides: the switch follows the stored value.
            onToggled: {
                anahtarSatiri.degisti(checked)
                checked = Qt.binding(() => anahtarSatiri.acik)
            }
        }
    }
}
