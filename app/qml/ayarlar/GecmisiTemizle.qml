import QtQuick
import QtQuick.Controls
import Nirvel

// Asks before the kept conversations are deleted. The deletion runs in the background; the
// settings row under it tells how it goes and how it ended, so no second dialog waits to be
// closed.
Diyalog {
    id: soru
    objectName: "gecmisiTemizleSorusu"
    required property AyarlarEkraniDurumu durum
    title: "Geçmiş temizlensin mi?"
    width: Math.min(parent ? parent.width - 32 : 400, 400)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    standardButtons: Dialog.Cancel | Dialog.Ok
    Component.onCompleted: open()
    onOpened: {
        standardButton(Dialog.Ok).text = "Temizle"
        standardButton(Dialog.Cancel).text = "Vazgeç"
    }
    onAccepted: durum.gecmisiTemizle()
    onClosed: destroy()
    Label {
        objectName: "gecmisiTemizleMetni"
        width: soru.availableWidth
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: "Saklanan bütün eski konuşmalar bu bilgisayardan silinir. Açık konuşma kalır. Bu geri alınamaz."
        font.pixelSize: AsistanTemasi.yaziNormal
        color: AsistanTemasi.metin
    }
}
