import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The chat screen: header, conversation, the strips of the voice, update and correction
// features, and the input row. Everything it shows comes from its controller.
Item {
    id: ekran
    objectName: "sohbetEkrani"
    property Ayarlar ayarlar
    readonly property SohbetEkraniDurumu durum: durumNesnesi

    // Opens the phone pairing window.
    function telefonBaglaGoster() {
        Qt.createComponent("TelefonQr.qml").createObject(ekran)
    }

    // Opens the settings screen; when it closes, the link restarts with the settings as they are.
    function ayarlarGoster() {
    }

    SohbetEkraniDurumu {
        id: durumNesnesi
        objectName: "sohbetDurumu"
        ayarlar: ekran.ayarlar
        onAsagiKaydir: if (!kaydirmaZamani.running) kaydirmaZamani.start()
    }

    // Scrolls once the frame that shows the latest change has been laid out.
    Timer {
        id: kaydirmaZamani
        interval: 20
        onTriggered: {
            if (!liste.visible) return
            liste.forceLayout()
            const son = Math.max(liste.originY - liste.topMargin,
                                 liste.originY + liste.contentHeight + liste.bottomMargin - liste.height)
            kaydirma.stop()
            kaydirma.from = liste.contentY
            kaydirma.to = son
            kaydirma.start()
        }
    }
    NumberAnimation {
        id: kaydirma
        target: liste
        property: "contentY"
        duration: 220
        easing.type: Easing.OutCubic
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "baslikCubugu"
            Layout.fillWidth: true
            implicitHeight: 62
            color: "white"
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#DFE4EE"
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 6
                spacing: 2

                Rectangle {
                    objectName: "durumNoktasi"
                    implicitWidth: 10
                    implicitHeight: 10
                    radius: 5
                    color: ekran.durum.karsilandi ? "#1F8A4C" : "#6B7280"
                    Layout.rightMargin: 8
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    Label {
                        objectName: "baslikSatiri"
                        text: ekran.durum.baslikSatiri
                        font.pixelSize: 15
                        font.bold: true
                        color: "#1E2430"
                    }
                    Label {
                        objectName: "altSatir"
                        Layout.fillWidth: true
                        text: ekran.durum.altSatir
                        font.pixelSize: 12
                        color: "#6B7280"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                SimgeDugmesi {
                    objectName: "telefonDugmesi"
                    simge: "telefon"
                    ipucu: "Telefonu bağla"
                    onClicked: ekran.telefonBaglaGoster()
                }
                Button {
                    objectName: "yeniKonusmaDugmesi"
                    text: "Yeni konuşma"
                    flat: true
                    font.capitalization: Font.MixedCase
                    enabled: !ekran.durum.calisiyor
                    onClicked: ekran.durum._yeniKonusma()
                }
                SimgeDugmesi {
                    objectName: "ayarlarDugmesi"
                    simge: "ayarlar"
                    ipucu: "Ayarlar"
                    onClicked: ekran.ayarlarGoster()
                }
                // The permissions button stands here while the computer reports permissions.
                Item {
                    id: izinDugmesiYeri
                    objectName: "izinDugmesiYeri"
                    visible: ekran.durum.izinlerVar
                    implicitWidth: childrenRect.width
                    implicitHeight: childrenRect.height
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: liste
                objectName: "mesajListesi"
                anchors.fill: parent
                visible: ekran.durum.mesajlar.sayi > 0
                clip: true
                model: ekran.durum.mesajlar
                topMargin: 14
                bottomMargin: 2
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: Balon {
                    width: ListView.view.width
                }
            }

            BosEkran {
                objectName: "bosEkran"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 380)
                visible: ekran.durum.mesajlar.sayi === 0
                kimlikReddedildi: ekran.durum.kimlikReddedildi
            }
        }

        // Places of the voice strip, the update strip and the correction strip.
        Item {
            objectName: "sesSeridiYeri"
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
        }
        // The update strip: empty and without height while there is no update.
        GuncellemeSeridi {
            Layout.fillWidth: true
            guncelleyici: ekran.durum.guncelleyici
        }
        Item {
            objectName: "duzeltmeSeridiYeri"
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
        }

        GirisSatiri {
            Layout.fillWidth: true
        }
    }

    component SimgeDugmesi: ToolButton {
        id: dugme
        property string simge
        property string ipucu
        implicitWidth: 40
        implicitHeight: 40
        ToolTip.text: ipucu
        ToolTip.visible: hovered
        ToolTip.delay: 500
        contentItem: Item {
            Simge {
                anchors.centerIn: parent
                ad: dugme.simge
                boyut: 22
                renk: "#1F3864"
            }
        }
    }

    // The empty conversation: how to start, or how to pair when the server refused this device.
    component BosEkran: Rectangle {
        id: bos
        property bool kimlikReddedildi
        implicitHeight: bosMetni.implicitHeight + 36
        radius: 14
        color: "#FFF4E5"
        Text {
            id: bosMetni
            objectName: "bosEkranMetni"
            anchors.centerIn: parent
            width: parent.width - 36
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: "#7A4B00"
            font.pixelSize: 14
            lineHeight: 1.3
            text: bos.kimlikReddedildi
                  ? "Bu telefon henüz bilgisayarınıza bağlanmadı.\n\nBilgisayardaki Nirvel Sesli Asistan uygulamasında telefon düğmesine basın, sonra burada Ayarlar → Bilgisayara bağlan → QR kodu okut."
                  : "Kutucuğa yazıp Gönder'e basın. Asistan, bilgisayarınızda işi yapar."
        }
    }

    // One message. The user's on the right in navy, notices centred in amber, answers on the left.
    component Balon: Item {
        id: balon
        required property string rol
        required property string metin
        required property bool akiyor
        required property string saat
        required property string yerlesik
        required property string kuyruk
        readonly property bool kullanici: rol === "kullanici"
        readonly property bool sistem: rol === "sistem"
        readonly property bool yaziyor: metin === "" && akiyor
        readonly property int enGenis: Math.min(460, width - 28)
        readonly property int dolgu: sistem ? 12 : 14

        implicitHeight: kutu.height + 12

        // Measures short texts only: a long answer simply takes the full width, so that its
        // growth never costs a second, unwrapped layout.
        Text {
            id: olcu
            visible: false
            text: balon.yaziyor ? "yazıyor…" : (balon.metin.length <= 160 ? balon.metin : "")
            font.pointSize: (balon.sistem ? 12.5 : 15) * 0.75
        }

        Rectangle {
            id: kutu
            objectName: "balon"
            width: balon.metin.length > 160
                   ? balon.enGenis
                   : Math.min(balon.enGenis, Math.max(olcu.implicitWidth, saatMetni.implicitWidth) + 2 * balon.dolgu + 1)
            height: icerik.implicitHeight + 2 * balon.dolgu - (balon.sistem ? 0 : 4)
            radius: 14
            x: balon.kullanici ? balon.width - width - 14
                               : balon.sistem ? (balon.width - width) / 2 : 14
            color: balon.kullanici ? "#1F3864" : balon.sistem ? "#FFF4E5" : "white"
            border.width: balon.kullanici || balon.sistem ? 0 : 1
            border.color: "#DFE4EE"

            Column {
                id: icerik
                x: balon.dolgu
                y: balon.dolgu - (balon.sistem ? 0 : 2)
                width: kutu.width - 2 * balon.dolgu
                spacing: 2
                // The settled part and the growing tail of the text, in two layouts.
                Column {
                    id: balonMetni
                    objectName: "balonMetni"
                    readonly property string text: balon.yaziyor ? "yazıyor…" : balon.metin
                    width: parent.width
                    BalonYazisi {
                        sahip: balon
                        visible: balon.kuyruk.length !== balon.metin.length
                        text: balon.yerlesik
                    }
                    BalonYazisi {
                        sahip: balon
                        text: balon.yaziyor ? "yazıyor…" : balon.kuyruk
                    }
                }
                Text {
                    id: saatMetni
                    objectName: "balonSaati"
                    visible: !balon.sistem
                    width: parent.width
                    text: balon.saat
                    font.pixelSize: 11
                    horizontalAlignment: Text.AlignRight
                    color: balon.kullanici ? "#C9D3EA" : "#6B7280"
                }
            }
        }
    }

    component BalonYazisi: Text {
        required property Item sahip
        width: parent.width
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeight: 1.45
        font.pointSize: (sahip.sistem ? 12.5 : 15) * 0.75  // px
        font.italic: sahip.yaziyor
        horizontalAlignment: sahip.sistem ? Text.AlignHCenter : Text.AlignLeft
        color: sahip.kullanici ? "white" : sahip.sistem ? "#7A4B00"
                                                        : (sahip.yaziyor ? "#6B7280" : "#1E2430")
    }

    // The input row: microphone place, a one-to-five-line field and one filled button.
    component GirisSatiri: Rectangle {
        implicitHeight: satir.implicitHeight + 12 + 10
        color: "white"
        Rectangle {
            width: parent.width
            height: 1
            color: "#DFE4EE"
        }
        FontMetrics {
            id: olcu
            font: alan.font
        }
        RowLayout {
            id: satir
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 12
            spacing: 10

            // The microphone button stands here while a recorder exists.
            Item {
                objectName: "mikrofonYeri"
                Layout.alignment: Qt.AlignBottom
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
            ScrollView {
                id: kaydirici
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                Layout.preferredHeight: Math.min(alan.implicitHeight,
                                                 Math.ceil(olcu.lineSpacing * 5) + alan.topPadding + alan.bottomPadding)
                MetinAlani {
                    id: alan
                    objectName: "girisKutusu"
                    placeholderText: "Bir şey yazın…"
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 15
                    topPadding: 11
                    bottomPadding: 11
                    leftPadding: 14
                    rightPadding: 14
                    text: ekran.durum.kutu
                    onTextChanged: ekran.durum.kutu = text
                    // Enter starts a new line; Ctrl+Enter sends, as in most chat apps.
                    Keys.onPressed: function(olay) {
                        if ((olay.key === Qt.Key_Return || olay.key === Qt.Key_Enter)
                                && (olay.modifiers & Qt.ControlModifier)) {
                            olay.accepted = true
                            if (!ekran.durum.calisiyor && ekran.durum.gonderEtkin)
                                ekran.durum._gonder()
                        }
                    }
                    Connections {
                        target: ekran.durum
                        function onKutuYazildi() { alan.cursorPosition = alan.length }
                    }
                }
            }
            DoluButon {
                objectName: "gonderDugmesi"
                Layout.alignment: Qt.AlignBottom
                text: ekran.durum.calisiyor ? "Durdur" : "Gönder"
                enabled: ekran.durum.calisiyor || ekran.durum.gonderEtkin
                onClicked: ekran.durum.calisiyor ? ekran.durum._durdur() : ekran.durum._gonder()
            }
        }
    }
}
