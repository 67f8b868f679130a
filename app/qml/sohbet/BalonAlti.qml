import QtQuick
import Nirvel

// The foot of a bubble's last row: the copy button (an answer's, or the user's own request's)
// and "Tekrar gönder" on the left (centred under a notice), the time on the right.
Item {
    id: alt
    property bool kullanici
    property bool sistem
    property bool asistan
    property bool akiyor
    property string saat
    // The request to send again when the message ended without an answer, or empty.
    property string tekrar
    property bool gonderilebilir
    property real olcek: 1
    signal kopyala()
    signal tekrarIstendi(string metin)
    // Something to show: a notice has only the button to send again.
    readonly property bool dolu: !sistem || tekrarVar
    readonly property bool tekrarVar: tekrar !== "" && !akiyor

    implicitWidth: (saatMetni.visible ? saatMetni.implicitWidth : 0)
                   + (dugmeler.implicitWidth > 0 ? dugmeler.implicitWidth + AsistanTemasi.boslukKucuk : 0)
    implicitHeight: Math.max(saatMetni.implicitHeight, dugmeler.implicitHeight)
    Row {
        id: dugmeler
        x: alt.sistem ? (parent.width - width) / 2 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: AsistanTemasi.balonDugmeAraligi
        KopyaDugmesi {
            objectName: "mesajKopyala"
            visible: alt.asistan && !alt.akiyor
            olcek: alt.olcek
            onKopyala: alt.kopyala()
        }
        KopyaDugmesi {
            objectName: "istekKopyala"
            visible: alt.kullanici
            kullanicida: true
            olcek: alt.olcek
            onKopyala: alt.kopyala()
        }
        // The request ended without an answer: the same text goes again.
        KucukDugme {
            id: tekrarDugmesi
            objectName: "tekrarGonder"
            visible: alt.tekrarVar
            enabled: alt.gonderilebilir
            olcek: alt.olcek
            yazi: "Tekrar gönder"
            onClicked: alt.tekrarIstendi(alt.tekrar)
        }
    }
    Text {
        id: saatMetni
        objectName: "balonSaati"
        visible: !alt.sistem
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: alt.saat
        textFormat: Text.PlainText
        font.pixelSize: Math.round(AsistanTemasi.yaziMinik * alt.olcek)
        color: alt.kullanici ? AsistanTemasi.kullaniciSaati : AsistanTemasi.ikincilMetin
    }
}
