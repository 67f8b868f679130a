import QtQuick
import Nirvel

// One row of the conversation: one piece of a message's bubble. The rows of a message stack
// into one rounded box: the first row draws its top, the last its bottom with the foot (time,
// copy button, notes). The user's on the right in navy, notices centred in amber, answers on
// the left in white with their Markdown rendered. The piece itself is chosen by its type:
// text, code, or the typing indicator.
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
    // The find bar's query, marked in the piece, and which of the piece's matches is the
    // current one (-1: none here).
    property string aranan
    property int guncelBulunan: -1
    // Where the current match is drawn, in this row's coordinates, or null.
    function bulunanYeri() {
        const y = parca.item && parca.item.bulunanYeri ? parca.item.bulunanYeri() : null
        if (!y) return null
        const n = parca.item.mapToItem(satir, y.x, y.y)
        return Qt.rect(n.x, n.y, y.width, y.height)
    }
    // A right click on a text: the list opens its menu for `metin` at (x, y) of it; `zengin`:
    // an answer's rendered Markdown.
    signal menuIstendi(TextEdit metin, real x, real y, bool zengin)
    signal tekrarIstendi(string metin)
    // The conversation's one selection (MesajAkisi's).
    property var secim: null
    // "Tümünü seç" took this row's message: its text is selected, also when built later.
    function tumunuSec() { if (parca.item && parca.item.tumunuSec) parca.item.tumunuSec() }
    function secimiBirak() { if (parca.item && parca.item.secimiBirak) parca.item.secimiBirak() }

    readonly property bool kullanici: rol === MesajListesi.Kullanici
    readonly property bool sistem: rol === MesajListesi.Sistem
    readonly property bool asistan: !kullanici && !sistem
    readonly property bool yaziyor: kaynak === "" && akiyor && ilk && son
    readonly property bool tek: ilk && son
    readonly property int enGenis: Math.min(Math.round(AsistanTemasi.balonEnGenis * olcek),
                                            sutun - 2 * AsistanTemasi.balonKenarBoslugu)
    readonly property int dolgu: sistem ? AsistanTemasi.boslukOrta : AsistanTemasi.balonDolgusu
    // The text's own leading gives the bubble's top and bottom some of their room.
    readonly property int ustBosluk: ilk ? dolgu - (sistem ? 0 : AsistanTemasi.balonSatirPayi) : 0
    readonly property int altBosluk: son ? dolgu - (sistem ? 0 : AsistanTemasi.balonSatirPayi) : 0
    readonly property int yaziBoyu: boy(sistem ? AsistanTemasi.yaziOrta : AsistanTemasi.yaziNormal)
    // A size of the theme at the conversation's scale.
    function boy(temadan) { return Math.round(temadan * olcek) }
    readonly property color yaziRengi: kullanici ? AsistanTemasi.kullaniciMetni : sistem ? AsistanTemasi.uyariMetni : AsistanTemasi.metin
    readonly property bool kisa: tek && tur !== BalonSatirlari.Kod
                                 && kaynak.length <= AsistanTemasi.kisaBalonSiniri

    implicitHeight: kutu.height + (son ? AsistanTemasi.boslukOrta : 0)

    // Read by screen readers as "Asistan: …", "Siz: …" or "Bildirim: …".
    Accessible.role: Accessible.ListItem
    Accessible.name: (kullanici ? "Siz: " : sistem ? "Bildirim: " : "Asistan: ")
                     + (parca.item ? parca.item.erisimMetni : "")

    // Measures short texts only: a long bubble simply takes the full width. Plain text: the
    // text is only measured, never read as markup.
    Text {
        id: olcu
        visible: false
        text: satir.yaziyor ? "yazıyor…" : (satir.kisa ? satir.kaynak : "")
        textFormat: Text.PlainText
        font.pixelSize: satir.yaziBoyu
    }

    Item {
        id: kutu
        objectName: "balon"
        readonly property int rol: satir.rol
        width: satir.kisa || satir.yaziyor
               ? Math.min(satir.enGenis, Math.max(olcu.implicitWidth + (satir.yaziyor ? AsistanTemasi.yaziyorNoktalari : 0),
                                                  alt.implicitWidth) + 2 * satir.dolgu + 1)
               : satir.enGenis
        height: icerik.implicitHeight + satir.ustBosluk + satir.altBosluk
        x: (satir.width - satir.sutun) / 2
           + (satir.kullanici ? satir.sutun - width - AsistanTemasi.balonKenarBoslugu
              : satir.sistem ? (satir.sutun - width) / 2 : AsistanTemasi.balonKenarBoslugu)
        clip: !satir.tek

        // Rows in the middle of a bubble draw the box past their edges and clip it.
        Rectangle {
            readonly property int tasma: 20
            y: satir.ilk ? 0 : -tasma
            width: parent.width
            height: parent.height + (satir.ilk ? 0 : tasma) + (satir.son ? 0 : tasma)
            radius: AsistanTemasi.balonKoseYaricapi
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
                             : parca.implicitHeight)

            // The piece, by its type.
            Loader {
                id: parca
                width: parent.width
                sourceComponent: satir.yaziyor ? yaziyorBileseni
                               : satir.tur === BalonSatirlari.Kod ? kodBileseni : yaziBileseni
            }
            Text {
                id: durdurulduNotu
                objectName: "durdurulduNotu"
                y: parca.implicitHeight + AsistanTemasi.balonNotAraligi
                visible: satir.son && satir.durduruldu
                text: "durduruldu"
                textFormat: Text.PlainText
                font.pixelSize: satir.boy(AsistanTemasi.yaziKucuk)
                font.italic: true
                color: AsistanTemasi.ikincilMetin
            }
            Text {
                id: kesildiNotu
                objectName: "kesildiNotu"
                y: (durdurulduNotu.visible ? durdurulduNotu.y + durdurulduNotu.implicitHeight : parca.implicitHeight)
                   + AsistanTemasi.balonNotAraligi
                visible: satir.son && satir.kesildi
                width: parent.width
                wrapMode: Text.Wrap
                text: "Cevap çok uzun olduğu için kalanı alınmadı."
                textFormat: Text.PlainText
                font.pixelSize: satir.boy(AsistanTemasi.yaziKucuk)
                font.italic: true
                color: AsistanTemasi.ikincilMetin
            }
            BalonAlti {
                id: alt
                y: (kesildiNotu.visible ? kesildiNotu.y + kesildiNotu.implicitHeight
                    : durdurulduNotu.visible ? durdurulduNotu.y + durdurulduNotu.implicitHeight
                    : parca.implicitHeight) + AsistanTemasi.balonNotAraligi
                visible: satir.son && dolu
                width: parent.width
                kullanici: satir.kullanici
                sistem: satir.sistem
                asistan: satir.asistan
                akiyor: satir.akiyor
                saat: satir.saat
                tekrar: satir.tekrar
                gonderilebilir: satir.gonderilebilir
                olcek: satir.olcek
                onKopyala: satir.satirlar.mesajiKopyala(satir.index)
                onTekrarIstendi: metin => satir.tekrarIstendi(metin)
            }
        }
    }

    Component {
        id: yaziBileseni
        BalonYazisi {
            id: yaziParcasi
            kaynak: satir.kaynak
            markdown: satir.tur === BalonSatirlari.Markdown
            ortali: satir.sistem
            font.pixelSize: satir.yaziBoyu
            color: satir.yaziRengi
            selectionColor: satir.kullanici ? AsistanTemasi.kullaniciSecimi : AsistanTemasi.secim
            secimYazisi: satir.kullanici ? AsistanTemasi.kullaniciMetni : AsistanTemasi.metin
            aranan: satir.aranan
            guncelBulunan: satir.guncelBulunan
            onMenuIstendi: (metin, x, y) => satir.menuIstendi(metin, x, y,
                                                              satir.tur === BalonSatirlari.Markdown)
            secim: satir.secim
            Component.onCompleted: if (satir.secim) satir.secim.yeniParca(satir.index, yaziParcasi)
        }
    }
    Component {
        id: kodBileseni
        KodParcasi {
            id: kodParcasi
            kaynak: satir.kaynak
            dil: satir.dil
            kodBasi: satir.kodBasi
            kodSonu: satir.kodSonu
            olcek: satir.olcek
            aranan: satir.aranan
            guncelBulunan: satir.guncelBulunan
            onKopyala: satir.satirlar.koduKopyala(satir.index)
            onMenuIstendi: (metin, x, y) => satir.menuIstendi(metin, x, y, false)
            secim: satir.secim
            Component.onCompleted: if (satir.secim) satir.secim.yeniParca(satir.index, kodParcasi)
        }
    }
    Component {
        id: yaziyorBileseni
        YaziyorGostergesi { yaziBoyu: satir.yaziBoyu }
    }
}
