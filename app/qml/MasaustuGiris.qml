import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The window's first screen: checks the local agent, runs its setup, pairs the window once and
// then shows the main screen for good.
Item {
    id: giris
    required property Ayarlar ayarlar
    property string indirmeSayfasi
    // Builds the main screen (intro or chat) once the gate is ready.
    required property Component anaEkran

    MasaustuGirisDurumu {
        id: durum
        objectName: "masaustuGirisDurumu"
        ayarlar: giris.ayarlar
        indirmeSayfasi: giris.indirmeSayfasi
    }
    Component.onCompleted: durum.denetle()

    Loader {
        anchors.fill: parent
        sourceComponent: durum.asama === MasaustuGirisDurumu.Hazir ? giris.anaEkran
                       : durum.asama === MasaustuGirisDurumu.Kurulum ? kurulum : ileti
    }

    Component {
        id: kurulum
        SihirbazEkrani {
            baslik: "Kurulum"
            kapatilabilir: false
            bitince: function() { durum.denetle() }
        }
    }

    Component {
        id: ileti
        Ileti {
            metin: durum.asama === MasaustuGirisDurumu.Hata ? durum.hata : "Bağlanıyor…"
            bekliyor: durum.asama !== MasaustuGirisDurumu.Hata
            dugme: durum.asama === MasaustuGirisDurumu.Hata ? "Tekrar dene" : ""
            onBasildi: durum.denetle()
        }
    }

    // Logo, an optional progress indicator, the text and an optional button, centred.
    component Ileti: Item {
        id: ileti
        property string metin
        property bool bekliyor
        property string dugme
        signal basildi()

        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(ileti.width - 56, 420)
            spacing: 0

            Image {
                source: "qrc:/qt/qml/Nirvel/logo.png"
                sourceSize: Qt.size(144, 144)
                fillMode: Image.PreserveAspectFit
                smooth: true
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 18
            }
            BusyIndicator {
                visible: ileti.bekliyor
                running: visible
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 14
            }
            Label {
                objectName: "girisMetni"
                text: ileti.metin
                font.pixelSize: AsistanTemasi.yaziGovde
                lineHeight: 1.45
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            DoluButon {
                objectName: "girisTekrar"
                visible: ileti.dugme !== ""
                text: ileti.dugme
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                onClicked: ileti.basildi()
            }
        }
    }
}
