import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The agent's setup wizard: a top bar and the agent's own page in an embedded web view.
Page {
    id: ekran
    property string baslik
    property bool kapatilabilir: false
    property var bitince
    Accessible.name: baslik

    SihirbazEkraniDurumu {
        id: durum
        onBitti: if (ekran.bitince) ekran.bitince()
    }
    Component.onCompleted: durum.baslat()

    background: Rectangle { color: AsistanTemasi.arkaPlan }

    header: Rectangle {
        implicitHeight: 56
        color: AsistanTemasi.arkaPlan
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AsistanTemasi.alanKenari }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AsistanTemasi.boslukBuyuk
            anchors.rightMargin: AsistanTemasi.boslukKucuk
            Label {
                textFormat: Text.PlainText
                objectName: "sihirbazBasligi"
                text: ekran.baslik
                font.pixelSize: AsistanTemasi.yaziBuyuk
                font.weight: Font.DemiBold
                color: AsistanTemasi.metin
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "sihirbazKapat"
                visible: ekran.kapatilabilir
                text: "✕"
                Accessible.name: "Kapat"
                font.pixelSize: AsistanTemasi.yaziSihirbazBasligi
                ToolTip.visible: hovered
                ToolTip.text: "Kapat"
                onClicked: durum.bitir()
            }
        }
    }

    ColumnLayout {
        objectName: "sihirbazHatasi"
        visible: durum.hata !== ""
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: AsistanTemasi.kartYatayDolgu
        Label {
            textFormat: Text.PlainText
            text: durum.hata
            font.pixelSize: AsistanTemasi.yaziGovde
            lineHeight: 1.4
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        DoluButon {
            objectName: "sihirbazTekrar"
            text: "Tekrar dene"
            Layout.alignment: Qt.AlignHCenter
            onClicked: durum.baslat()
        }
    }

    BusyIndicator {
        objectName: "sihirbazBekliyor"
        anchors.centerIn: parent
        visible: durum.hata === "" && !sayfa.active
        running: visible
    }

    // The web view exists only while the agent's page is shown. It comes from a library of its
    // own, loaded with the web engine when a wizard first opens.
    Loader {
        id: sayfa
        objectName: "sihirbazSayfasi"
        anchors.fill: parent
        active: durum.hata === "" && durum.adres.toString() !== ""
                && durum.gorunum.toString() !== ""
        source: durum.gorunum
        onLoaded: item.url = durum.adres
    }
}
