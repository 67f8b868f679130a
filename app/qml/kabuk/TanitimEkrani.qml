import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The four-page guide for a new user. It stores nothing; finishing or skipping runs `bitince`.
Item {
    id: ekran
    property var bitince

    // Enter presses the main button; the arrow keys turn the pages (the first and last stay
    // where they are).
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onReturnPressed: durum.ileri()
    Keys.onEnterPressed: durum.ileri()
    Keys.onRightPressed: durum.gosterilen = Math.min(durum.gosterilen + 1, durum.sayfaSayisi - 1)
    Keys.onLeftPressed: durum.gosterilen = Math.max(durum.gosterilen - 1, 0)

    TanitimEkraniDurumu {
        id: durum
        objectName: "tanitimDurumu"
        onBitsin: if (ekran.bitince) ekran.bitince()
    }

    Rectangle { anchors.fill: parent; color: AsistanTemasi.yuzeyAcik }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Button {
            objectName: "tanitim-atla"
            text: "Atla"
            flat: true
            font.capitalization: Font.MixedCase
            Material.foreground: AsistanTemasi.vurgu
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: AsistanTemasi.boslukKucuk
            Layout.topMargin: AsistanTemasi.boslukMinik
            enabled: !durum.sonSayfada
            opacity: durum.sonSayfada ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 150 } }
            onClicked: durum.atla()
        }

        SwipeView {
            id: sayfaGorunumu
            objectName: "tanitimSayfalari"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: durum.gosterilen
            onCurrentIndexChanged: durum.gosterilen = currentIndex
            Component.onCompleted: contentItem.highlightMoveDuration = 260

            Repeater {
                model: durum.sayfalar
                delegate: SayfaGorunumu {
                    required property var modelData
                    sayfa: modelData
                }
            }
        }

        Row {
            objectName: "tanitimIsaretleri"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: AsistanTemasi.boslukKucuk
            Repeater {
                model: durum.sayfaSayisi
                delegate: Item {
                    id: isaretOgesi
                    required property int index
                    readonly property bool secili: index === durum.gosterilen
                    objectName: "tanitimIsareti" + index
                    width: isaret.width + 8
                    height: 7
                    Accessible.role: Accessible.Button
                    Accessible.name: "Sayfa " + (index + 1)
                    // A mark is small: the click area reaches above and below it.
                    MouseArea {
                        anchors.fill: parent
                        anchors.topMargin: -AsistanTemasi.boslukKucuk
                        anchors.bottomMargin: -AsistanTemasi.boslukKucuk
                        cursorShape: Qt.PointingHandCursor
                        onClicked: durum.gosterilen = isaretOgesi.index
                    }
                    Rectangle {
                        id: isaret
                        x: 4
                        height: 7
                        radius: AsistanTemasi.isaretKoseYaricapi
                        width: parent.secili ? 20 : 7
                        color: parent.secili ? AsistanTemasi.vurgu : AsistanTemasi.pasifIsaret
                        Behavior on width { NumberAnimation { duration: 200 } }
                        Behavior on color { ColorAnimation { duration: 200 } }
                    }
                }
            }
        }

        DoluButon {
            objectName: "tanitim-ileri"
            text: durum.anaDugmeMetni
            Layout.fillWidth: true
            Layout.leftMargin: AsistanTemasi.boslukBolumArasi
            Layout.rightMargin: AsistanTemasi.boslukBolumArasi
            Layout.topMargin: AsistanTemasi.tanitimUstBoslugu
            Layout.bottomMargin: AsistanTemasi.boslukBuyuk
            onClicked: durum.ileri()
        }
    }

    // One page: picture, title and text, left-aligned and vertically centred.
    component SayfaGorunumu: Item {
        id: sayfaOgesi
        property var sayfa

        ColumnLayout {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: AsistanTemasi.boslukGenis
            anchors.rightMargin: AsistanTemasi.boslukGenis
            spacing: 0

            YuvarlakResim {
                objectName: "tanitimLogosu"
                visible: sayfaOgesi.sayfa.ikon === ""
                kaynak: "qrc:/qt/qml/Nirvel/logo.png"
                yaricap: 22
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
            }
            Rectangle {
                visible: sayfaOgesi.sayfa.ikon !== ""
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                radius: AsistanTemasi.tanitimSimgesiYaricapi
                color: AsistanTemasi.simgeZemini
                Simge {
                    anchors.centerIn: parent
                    ad: sayfaOgesi.sayfa.ikon
                    boyut: 34
                    renk: AsistanTemasi.vurgu
                }
            }
            Label {
                textFormat: Text.PlainText
                Layout.topMargin: AsistanTemasi.boslukGenis
                Layout.fillWidth: true
                text: sayfaOgesi.sayfa.baslik
                font.pixelSize: AsistanTemasi.yaziTanitimBasligi
                font.bold: true
                lineHeight: 1.25
                wrapMode: Text.WordWrap
                color: AsistanTemasi.metin
            }
            Label {
                textFormat: Text.PlainText
                Layout.topMargin: AsistanTemasi.boslukOrta
                Layout.fillWidth: true
                text: sayfaOgesi.sayfa.metin
                font.pixelSize: AsistanTemasi.yaziTanitimGovdesi
                lineHeight: 1.5
                wrapMode: Text.WordWrap
                color: AsistanTemasi.aciklamaMetni
            }
        }
    }
}
