import QtQuick
import QtQuick.Controls
import Nirvel

// Asks before the kept conversations are deleted, then says what happened.
Diyalog {
    id: soru
    objectName: "gecmisiTemizleSorusu"
    required property AyarlarEkraniDurumu durum
    property string sonuc: ""
    title: sonuc === "" ? "Geçmiş temizlensin mi?" : "Geçmiş"
    width: Math.min(parent ? parent.width - 32 : 400, 400)
    standardButtons: sonuc === "" ? Dialog.Cancel | Dialog.Ok : Dialog.Close
    // The answer shows in the same dialog once the question has closed.
    property bool sonucGosterildi: false
    Component.onCompleted: open()
    onOpened: {
        const tamam = standardButton(Dialog.Ok)
        if (tamam) tamam.text = "Temizle"
        const vazgec = standardButton(Dialog.Cancel)
        if (vazgec) vazgec.text = "Vazgeç"
        const kapat = standardButton(Dialog.Close)
        if (kapat) kapat.text = "Kapat"
    }
    onAccepted: if (sonuc === "") sonuc = durum.gecmisiTemizle()
    onClosed: {
        if (sonuc !== "" && !sonucGosterildi) {
            sonucGosterildi = true
            open()
        } else {
            destroy()
        }
    }
    Label {
        textFormat: Text.PlainText
        objectName: "gecmisiTemizleMetni"
        width: soru.availableWidth
        wrapMode: Text.Wrap
        text: soru.sonuc !== "" ? soru.sonuc
              : "Saklanan bütün eski konuşmalar bu bilgisayardan silinir. Açık konuşma kalır. Bu geri alınamaz."
        font.pixelSize: AsistanTemasi.yaziNormal
        color: AsistanTemasi.metin
    }
}
