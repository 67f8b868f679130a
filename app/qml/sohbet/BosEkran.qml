import QtQuick
import Nirvel

// The empty conversation: how to start, or how to pair when the server refused this device.
Rectangle {
    id: bos
    property bool kimlikReddedildi
    implicitHeight: bosMetni.implicitHeight + 36
    radius: 14
    color: AsistanTemasi.uyariZemini
    Text {
        id: bosMetni
        objectName: "bosEkranMetni"
        anchors.centerIn: parent
        width: parent.width - 36
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: AsistanTemasi.uyariMetni
        font.pixelSize: AsistanTemasi.yaziGovde
        lineHeight: 1.3
        text: bos.kimlikReddedildi
              ? "Sunucu bu bilgisayarın kimliğini kabul etmedi.\n\nÜstteki “Yeniden eşleştir”e basın: bu bilgisayar, üzerindeki Nirvel Asistan ile yeniden eşleştirilir."
              : "Kutucuğa yazıp Gönder'e basın. Asistan, bilgisayarınızda işi yapar."
    }
}
