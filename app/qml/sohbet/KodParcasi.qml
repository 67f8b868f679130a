import QtQuick
import Nirvel

// A piece of a fenced code block: monospaced, on a grey ground, the first piece with the
// language and its own copy button.
Rectangle {
    id: kod
    property string kaynak
    property string dil
    property bool kodBasi
    property bool kodSonu
    property real olcek: 1
    // The find bar's query and the current match among this piece's (-1: none here).
    property string aranan
    property int guncelBulunan: -1
    function bulunanYeri() {
        if (vurgu.guncelKonum < 0) return null
        const r = kodMetni.positionToRectangle(vurgu.guncelKonum)
        const n = kodMetni.mapToItem(kod, r.x, r.y)
        return Qt.rect(n.x, n.y, r.width, r.height)
    }
    signal kopyala()
    signal menuIstendi(TextEdit metin, real x, real y)
    // The conversation's one selection (see BalonYazisi).
    property var secim: null
    function tumunuSec() { kodMetni.selectAll() }
    function secimiBirak() { kodMetni.deselect() }
    readonly property string erisimMetni: (kodBasi ? "kod " + dil + ": " : "") + kaynak
    color: AsistanTemasi.kodZemini
    radius: AsistanTemasi.kucukKoseYaricapi
    implicitHeight: kodSutunu.implicitHeight + (kodBasi ? AsistanTemasi.kodUstDolgu : 0)
                    + (kodSonu ? AsistanTemasi.kodAltDolgu : 0)
    Item {
        id: kodSutunu
        x: AsistanTemasi.kodYatayDolgu
        y: kod.kodBasi ? AsistanTemasi.kodUstDolgu : 0
        width: parent.width - 2 * AsistanTemasi.kodYatayDolgu
        implicitHeight: kodMetni.y + kodMetni.implicitHeight
        Item {
            id: kodBasligi
            visible: kod.kodBasi
            width: parent.width
            implicitHeight: kodKopya.implicitHeight
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: kod.dil
                textFormat: Text.PlainText
                font.pixelSize: Math.round(AsistanTemasi.yaziMinik * kod.olcek)
                color: AsistanTemasi.aciklamaMetni
            }
            KopyaDugmesi {
                id: kodKopya
                objectName: "koduKopyala"
                anchors.right: parent.right
                olcek: kod.olcek
                onKopyala: kod.kopyala()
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
            text: kod.kaynak
            font.family: "monospace"
            font.pixelSize: Math.round(AsistanTemasi.yaziOrta * kod.olcek)
            color: AsistanTemasi.metin
            selectionColor: AsistanTemasi.secim
            onSelectedTextChanged: if (selectedText !== "" && kod.secim) kod.secim.al(kodMetni)
            Keys.onPressed: function(olay) {
                if (olay.matches(StandardKey.Copy) && kod.secim && kod.secim.tumunuKopyala(kodMetni)) {
                    olay.accepted = true
                } else if (Kisayollar.eslesir(Kisayollar.OgeMenusu, olay.key, olay.modifiers)) {
                    olay.accepted = true
                    const yer = kodMetni.cursorRectangle
                    kod.menuIstendi(kodMetni, yer.x, yer.y + yer.height)
                }
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (nokta, tus) => kod.menuIstendi(kodMetni, nokta.position.x, nokta.position.y)
            }
            BulVurgusu {
                id: vurgu
                belge: kodMetni.textDocument
                aranan: kod.aranan
                guncel: kod.guncelBulunan
                zemin: AsistanTemasi.bulunanZemini
                guncelZemin: AsistanTemasi.guncelBulunanZemini
                yaziRengi: AsistanTemasi.bulunanMetni
            }
        }
    }
}
