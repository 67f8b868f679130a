import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// Find in the conversation (Ctrl+F): the query, "3 / 12" or "Bulunamadı", the previous and
// next match and closing. Enter goes to the next match and Shift+Enter to the previous one.
Rectangle {
    id: cubuk
    objectName: "bulCubugu"
    required property KonusmadaBul bul
    // Width of the reading column the bar is centred in.
    required property real sutunGenisligi
    // Esc or the close button: the typing goes back to the input box.
    signal kapandi()

    // Ctrl+F: the query from before is selected, so typing replaces it.
    function odakla() {
        alan.forceActiveFocus()
        alan.selectAll()
    }
    function kapat() {
        cubuk.bul.kapat()
        cubuk.kapandi()
    }

    implicitHeight: satir.implicitHeight + 2 * AsistanTemasi.boslukMinik + 1
    color: AsistanTemasi.yuzey
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AsistanTemasi.kenar
    }

    RowLayout {
        id: satir
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -0.5
        width: cubuk.sutunGenisligi - 2 * AsistanTemasi.boslukDar
        spacing: AsistanTemasi.boslukMinik

        TextField {
            id: alan
            objectName: "bulAlani"
            Layout.fillWidth: true
            Layout.leftMargin: AsistanTemasi.boslukDar
            Accessible.name: "Konuşmada bul"
            placeholderText: "Konuşmada bul…"
            placeholderTextColor: AsistanTemasi.yerTutucuMetni
            color: AsistanTemasi.metin
            font.pixelSize: AsistanTemasi.yaziGovde
            selectByMouse: true
            leftPadding: AsistanTemasi.boslukOrta
            rightPadding: AsistanTemasi.boslukOrta
            topPadding: AsistanTemasi.boslukKucuk
            bottomPadding: AsistanTemasi.boslukKucuk
            text: cubuk.bul.sorgu
            onTextChanged: cubuk.bul.sorgu = text
            background: Rectangle {
                radius: AsistanTemasi.alanKoseYaricapi
                color: AsistanTemasi.alanDolgusu
                border.width: alan.activeFocus ? AsistanTemasi.alanOdakKenarKalinligi : AsistanTemasi.alanKenarKalinligi
                border.color: alan.activeFocus ? AsistanTemasi.alanOdakKenari : AsistanTemasi.alanKenari
            }
            Keys.onPressed: function(olay) {
                if (olay.key !== Qt.Key_Return && olay.key !== Qt.Key_Enter) return
                olay.accepted = true
                if (olay.modifiers & Qt.ShiftModifier)
                    cubuk.bul.onceki()
                else
                    cubuk.bul.sonraki()
            }
        }
        Label {
            id: sayac
            objectName: "bulSayaci"
            text: cubuk.bul.sayac
            textFormat: Text.PlainText
            visible: text !== ""
            font.pixelSize: AsistanTemasi.yaziOrta
            color: cubuk.bul.sayi === 0 ? AsistanTemasi.hataMetni : AsistanTemasi.ikincilMetin
            Layout.leftMargin: AsistanTemasi.boslukMinik
            Layout.rightMargin: AsistanTemasi.boslukMinik
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SimgeDugmesi {
            objectName: "bulOncekiDugmesi"
            implicitWidth: 36
            implicitHeight: 36
            simge: "yukari"
            ipucu: "Önceki"
            enabled: cubuk.bul.sayi > 0
            renk: enabled ? AsistanTemasi.vurgu : AsistanTemasi.solukMetin
            onClicked: cubuk.bul.onceki()
        }
        SimgeDugmesi {
            objectName: "bulSonrakiDugmesi"
            implicitWidth: 36
            implicitHeight: 36
            simge: "asagi"
            ipucu: "Sonraki"
            enabled: cubuk.bul.sayi > 0
            renk: enabled ? AsistanTemasi.vurgu : AsistanTemasi.solukMetin
            onClicked: cubuk.bul.sonraki()
        }
        SimgeDugmesi {
            objectName: "bulKapatDugmesi"
            implicitWidth: 36
            implicitHeight: 36
            simge: "kapat"
            ipucu: "Kapat"
            onClicked: cubuk.kapat()
        }
    }
}
