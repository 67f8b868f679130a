import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Nirvel

// The input row: microphone place, "Dosya ekle", a one-to-five-line field and one filled button;
// under them, why sending waits and the note on files left out.
Rectangle {
    id: giris
    required property SohbetEkraniDurumu durum
    // Width of the reading column the row is centred in.
    required property real sutunGenisligi

    function odakla() { alan.forceActiveFocus() }
    implicitHeight: satir.implicitHeight + 12 + 10 + (notlar.visible ? notlar.height + 4 : 0)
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
    // Why sending waits, and what of a drop or paste was left out, under the field.
    Column {
        id: notlar
        anchors.top: satir.bottom
        anchors.topMargin: 4
        anchors.left: satir.left
        anchors.right: satir.right
        // The labels' own text, not their visibility, which follows this column's.
        visible: bekleme.text !== "" || dosyaNotu.text !== ""
        Label {
            id: bekleme
            objectName: "beklemeSatiri"
            width: parent.width
            visible: text !== ""
            text: giris.durum.girdi.beklemeMetni
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: AsistanTemasi.yaziKucuk
            color: AsistanTemasi.ikincilMetin
        }
        Label {
            id: dosyaNotu
            objectName: "dosyaNotu"
            width: parent.width
            visible: text !== ""
            text: giris.durum.girdi.dosyalar.notMetni
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: AsistanTemasi.yaziKucuk
            color: AsistanTemasi.uyariMetni
        }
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
                // Room for "Dosya ekle" at the field's start.
                leftPadding: AsistanTemasi.boslukMinik + dosyaEkle.width + AsistanTemasi.boslukInce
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
                    } else if (olay.matches(StandardKey.Paste)
                               && giris.durum.girdi.dosyalar.panodaDosyaVar()) {
                        // Copied files go in as their paths, in place of the selection.
                        olay.accepted = true
                        alan.remove(alan.selectionStart, alan.selectionEnd)
                        giris.durum.girdi.dosyalar.yapistir()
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
                // Paths go in at the caret as an edit of the field's own, which Ctrl+Z undoes.
                Connections {
                    target: giris.durum.girdi.dosyalar
                    function onEklenmesiIstendi(yollar) {
                        alan.insert(alan.cursorPosition,
                                    giris.durum.girdi.dosyalar.araya(yollar, alan.text, alan.cursorPosition))
                        alan.forceActiveFocus()
                    }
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

    // "Dosya ekle" at the field's start: inside it, so that the field keeps its width in a narrow
    // window; after the row in the focus chain, so that Shift+Tab from the field still reaches
    // the microphone.
    SimgeDugmesi {
        id: dosyaEkle
        objectName: "dosyaEkleDugmesi"
        x: satir.x + kaydirici.x + AsistanTemasi.boslukMinik
        // Centred on the field's last line.
        y: satir.y + kaydirici.y + kaydirici.height - height
           - Math.max(0, (Math.ceil(olcu.lineSpacing) + alan.topPadding + alan.bottomPadding - height) / 2)
        implicitWidth: 36
        implicitHeight: 36
        simge: "atac"
        ipucu: "Dosya ekle"
        enabled: !dosyaSecici.soruluyor
        onClicked: dosyaSecici.sor("İsteğe dosya ekle", giris.Window.window)
    }
    // "Dosya ekle": the desktop's open dialog through the XDG portal, Qt Quick's own where no
    // portal offers one; a cancel says nothing.
    DosyaSecici {
        id: dosyaSecici
        onSecildi: (adresler) => giris.durum.girdi.dosyalar.ekle(adresler)
        onHataOldu: (metin) => giris.durum.girdi.dosyalar.hataBildir(metin)
        onYedekGerekli: yedekSecici.open()
    }
    FileDialog {
        id: yedekSecici
        objectName: "dosyaEkleSecici"
        title: "İsteğe dosya ekle"
        fileMode: FileDialog.OpenFiles
        currentFolder: giris.durum.girdi.dosyalar.evKlasoru
        nameFilters: ["Bütün dosyalar (*)"]
        acceptLabel: "Ekle"
        rejectLabel: "Vazgeç"
        onAccepted: giris.durum.girdi.dosyalar.ekle(selectedFiles)
    }
}
