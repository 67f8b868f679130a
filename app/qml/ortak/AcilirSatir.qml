import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// A settings card that opens a screen: title, hint (wrapped on a narrow window, never cut) and a
// chevron; tinted while hovered, focused or pressed.
AbstractButton {
    id: satir
    property string baslik
    property string aciklama
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: baslik
    Accessible.description: aciklama
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    leftPadding: AsistanTemasi.kartYatayDolgu
    rightPadding: AsistanTemasi.kartOkBoslugu
    topPadding: AsistanTemasi.boslukOrta
    bottomPadding: AsistanTemasi.boslukOrta

    background: KartZemini {
        // Material's ripple tint from public types: one layer while hovered or focused,
        // a second one while pressed.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: satir.Material.rippleColor
            visible: satir.down || satir.visualFocus || satir.hovered
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: satir.Material.rippleColor
                opacity: satir.pressed ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: AsistanTemasi.kisaGecisSuresi } }
            }
        }
    }

    contentItem: RowLayout {
        spacing: AsistanTemasi.boslukKucuk
        KartMetinleri {
            Layout.fillWidth: true
            baslik: satir.baslik
            aciklama: satir.aciklama
        }
        Label {
            text: "›"
            textFormat: Text.PlainText
            font.pixelSize: AsistanTemasi.yaziOk
            color: AsistanTemasi.solukMetin
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
