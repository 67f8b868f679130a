import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The input row: microphone place, a one-to-five-line field and one filled button.
Rectangle {
    id: giris
    required property SohbetEkraniDurumu durum
    // Width of the reading column the row is centred in.
    required property real sutunGenisligi

    function odakla() { alan.forceActiveFocus() }
    implicitHeight: satir.implicitHeight + 12 + 10 + (bekleme.visible ? bekleme.height + 4 : 0)
    color: AsistanTemasi.yuzey
    Rectangle {
        width: parent.width
        height: 1
        color: AsistanTemasi.kenar
    }
    FontMetrics {
        id: olcu
        font: alan.font
    }
    // Why sending waits, under the field.
    Label {
        id: bekleme
        objectName: "beklemeSatiri"
        anchors.top: satir.bottom
        anchors.topMargin: 4
        anchors.left: satir.left
        anchors.right: satir.right
        visible: text !== ""
        text: giris.durum.girdi.beklemeMetni
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: AsistanTemasi.yaziKucuk
        color: AsistanTemasi.ikincilMetin
    }
    RowLayout {
        id: satir
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: AsistanTemasi.boslukOrta
        width: giris.sutunGenisligi - 24
        spacing: AsistanTemasi.boslukOgeArasi

        // The microphone button stands here while a recorder exists.
        Item {
            objectName: "mikrofonYeri"
            Layout.alignment: Qt.AlignBottom
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            MikrofonDugmesi {
                objectName: "mikrofonDugmesi"
                visible: giris.durum.dikte.var
                dinliyor: giris.durum.dikte.asama === SohbetDiktesi.Dinliyor
                isleniyor: giris.durum.dikte.asama === SohbetDiktesi.Hazirlaniyor
                           || giris.durum.dikte.asama === SohbetDiktesi.Cevriliyor
                onClicked: giris.durum.dikte.mikrofon()
            }
        }
        ScrollView {
            id: kaydirici
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            Layout.preferredHeight: Math.min(alan.implicitHeight,
                                             Math.ceil(olcu.lineSpacing * 5) + alan.topPadding + alan.bottomPadding)
            // The style's own bars, named for screen readers (the text wraps, so the
            // horizontal one never shows).
            Component.onCompleted: {
                ScrollBar.vertical.Accessible.name = "Mesajı kaydır"
                ScrollBar.horizontal.Accessible.name = "Mesajı yatay kaydır"
            }
            MetinAlani {
                id: alan
                objectName: "girisKutusu"
                placeholderText: "Bir şey yazın…"
                Accessible.name: "Mesaj"
                // 4.8:1 on the field's fill.
                placeholderTextColor: AsistanTemasi.yerTutucuMetni
                wrapMode: TextEdit.Wrap
                // The conversation's text size (Ctrl+plus, Ctrl+minus) applies to what is typed too.
                font.pixelSize: Math.round(AsistanTemasi.yaziNormal * giris.durum.tercihler.yaziOlcegi)
                topPadding: AsistanTemasi.alanDikeyDolgu
                bottomPadding: AsistanTemasi.alanDikeyDolgu
                leftPadding: AsistanTemasi.alanYatayDolgu
                rightPadding: AsistanTemasi.alanYatayDolgu
                text: giris.durum.girdi.metin
                onTextChanged: giris.durum.girdi.metin = text
                // Ctrl+Enter always sends. Enter starts a new line, or sends when the user chose
                // "Enter ile gönder" (then Shift+Enter starts the line). Up in the empty box while
                // idle brings the last request back. Tab and Shift+Tab leave the box; Ctrl+Tab
                // writes a tab.
                Keys.onPressed: function(olay) {
                    const enter = olay.key === Qt.Key_Return || olay.key === Qt.Key_Enter
                    const ctrl = olay.modifiers & Qt.ControlModifier
                    const shift = olay.modifiers & Qt.ShiftModifier
                    if (enter && (ctrl || (giris.durum.tercihler.enterIleGonder && !shift))) {
                        olay.accepted = true
                        if (!giris.durum.konusma.calisiyor && giris.durum.girdi.gonderEtkin)
                            giris.durum.gonder()
                    } else if (enter && shift) {
                        // A plain line break, not the editor's line separator.
                        olay.accepted = true
                        alan.remove(alan.selectionStart, alan.selectionEnd)
                        alan.insert(alan.cursorPosition, "\n")
                    } else if (olay.key === Qt.Key_Up && olay.modifiers === Qt.NoModifier
                               && alan.length === 0) {
                        olay.accepted = giris.durum.sonIstegiGeriAl()
                    } else if (olay.key === Qt.Key_Tab && ctrl) {
                        olay.accepted = true
                        alan.insert(alan.cursorPosition, "\t")
                    } else if (olay.key === Qt.Key_Tab || olay.key === Qt.Key_Backtab) {
                        olay.accepted = true
                        const ileri = olay.key === Qt.Key_Tab && !shift
                        const sonraki = alan.nextItemInFocusChain(ileri)
                        if (sonraki) sonraki.forceActiveFocus(ileri ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    }
                }
                Connections {
                    target: giris.durum.girdi
                    function onYazildi() { alan.cursorPosition = alan.length }
                }
            }
        }
        DoluButon {
            objectName: "gonderDugmesi"
            Layout.alignment: Qt.AlignBottom
            text: giris.durum.konusma.calisiyor ? "Durdur" : "Gönder"
            enabled: giris.durum.konusma.calisiyor || giris.durum.girdi.gonderEtkin
            focusPolicy: Qt.TabFocus
            // The controller ignores a press right after "Durdur" turned into "Gönder".
            onClicked: giris.durum.dugmeyeBasildi()
            ToolTip.visible: hovered && !giris.durum.konusma.calisiyor
            ToolTip.text: "Gönder (" + giris.durum.tercihler.gonderTusu + ")"
            ToolTip.delay: 500
        }
    }
}
