import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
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
        ekran.durum.ayarlariAc()
    }

    // Dictation from the keyboard: Ctrl+M does what the microphone button does, Esc while
    // listening cancels like "Vazgeç"; both only while no page covers the chat.
    Shortcut {
        sequence: "Ctrl+M"
        enabled: ekran.durum.dikteVar && ekran.visible && Sayfalar.derinlik === 0
        onActivated: ekran.durum._mikrofon()
    }
    Shortcut {
        sequence: "Esc"
        enabled: ekran.durum.dikteDinliyor && ekran.visible && Sayfalar.derinlik === 0
        onActivated: ekran.durum._dikteIptal()
    }

    SohbetEkraniDurumu {
        id: durumNesnesi
        objectName: "sohbetDurumu"
        ayarlar: ekran.ayarlar
        onAsagiKaydir: {
            if (ekran.sonaBagli) {
                if (!kaydirmaZamani.running) kaydirmaZamani.start()
            } else {
                ekran.yeniIcerik = true
            }
        }
    }

    // Reading column: the conversation and the input row never get wider than this.
    readonly property int okumaGenisligi: 760
    readonly property real sutunGenisligi: Math.min(width, okumaGenisligi)

    // The list follows new content only while the reader is at its end; otherwise a button
    // offers the way back and shows that something new arrived.
    property bool sonaBagli: true
    property bool yeniIcerik: false
    property bool kendiKaydirmam: false

    // The input box takes the keyboard: when the chat appears, after a new conversation, and
    // whenever focus falls back to the window (a dialog or a page on top closed). The screen's
    // buttons take the focus only from Tab, so a mouse press leaves the typing where it was.
    function kutuyaOdaklan() {
        if (ekran.visible) girisSatiri.odakla()
    }
    Component.onCompleted: Qt.callLater(kutuyaOdaklan)
    onVisibleChanged: if (visible) Qt.callLater(kutuyaOdaklan)
    Connections {
        target: ekran.Window.window
        function onActiveFocusItemChanged() {
            const w = ekran.Window.window
            if (w && (!w.activeFocusItem || w.activeFocusItem === w.contentItem))
                Qt.callLater(ekran.kutuyaOdaklan)
        }
    }

    function yeniKonusma() {
        if (ekran.durum.calisiyor) return
        ekran.durum._yeniKonusma()
        kutuyaOdaklan()
    }

    Shortcut {
        // While dictation listens, Esc is dictation's.
        sequence: "Esc"
        enabled: ekran.visible && ekran.durum.calisiyor && !ekran.durum.dikteDinliyor
        onActivated: ekran.durum._durdur()
    }
    Shortcut {
        sequence: "Ctrl+N"
        enabled: ekran.visible && !ekran.durum.calisiyor
        onActivated: ekran.yeniKonusma()
    }
    Shortcut {
        sequences: ["Ctrl+Q", "Ctrl+W"]
        enabled: ekran.visible
        onActivated: ekran.Window.window.close()
    }

    // The power approval and the permission views that the computer state asks for. A view
    // that cannot be built is logged and closed: a power question is answered "dismiss".
    function _gorunumAc(dosya, kaynak, kapat) {
        const bilesen = Qt.createComponent(dosya)
        const nesne = bilesen.status === Component.Ready
                ? bilesen.createObject(ekran, {kaynak: kaynak}) : null
        if (!nesne) {
            console.warn("Görünüm açılamadı:", dosya, bilesen.errorString())
            kapat()
        }
    }
    Connections {
        target: ekran.durum.bilgisayar
        function onGucOnayiIstendi(soru) { ekran._gorunumAc("GucOnayi.qml", soru, () => soru.yanitla(false)) }
        function onIzinUyarisiIstendi(uyari) { ekran._gorunumAc("IzinUyarisi.qml", uyari, () => uyari.kapat()) }
        function onIzinSayfasiIstendi(sayfa) { ekran._gorunumAc("IzinlerSayfasi.qml", sayfa, () => sayfa.kapat()) }
    }

    // Scrolls once the frame that shows the latest change has been laid out.
    Timer {
        id: kaydirmaZamani
        interval: 20
        onTriggered: ekran.sonaKaydir(true)
    }
    NumberAnimation {
        id: kaydirma
        target: liste
        property: "contentY"
        duration: 220
        easing.type: Easing.OutCubic
        // The list's extent is an estimate until its last rows are built, so the end reached
        // by the animation is checked against the real one.
        onStopped: if (ekran.sonaBagli) ekran.sonaKaydir(false)
    }
    // The end is taken from the list itself (positionViewAtEnd builds and places the last
    // row), never from originY + contentHeight: that estimate moves as rows are built, and a
    // scroll aimed at it could leave the view past the end with nothing drawn.
    function sonaKaydir(animasyonla) {
        if (!liste.visible) return
        ekran.kendiKaydirmam = true
        const simdiki = liste.contentY
        liste.positionViewAtEnd()
        const hedef = liste.contentY
        if (animasyonla && Math.abs(hedef - simdiki) > 1) {
            liste.contentY = simdiki
            kaydirma.stop()
            kaydirma.from = simdiki
            kaydirma.to = hedef
            ekran.kendiKaydirmam = false
            kaydirma.start()
        } else {
            ekran.kendiKaydirmam = false
        }
        ekran.sonaBagli = true
        ekran.yeniIcerik = false
    }
    // Keeps a list that follows at its end; does nothing while it is there already, so that
    // the list's own re-estimates after a jump cannot keep it jumping.
    function sondaTut() {
        if (ekran.sonaBagli && !kaydirma.running && !kaydirmaZamani.running && !ekran.sondaMi())
            ekran.sonaKaydir(false)
    }
    function sondaMi() {
        const son = liste.originY + liste.contentHeight + liste.bottomMargin - liste.height
        return liste.contentY >= son - 8 || liste.atYEnd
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
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Label {
                            id: altSatir
                            objectName: "altSatir"
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                            text: ekran.durum.altSatir
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: "#6B7280"
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            // A cut status shows its whole text on hover.
                            HoverHandler { id: altSatirUzerinde }
                            ToolTip.visible: altSatir.truncated && altSatirUzerinde.hovered
                            ToolTip.text: altSatir.text
                            ToolTip.delay: 400
                        }
                        // Connects now instead of waiting for the next retry.
                        AbstractButton {
                            id: tekrarBaglan
                            objectName: "tekrarBaglanDugmesi"
                            visible: !ekran.durum.karsilandi
                            focusPolicy: Qt.TabFocus
                            implicitWidth: tekrarYazisi.implicitWidth + 8
                            implicitHeight: tekrarYazisi.implicitHeight + 4
                            onClicked: ekran.durum._baglan()
                            contentItem: Text {
                                id: tekrarYazisi
                                text: "Tekrar bağlan"
                                font.pixelSize: 12
                                font.underline: tekrarBaglan.hovered
                                color: AsistanTemasi.tohum
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: OdakHalkasi { hedef: tekrarBaglan }
                        }
                        Item { Layout.fillWidth: true }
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
                    focusPolicy: Qt.TabFocus
                    onClicked: ekran.yeniKonusma()
                    OdakHalkasi { hedef: parent; anchors.fill: parent; anchors.margins: 4 }
                }
                SimgeDugmesi {
                    objectName: "ayarlarDugmesi"
                    simge: "ayarlar"
                    ipucu: "Ayarlar"
                    onClicked: ekran.ayarlarGoster()
                }
                // The permissions button stands here while the computer reports permissions.
                IzinDugmesi {
                    visible: ekran.durum.bilgisayar.izinlerVar
                    eksik: ekran.durum.bilgisayar.izinEksik
                    onClicked: ekran.durum.bilgisayar.izinleriGoster()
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
                model: ekran.durum.mesajlar.satirlar
                topMargin: 14
                bottomMargin: 2
                boundsBehavior: Flickable.StopAtBounds
                readonly property real cubukYeri: Math.max(0, (width - ekran.sutunGenisligi) / 2)
                delegate: BalonSatiri {
                    width: ListView.view.width
                    sutun: ekran.sutunGenisligi
                    satirlar: ekran.durum.mesajlar.satirlar
                }
                onContentYChanged: {
                    if (ekran.kendiKaydirmam || kaydirma.running) return
                    ekran.sonaBagli = ekran.sondaMi()
                    if (ekran.sonaBagli) ekran.yeniIcerik = false
                }
                // A list that was at its end stays there when its text or its size changes.
                onContentHeightChanged: Qt.callLater(ekran.sondaTut)
                onHeightChanged: Qt.callLater(ekran.sondaTut)
                onWidthChanged: Qt.callLater(ekran.sondaTut)
                onVisibleChanged: if (visible) { ekran.sonaBagli = true; Qt.callLater(ekran.sonaKaydir, false) }
            }

            // The scroll bar, narrower than the bubbles' 14-pixel margin so that it never covers
            // them. It only follows the list and moves it while dragged: attached to the list,
            // its clamping wrote the position back while the list re-estimated its rows, and
            // the two could chase each other without end.
            ScrollBar {
                id: cubuk
                objectName: "kaydirmaCubugu"
                orientation: Qt.Vertical
                anchors.top: liste.top
                anchors.bottom: liste.bottom
                anchors.right: liste.right
                width: 10
                visible: liste.visible && size < 1
                size: liste.visibleArea.heightRatio
                position: liste.visibleArea.yPosition
                active: liste.moving || hovered || pressed
                onPositionChanged: if (pressed) liste.contentY = position * liste.contentHeight + liste.originY
            }

            // Back to the end of the conversation; a dot says that new text arrived meanwhile.
            RoundButton {
                id: sonaDugmesi
                objectName: "sonaKaydirDugmesi"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 12 + liste.cubukYeri
                anchors.bottomMargin: 12
                visible: liste.visible && !ekran.sonaBagli
                focusPolicy: Qt.TabFocus
                width: 44
                height: 44
                text: "↓"
                font.pixelSize: 20
                Material.background: "white"
                Material.foreground: AsistanTemasi.tohum
                ToolTip.visible: hovered
                ToolTip.text: "Sona git"
                ToolTip.delay: 500
                onClicked: {
                    ekran.sonaBagli = true
                    ekran.sonaKaydir(true)
                    ekran.kutuyaOdaklan()
                }
                Rectangle {
                    objectName: "yeniIcerikIsareti"
                    visible: ekran.yeniIcerik
                    width: 12
                    height: 12
                    radius: 6
                    color: "#1F8A4C"
                    border.color: "white"
                    border.width: 2
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 4
                }
                OdakHalkasi { hedef: sonaDugmesi; anchors.fill: parent; anchors.margins: 4; radius: width / 2 }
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
            SesSeridi {
                objectName: "sesSeridi"
                width: parent.width
                visible: ekran.durum.dikteVar && asama !== "bos"
                asama: ekran.durum.dikteAsamasi
                seviye: ekran.durum.seviye
                onVazgec: ekran.durum._dikteIptal()
            }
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
            DuzeltmeSeridi {
                objectName: "duzeltmeSeridi"
                width: parent.width
                bekliyor: ekran.durum.duzeltmeBekliyor
                ucusta: ekran.durum.duzeltiliyor
                bagli: ekran.durum.karsilandi
                notMetni: ekran.durum.notMetni
            }
        }

        GirisSatiri {
            id: girisSatiri
            Layout.fillWidth: true
        }
    }

    component SimgeDugmesi: ToolButton {
        id: dugme
        property string simge
        property string ipucu
        implicitWidth: 40
        implicitHeight: 40
        focusPolicy: Qt.TabFocus
        ToolTip.text: ipucu
        ToolTip.visible: hovered
        ToolTip.delay: 500
        Accessible.name: ipucu
        contentItem: Item {
            Simge {
                anchors.centerIn: parent
                ad: dugme.simge
                boyut: 22
                renk: "#1F3864"
            }
        }
        OdakHalkasi { hedef: dugme; anchors.fill: parent; anchors.margins: 2; radius: width / 2 }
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

    // The input row: microphone place, a one-to-five-line field and one filled button.
    component GirisSatiri: Rectangle {
        function odakla() { alan.forceActiveFocus() }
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
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 12
            width: ekran.sutunGenisligi - 24
            spacing: 10

            // The microphone button stands here while a recorder exists.
            Item {
                objectName: "mikrofonYeri"
                Layout.alignment: Qt.AlignBottom
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
                MikrofonDugmesi {
                    objectName: "mikrofonDugmesi"
                    visible: ekran.durum.dikteVar
                    dinliyor: ekran.durum.dikteAsamasi === "dinliyor"
                    isleniyor: ekran.durum.dikteAsamasi === "hazirlaniyor"
                               || ekran.durum.dikteAsamasi === "cevriliyor"
                    onClicked: ekran.durum._mikrofon()
                }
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
                    // 4.8:1 on the field's fill.
                    placeholderTextColor: "#646B78"
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 15
                    topPadding: 11
                    bottomPadding: 11
                    leftPadding: 14
                    rightPadding: 14
                    text: ekran.durum.kutu
                    onTextChanged: ekran.durum.kutu = text
                    // Enter starts a new line; Ctrl+Enter sends, as in most chat apps. Tab and
                    // Shift+Tab leave the box; Ctrl+Tab writes a tab.
                    Keys.onPressed: function(olay) {
                        if ((olay.key === Qt.Key_Return || olay.key === Qt.Key_Enter)
                                && (olay.modifiers & Qt.ControlModifier)) {
                            olay.accepted = true
                            if (!ekran.durum.calisiyor && ekran.durum.gonderEtkin)
                                ekran.durum._gonder()
                        } else if (olay.key === Qt.Key_Tab && (olay.modifiers & Qt.ControlModifier)) {
                            olay.accepted = true
                            alan.insert(alan.cursorPosition, "\t")
                        } else if (olay.key === Qt.Key_Tab || olay.key === Qt.Key_Backtab) {
                            olay.accepted = true
                            const ileri = olay.key === Qt.Key_Tab && !(olay.modifiers & Qt.ShiftModifier)
                            const sonraki = alan.nextItemInFocusChain(ileri)
                            if (sonraki) sonraki.forceActiveFocus(ileri ? Qt.TabFocusReason : Qt.BacktabFocusReason)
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
                focusPolicy: Qt.TabFocus
                // The controller ignores a press right after "Durdur" turned into "Gönder".
                onClicked: ekran.durum._dugmeyeBasildi()
                ToolTip.visible: hovered && !ekran.durum.calisiyor
                ToolTip.text: "Gönder (Ctrl+Enter)"
                ToolTip.delay: 500
            }
        }
    }
}
