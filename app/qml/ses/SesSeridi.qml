import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The voice strip above the correction strip: what the recorder is doing, the live level, and
// "Vazgeç" while listening. It takes no space while the recorder is idle.
Rectangle {
    id: serit
    property int asama: SohbetDiktesi.Bos
    property real seviye
    signal vazgec()

    visible: asama !== SohbetDiktesi.Bos
    implicitHeight: visible ? Math.max(satir.implicitHeight, 24) + 12 : 0
    color: AsistanTemasi.vurguZemini

    Rectangle {
        width: parent.width
        height: 1
        color: AsistanTemasi.kenar
    }
    RowLayout {
        id: satir
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: AsistanTemasi.boslukNormal
        anchors.rightMargin: AsistanTemasi.boslukKucuk
        spacing: AsistanTemasi.boslukOgeArasi

        Item {
            implicitWidth: 13
            implicitHeight: 13
            BusyIndicator {
                anchors.fill: parent
                padding: 0
                running: serit.asama === SohbetDiktesi.Cevriliyor
                visible: running
            }
            SesGostergesi {
                anchors.fill: parent
                visible: serit.asama !== SohbetDiktesi.Cevriliyor
                seviye: serit.seviye
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "sesSeridiMetni"
            Layout.fillWidth: true
            color: AsistanTemasi.vurgu
            font.pixelSize: AsistanTemasi.yaziOrta
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            text: serit.asama === SohbetDiktesi.Hazirlaniyor ? "Mikrofon açılıyor…"
                : serit.asama === SohbetDiktesi.Dinliyor ? "Dinliyorum — bitince mikrofona tekrar basın"
                : serit.asama === SohbetDiktesi.Cevriliyor ? "Yazıya çevriliyor…" : ""
        }
        Button {
            objectName: "vazgecDugmesi"
            visible: serit.asama === SohbetDiktesi.Dinliyor
            text: "Vazgeç"
            flat: true
            focusPolicy: Qt.NoFocus
            topInset: 0
            bottomInset: 0
            implicitHeight: 30
            leftPadding: AsistanTemasi.boslukOgeArasi
            rightPadding: AsistanTemasi.boslukOgeArasi
            font.pixelSize: AsistanTemasi.yaziOrta
            font.capitalization: Font.MixedCase
            Material.foreground: AsistanTemasi.aciklamaMetni
            onClicked: serit.vazgec()
        }
    }

    // The level: a red dot 7 px across in silence, 13 px at full level.
    component SesGostergesi: Item {
        property real seviye
        Rectangle {
            objectName: "seviyeNoktasi"
            anchors.centerIn: parent
            width: 7 + 6 * Math.max(0, Math.min(1, parent.seviye))
            height: width
            radius: width / 2
            color: AsistanTemasi.tehlike
            Behavior on width { NumberAnimation { duration: 90 } }
        }
    }
}
