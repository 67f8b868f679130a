import QtQuick
import QtQuick.Controls
import Nirvel

// Asks before the kept conversations are deleted, then says what happened.
Diyalog {
    id: soru
    objectName: "gecmisiTemizleSorusu"
    required property AyarlarEkraniDurumu durum
    // The deletion runs in the background; the window keeps working meanwhile.
    readonly property GecmisTemizligi temizlik: durum.temizlik
    property bool basladi: false
    readonly property string sonuc: basladi ? temizlik.sonuc : ""
    title: !basladi ? "Geçmiş temizlensin mi?" : "Geçmiş"
    width: Math.min(parent ? parent.width - 32 : 400, 400)
    closePolicy: temizlik.calisiyor ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    standardButtons: !basladi ? Dialog.Cancel | Dialog.Ok
                     : temizlik.calisiyor ? Dialog.NoButton : Dialog.Close
    // The answer shows in the same dialog once the question has closed.
    property bool sonucGosterildi: false
    Component.onCompleted: open()
    onOpened: dugmeleriAdlandir()
    onStandardButtonsChanged: Qt.callLater(dugmeleriAdlandir)
    function dugmeleriAdlandir() {
        const tamam = standardButton(Dialog.Ok)
        if (tamam) tamam.text = "Temizle"
        const vazgec = standardButton(Dialog.Cancel)
        if (vazgec) vazgec.text = "Vazgeç"
        const kapat = standardButton(Dialog.Close)
        if (kapat) kapat.text = "Kapat"
    }
    onAccepted: if (!basladi) { basladi = true; durum.gecmisiTemizle() }
    onClosed: {
        if (basladi && !sonucGosterildi) {
            sonucGosterildi = true
            open()
        } else {
            destroy()
        }
    }
    Column {
        width: soru.availableWidth
        spacing: AsistanTemasi.boslukKucuk
        Label {
            objectName: "gecmisiTemizleMetni"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: soru.sonuc !== "" ? soru.sonuc
                  : soru.basladi ? "Eski konuşmalar siliniyor…"
                  : "Saklanan bütün eski konuşmalar bu bilgisayardan silinir. Açık konuşma kalır. Bu geri alınamaz."
            font.pixelSize: AsistanTemasi.yaziNormal
            color: AsistanTemasi.metin
        }
        ProgressBar {
            objectName: "gecmisiTemizleIlerleme"
            width: parent.width
            visible: soru.temizlik.calisiyor
            value: soru.temizlik.ilerleme
        }
    }
}
