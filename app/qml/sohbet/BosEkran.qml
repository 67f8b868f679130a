import QtQuick
import Nirvel

// The empty conversation: how to start, or how to pair when the server refused this device.
Rectangle {
    id: bos
    property bool kimlikReddedildi
    // The key that sends ("Enter" or "Ctrl+Enter"), named under the typing hint.
    property string gonderTusu: "Ctrl+Enter"
    property bool enterIleGonder
    implicitHeight: bosMetni.implicitHeight + (tusMetni.visible ? tusMetni.implicitHeight + 8 : 0) + 36
    radius: AsistanTemasi.balonKoseYaricapi
    color: AsistanTemasi.uyariZemini
    Text {
        textFormat: Text.PlainText
        id: bosMetni
        objectName: "bosEkranMetni"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 18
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
    Text {
        textFormat: Text.PlainText
        id: tusMetni
        objectName: "bosEkranKisayolu"
        visible: !bos.kimlikReddedildi
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bosMetni.bottom
        anchors.topMargin: AsistanTemasi.boslukKucuk
        width: parent.width - 36
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: AsistanTemasi.uyariMetni
        font.pixelSize: AsistanTemasi.yaziKucuk
        text: "Göndermek için " + bos.gonderTusu + ", yeni satır için "
              + (bos.enterIleGonder ? "Shift+Enter" : "Enter") + "."
    }
}
