import QtQuick
import Nirvel

// A bubble's piece of plain text or Markdown, selectable; Ctrl+C copies the selection (of an
// answer: as HTML and readable text, written by us). The text comes in through the document
// (our own sanitised rich text, line height 1.45).
TextEdit {
    id: yazi
    objectName: "balonMetni"
    property string kaynak
    property bool markdown
    property bool ortali
    property color secimYazisi: AsistanTemasi.metin
    // The find bar's query and the current match among this piece's (-1: none here).
    property string aranan
    property int guncelBulunan: -1
    function bulunanYeri() {
        return vurgu.guncelKonum < 0 ? null : positionToRectangle(vurgu.guncelKonum)
    }
    // A right click: the list opens its menu at (x, y) of this text.
    signal menuIstendi(TextEdit metin, real x, real y)
    // The conversation's one selection (MesajAkisi's): a selection begun here ends the one
    // before, and a whole message selected copies whole.
    property var secim: null
    function tumunuSec() { yazi.selectAll() }
    function secimiBirak() { yazi.deselect() }
    onSelectedTextChanged: if (selectedText !== "" && secim) secim.al(yazi)
    // Copying a message selected whole; the menu's key opens the menu at the caret.
    Keys.onPressed: function(olay) {
        if (olay.matches(StandardKey.Copy) && secim && secim.tumunuKopyala(yazi)) {
            olay.accepted = true
        } else if (yazi.markdown && yazi.selectedText !== "" && olay.matches(StandardKey.Copy)) {
            // An answer's selection as HTML and readable text.
            belgesi.secimiKopyala(yazi.textDocument, yazi.selectionStart, yazi.selectionEnd,
                                  yazi.selectedText)
            olay.accepted = true
        } else if (Kisayollar.eslesir(Kisayollar.OgeMenusu, olay.key, olay.modifiers)) {
            olay.accepted = true
            yazi.menuIstendi(yazi, cursorRectangle.x, cursorRectangle.y + cursorRectangle.height)
        }
    }
    readOnly: true
    selectByMouse: true
    // Shift+arrows extend a selection begun with a click.
    selectByKeyboard: true
    persistentSelection: false
    Accessible.role: Accessible.StaticText
    activeFocusOnTab: false
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.RichText
    selectedTextColor: secimYazisi
    horizontalAlignment: ortali ? Text.AlignHCenter : Text.AlignLeft
    onLinkActivated: function(adres) {
        if (MarkdownBelgesi.guvenliBaglanti(adres)) Qt.openUrlExternally(adres)
    }
    readonly property string metin: kaynak
    readonly property string erisimMetni: length > 0 ? getText(0, length) : ""
    Accessible.name: erisimMetni
    MarkdownBelgesi {
        id: belgesi
        belge: yazi.textDocument
        markdown: yazi.markdown
        kaynak: yazi.kaynak
        baglantiRengi: AsistanTemasi.baglanti
        cizgiRengi: AsistanTemasi.kenar
    }
    Component.onCompleted: belgesi.hazir()
    BulVurgusu {
        id: vurgu
        belge: yazi.textDocument
        aranan: yazi.aranan
        guncel: yazi.guncelBulunan
        zemin: AsistanTemasi.bulunanZemini
        guncelZemin: AsistanTemasi.guncelBulunanZemini
        yaziRengi: AsistanTemasi.bulunanMetni
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (nokta, tus) => yazi.menuIstendi(yazi, nokta.position.x, nokta.position.y)
    }
    HoverHandler {
        enabled: yazi.hoveredLink !== ""
        cursorShape: Qt.PointingHandCursor
    }
    // Shown once its text is set: a tooltip opened first keeps the text it opened with.
    DuzIpucu {
        text: yazi.hoveredLink
        visible: text !== ""
        delay: AsistanTemasi.baglantiIpucuGecikmesi
    }
}
