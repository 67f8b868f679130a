import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The four-page guide for a new user. It stores nothing; finishing or skipping runs `bitince`.
Item {
    id: ekran
    property var bitince

    // Enter presses the main button.
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onReturnPressed: durum.ileri()
    Keys.onEnterPressed: durum.ileri()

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
            Layout.rightMargin: 8
            Layout.topMargin: 4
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
            Layout.topMargin: 8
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
                        anchors.topMargin: -8
                        anchors.bottomMargin: -8
                        cursorShape: Qt.PointingHandCursor
                        onClicked: durum.gosterilen = isaretOgesi.index
                    }
                    Rectangle {
                        id: isaret
                        x: 4
                        height: 7
                        radius: 4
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
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 22
            Layout.bottomMargin: 20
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
            anchors.leftMargin: 28
            anchors.rightMargin: 28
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
                radius: 36
                color: AsistanTemasi.simgeZemini
                Simge {
                    anchors.centerIn: parent
                    ad: sayfaOgesi.sayfa.ikon
                    boyut: 34
                    renk: AsistanTemasi.vurgu
                }
            }
            Label {
                Layout.topMargin: 28
                Layout.fillWidth: true
                text: sayfaOgesi.sayfa.baslik
                font.pixelSize: 24
                font.bold: true
                lineHeight: 1.25
                wrapMode: Text.WordWrap
                color: AsistanTemasi.metin
            }
            Label {
                Layout.topMargin: 12
                Layout.fillWidth: true
                text: sayfaOgesi.sayfa.metin
                font.pixelSize: 16
                lineHeight: 1.5
                wrapMode: Text.WordWrap
                color: AsistanTemasi.tanitimMetni
            }
        }
    }
}
