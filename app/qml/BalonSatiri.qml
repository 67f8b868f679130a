import QtQuick
import QtQuick.Controls
import Nirvel

// One row of the conversation: one piece of a message's bubble. The rows of a message stack
// into one rounded box: the first row draws its top, the last its bottom with the time, the
// copy button and the notes. The user's on the right in navy, notices centred in amber,
// answers on the left in white with their Markdown rendered.
Item {
    id: satir
    required property int index
    required property int rol
    required property int tur
    required property string kaynak
    required property bool ilk
    required property bool son
    required property bool akiyor
    required property string saat
    required property string dil
    required property bool kodBasi
    required property bool kodSonu
    required property bool durduruldu
    required property bool kesildi
    // The request to send again when this message ended without an answer, or empty.
    required property string tekrar
    // The model, for copying; and the width of the reading column the bubble sits in.
    property BalonSatirlari satirlar
    property real sutun: width
    // The conversation's text size as a factor of the theme's (Ctrl+plus, Ctrl+minus).
    property real olcek: 1
    // A new request may go now: "Tekrar gönder" is enabled.
    property bool gonderilebilir
    // A right click on a text: the list opens its menu for `metin` at (x, y) of it.
    signal menuIstendi(TextEdit metin, real x, real y)
    signal tekrarIstendi(string metin)

    readonly property bool kullanici: rol === MesajListesi.Kullanici
    readonly property bool sistem: rol === MesajListesi.Sistem
    readonly property bool asistan: !kullanici && !sistem
    readonly property bool yaziyor: kaynak === "" && akiyor && ilk && son
    readonly property bool tek: ilk && son
    readonly property int enGenis: Math.min(Math.round(460 * olcek), sutun - 28)
    readonly property int dolgu: sistem ? 12 : 14
    readonly property int ustBosluk: ilk ? dolgu - (sistem ? 0 : 2) : 0
    readonly property int altBosluk: son ? dolgu - (sistem ? 0 : 2) : 0
    readonly property int yaziBoyu: boy(sistem ? AsistanTemasi.yaziOrta : AsistanTemasi.yaziNormal)
    // A size of the theme at the conversation's scale.
    function boy(temadan) { return Math.round(temadan * olcek) }
    readonly property color yaziRengi: kullanici ? AsistanTemasi.kullaniciMetni : sistem ? AsistanTemasi.uyariMetni : AsistanTemasi.metin
    readonly property bool kisa: tek && tur !== BalonSatirlari.Kod && kaynak.length <= 160

    implicitHeight: kutu.height + (son ? 12 : 0)

    // Read by screen readers as "Asistan: …", "Siz: …" or "Bildirim: …".
    Accessible.role: Accessible.ListItem
    Accessible.name: (kullanici ? "Siz: " : sistem ? "Bildirim: " : "Asistan: ")
                     + (yukleyici.item ? yukleyici.item.erisimMetni : "")

    // Measures short texts only: a long bubble simply takes the full width.
    Text {
        textFormat: Text.PlainText
        id: olcu
        visible: false
        text: satir.yaziyor ? "yazıyor…" : (satir.kisa ? satir.kaynak : "")
        font.pixelSize: satir.yaziBoyu
    }

    Item {
        id: kutu
        objectName: "balon"
        readonly property int rol: satir.rol
        width: satir.kisa || satir.yaziyor
               ? Math.min(satir.enGenis, Math.max(olcu.implicitWidth + (satir.yaziyor ? 26 : 0),
                                                  alt.implicitWidth) + 2 * satir.dolgu + 1)
               : satir.enGenis
        height: icerik.implicitHeight + satir.ustBosluk + satir.altBosluk
        x: (satir.width - satir.sutun) / 2
           + (satir.kullanici ? satir.sutun - width - 14 : satir.sistem ? (satir.sutun - width) / 2 : 14)
        clip: !satir.tek

        // Rows in the middle of a bubble draw the box past their edges and clip it.
        Rectangle {
            y: satir.ilk ? 0 : -20
            width: parent.width
            height: parent.height + (satir.ilk ? 0 : 20) + (satir.son ? 0 : 20)
            radius: 14
            color: satir.kullanici ? AsistanTemasi.kullaniciBalonu : satir.sistem ? AsistanTemasi.uyariZemini : AsistanTemasi.asistanBalonu
            border.width: satir.asistan ? 1 : 0
            border.color: AsistanTemasi.kenar
        }

        // Laid out by bindings, not a positioner: the row's height is then known as soon as
        // it is built, so the list never re-lays out rows whose height came later.
        Item {
            id: icerik
            x: satir.dolgu
            y: satir.ustBosluk
            width: kutu.width - 2 * satir.dolgu
            implicitHeight: (alt.visible ? alt.y + alt.implicitHeight
                             : kesildiNotu.visible ? kesildiNotu.y + kesildiNotu.implicitHeight
                             : durdurulduNotu.visible ? durdurulduNotu.y + durdurulduNotu.implicitHeight
                             : yukleyici.implicitHeight)

            Loader {
                id: yukleyici
                width: parent.width
                sourceComponent: satir.yaziyor ? yaziyorBileseni
                               : satir.tur === BalonSatirlari.Kod ? kodBileseni : yaziBileseni
            }
            Text {
                textFormat: Text.PlainText
                id: durdurulduNotu
                objectName: "durdurulduNotu"
                y: yukleyici.implicitHeight + 2
                visible: satir.son && satir.durduruldu
                text: "durduruldu"
                font.pixelSize: satir.boy(AsistanTemasi.yaziKucuk)
                font.italic: true
                color: AsistanTemasi.ikincilMetin
            }
            Text {
                textFormat: Text.PlainText
                id: kesildiNotu
                objectName: "kesildiNotu"
                y: (durdurulduNotu.visible ? durdurulduNotu.y + durdurulduNotu.implicitHeight : yukleyici.implicitHeight) + 2
                visible: satir.son && satir.kesildi
                width: parent.width
                wrapMode: Text.Wrap
                text: "Cevap çok uzun olduğu için kalanı alınmadı."
                font.pixelSize: satir.boy(AsistanTemasi.yaziKucuk)
                font.italic: true
                color: AsistanTemasi.ikincilMetin
            }
            Item {
                id: alt
                y: (kesildiNotu.visible ? kesildiNotu.y + kesildiNotu.implicitHeight
                    : durdurulduNotu.visible ? durdurulduNotu.y + durdurulduNotu.implicitHeight
                    : yukleyici.implicitHeight) + 2
                visible: satir.son && (!satir.sistem || tekrarDugmesi.visible)
                width: parent.width
                implicitWidth: (saatMetni.visible ? saatMetni.implicitWidth : 0)
                               + (dugmeler.implicitWidth > 0 ? dugmeler.implicitWidth + 8 : 0)
                implicitHeight: Math.max(saatMetni.implicitHeight, dugmeler.implicitHeight)
                Row {
                    id: dugmeler
                    x: satir.sistem ? (parent.width - width) / 2 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    KopyaDugmesi {
                        id: kopyaDugmesi
                        objectName: "mesajKopyala"
                        visible: satir.asistan && !satir.akiyor && satir.son
                        onKopyala: satir.satirlar.mesajiKopyala(satir.index)
                    }
                    // The request ended without an answer: the same text goes again.
                    KucukDugme {
                        id: tekrarDugmesi
                        objectName: "tekrarGonder"
                        visible: satir.son && satir.tekrar !== "" && !satir.akiyor
                        enabled: satir.gonderilebilir
                        yazi: "Tekrar gönder"
                        onClicked: satir.tekrarIstendi(satir.tekrar)
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    id: saatMetni
                    objectName: "balonSaati"
                    visible: !satir.sistem
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: satir.saat
                    font.pixelSize: satir.boy(AsistanTemasi.yaziMinik)
                    color: satir.kullanici ? AsistanTemasi.kullaniciSaati : AsistanTemasi.ikincilMetin
                }
            }
        }
    }

    // Plain text or Markdown, selectable; Ctrl+C copies the selection.
    Component {
        id: yaziBileseni
        TextEdit {
            id: yazi
            objectName: "balonMetni"
            readonly property bool markdown: satir.tur === BalonSatirlari.Markdown
            readOnly: true
            selectByMouse: true
            // Shift+arrows extend a selection begun with a click.
            selectByKeyboard: true
            persistentSelection: false
            Accessible.role: Accessible.StaticText
            activeFocusOnTab: false
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.RichText
            font.pixelSize: satir.yaziBoyu
            color: satir.yaziRengi
            selectionColor: satir.kullanici ? AsistanTemasi.kullaniciSecimi : AsistanTemasi.secim
            selectedTextColor: satir.kullanici ? AsistanTemasi.kullaniciMetni : AsistanTemasi.metin
            horizontalAlignment: satir.sistem ? Text.AlignHCenter : Text.AlignLeft
            onLinkActivated: function(adres) {
                if (MarkdownBelgesi.guvenliBaglanti(adres)) Qt.openUrlExternally(adres)
            }
            // The text comes in through the document, with line height 1.45.
            readonly property string metin: satir.kaynak
            readonly property string erisimMetni: length > 0 ? getText(0, length) : ""
            Accessible.name: erisimMetni
            MarkdownBelgesi {
                id: belgesi
                belge: yazi.textDocument
                markdown: yazi.markdown
                kaynak: satir.kaynak
                baglantiRengi: AsistanTemasi.baglanti
                cizgiRengi: AsistanTemasi.kenar
            }
            Component.onCompleted: belgesi.hazir()
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (nokta, tus) => satir.menuIstendi(yazi, nokta.position.x, nokta.position.y)
            }
            HoverHandler {
                enabled: yazi.hoveredLink !== ""
                cursorShape: Qt.PointingHandCursor
            }
            // Shown once its text is set: a tooltip opened first keeps the text it opened with.
            Ipucu {
                text: yazi.hoveredLink
                visible: text !== ""
                delay: 300
            }
        }
    }

    // A piece of a fenced code block: monospaced, on a grey ground, the first piece with the
    // language and its own copy button.
    Component {
        id: kodBileseni
        Rectangle {
            readonly property string erisimMetni: (satir.kodBasi ? "kod " + satir.dil + ": " : "") + satir.kaynak
            color: AsistanTemasi.kodZemini
            radius: 6
            implicitHeight: kodSutunu.implicitHeight + (satir.kodBasi ? 6 : 0) + (satir.kodSonu ? 8 : 0)
            Item {
                id: kodSutunu
                x: 10
                y: satir.kodBasi ? 6 : 0
                width: parent.width - 20
                implicitHeight: kodMetni.y + kodMetni.implicitHeight
                Item {
                    id: kodBasligi
                    visible: satir.kodBasi
                    width: parent.width
                    implicitHeight: kodKopya.implicitHeight
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: satir.dil
                        font.pixelSize: satir.boy(AsistanTemasi.yaziMinik)
                        color: AsistanTemasi.aciklamaMetni
                    }
                    KopyaDugmesi {
                        id: kodKopya
                        objectName: "koduKopyala"
                        anchors.right: parent.right
                        onKopyala: satir.satirlar.koduKopyala(satir.index)
                    }
                }
                TextEdit {
                    id: kodMetni
                    objectName: "balonMetni"
                    readonly property string metin: text
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    y: kodBasligi.visible ? kodBasligi.implicitHeight : 0
                    width: parent.width
                    readOnly: true
                    selectByMouse: true
                    selectByKeyboard: true
                    activeFocusOnTab: false
                    wrapMode: TextEdit.WrapAnywhere
                    textFormat: TextEdit.PlainText
                    text: satir.kaynak
                    font.family: "monospace"
                    font.pixelSize: satir.boy(AsistanTemasi.yaziOrta)
                    color: AsistanTemasi.metin
                    selectionColor: AsistanTemasi.secim
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: (nokta, tus) => satir.menuIstendi(kodMetni, nokta.position.x, nokta.position.y)
                    }
                }
            }
        }
    }

    // "yazıyor…" with three dots that pulse, so that a working answer looks alive.
    Component {
        id: yaziyorBileseni
        Item {
            readonly property string erisimMetni: yaziyorMetni.text
            implicitHeight: yaziyorMetni.implicitHeight
            Text {
                textFormat: Text.PlainText
                id: yaziyorMetni
                objectName: "balonMetni"
                readonly property string metin: text
                text: "yazıyor…"
                font.pixelSize: satir.yaziBoyu
                font.italic: true
                color: AsistanTemasi.ikincilMetin
            }
            Row {
                objectName: "yaziyorGostergesi"
                x: yaziyorMetni.implicitWidth + 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Repeater {
                    model: 3
                    Rectangle {
                        required property int index
                        width: 5
                        height: 5
                        radius: 2.5
                        color: AsistanTemasi.ikincilMetin
                        SequentialAnimation on opacity {
                            loops: Animation.Infinite
                            PauseAnimation { duration: index * 160 }
                            NumberAnimation { from: 0.25; to: 1; duration: 320 }
                            NumberAnimation { from: 1; to: 0.25; duration: 320 }
                            PauseAnimation { duration: (2 - index) * 160 }
                        }
                    }
                }
            }
        }
    }

    // A small text button under a bubble.
    component KucukDugme: AbstractButton {
        id: kucuk
        property string yazi
        property color renk: enabled ? AsistanTemasi.vurgu : AsistanTemasi.ikincilMetin
        implicitWidth: kucukYazi.implicitWidth + 12
        implicitHeight: kucukYazi.implicitHeight + 6
        // Reached with Tab; a click leaves the typing in the input box.
        focusPolicy: Qt.TabFocus
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Accessible.name: kucukYazi.text
        contentItem: Text {
            textFormat: Text.PlainText
            id: kucukYazi
            text: kucuk.yazi
            font.pixelSize: satir.boy(AsistanTemasi.yaziMinik)
            color: kucuk.renk
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 6
            color: kucuk.hovered && kucuk.enabled ? AsistanTemasi.uzerindeZemin : AsistanTemasi.saydam
            border.width: kucuk.visualFocus ? 2 : 0
            border.color: AsistanTemasi.tohum
        }
    }

    // "Kopyala", which says "Kopyalandı" for a moment after it copied.
    component KopyaDugmesi: KucukDugme {
        id: kopya
        signal kopyala()
        property bool oldu: false
        yazi: oldu ? "Kopyalandı ✓" : "Kopyala"
        renk: oldu ? AsistanTemasi.basariMetni : AsistanTemasi.vurgu
        onClicked: { kopya.kopyala(); oldu = true; geriAl.restart() }
        Timer { id: geriAl; interval: 1500; onTriggered: kopya.oldu = false }
    }
}
