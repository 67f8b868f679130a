import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The spelling-correction strip above the input row. First matching row: a request in flight;
// waiting for a connection (warning colours); about to be sent; otherwise the note of a manual
// edit, or nothing at all.
Rectangle {
    id: serit
    property bool bekliyor
    property bool ucusta
    property bool bagli
    property string notMetni

    readonly property string satir: bekliyor ? (ucusta ? "ucusta" : bagli ? "gidecek" : "baglantiYok")
                                             : notMetni !== "" ? "not" : ""
    readonly property bool uyari: satir === "baglantiYok"

    visible: satir !== ""
    implicitHeight: visible ? yazi.implicitHeight + 18 : 0
    color: uyari ? AsistanTemasi.uyariZemini : AsistanTemasi.vurguZemini

    Rectangle {
        width: parent.width
        height: 1
        color: AsistanTemasi.kenar
    }
    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: AsistanTemasi.boslukNormal
        anchors.rightMargin: AsistanTemasi.boslukNormal
        spacing: AsistanTemasi.boslukOgeArasi

        Item {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 16
            implicitHeight: 16
            BusyIndicator {
                anchors.fill: parent
                padding: 0
                running: serit.satir === "ucusta" || serit.satir === "gidecek"
                visible: running
            }
            Simge {
                anchors.centerIn: parent
                visible: serit.uyari || serit.satir === "not"
                ad: serit.uyari ? "bulutYok" : "kalem"
                renk: serit.uyari ? AsistanTemasi.uyariMetni : AsistanTemasi.vurgu
                boyut: 16
            }
        }
        Label {
            textFormat: Text.PlainText
            id: yazi
            objectName: "duzeltmeSeridiMetni"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pixelSize: AsistanTemasi.yaziOrta
            color: serit.uyari ? AsistanTemasi.uyariMetni : AsistanTemasi.vurgu
            text: serit.satir === "ucusta"
                  ? "Yazım düzeltiliyor… Düzeltilmiş metin gelince Gönder açılır."
                  : serit.satir === "baglantiYok"
                  ? "Bağlantı yok. Metin, bağlantı gelince yapay zekâya düzelttirilecek; Gönder o zaman açılır. Bir kelimeyi elle değiştirirseniz düzeltme iptal olur."
                  : serit.satir === "gidecek" ? "Yazım düzeltilecek…"
                  : serit.notMetni
        }
    }
}
