import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nirvel

// The conversation: the message list with its scroll bar, the way back to the end, and the
// empty conversation's hint.
Item {
    id: akis
    required property SohbetEkraniDurumu durum
    // Width of the reading column the bubbles sit in.
    required property real sutunGenisligi
    // "Sona git" was pressed: the typing goes on in the input box.
    signal sonaGidildi()

    // The list follows new content only while the reader is at its end; otherwise a button
    // offers the way back and shows that something new arrived.
    property bool sonaBagli: true
    property bool yeniIcerik: false
    property bool kendiKaydirmam: false

    // The controller added content.
    function icerikGeldi() {
        if (akis.sonaBagli) {
            if (!kaydirmaZamani.running) kaydirmaZamani.start()
        } else {
            akis.yeniIcerik = true
        }
    }

    // The user's own request: back to the end, wherever the reader was.
    function sonaDon() {
        secimSahibi.hepsiniBirak()
        akis.sonaBagli = true
        akis.yeniIcerik = false
        if (!kaydirmaZamani.running) kaydirmaZamani.start()
    }

    // Scrolls once the frame that shows the latest change has been laid out.
    Timer {
        id: kaydirmaZamani
        interval: 20
        onTriggered: akis.sonaKaydir(true)
    }
    NumberAnimation {
        id: kaydirma
        target: liste
        property: "contentY"
        duration: 220
        easing.type: Easing.OutCubic
        // The list's extent is an estimate until its last rows are built, so the end reached
        // by the animation is checked against the real one.
        onStopped: if (akis.sonaBagli) akis.sonaKaydir(false)
    }
    // The end is taken from the list itself (positionViewAtEnd builds and places the last
    // row), never from originY + contentHeight: that estimate moves as rows are built, and a
    // scroll aimed at it could leave the view past the end with nothing drawn.
    function sonaKaydir(animasyonla) {
        if (!liste.visible) return
        akis.kendiKaydirmam = true
        const simdiki = liste.contentY
        liste.positionViewAtEnd()
        const hedef = liste.contentY
        if (animasyonla && Math.abs(hedef - simdiki) > 1) {
            liste.contentY = simdiki
            kaydirma.stop()
            kaydirma.from = simdiki
            kaydirma.to = hedef
            akis.kendiKaydirmam = false
            kaydirma.start()
        } else {
            akis.kendiKaydirmam = false
        }
        akis.sonaBagli = true
        akis.yeniIcerik = false
    }
    // Keeps a list that follows at its end; does nothing while it is there already, so that
    // the list's own re-estimates after a jump cannot keep it jumping.
    function sondaTut() {
        if (akis.sonaBagli && !kaydirma.running && !kaydirmaZamani.running && !akis.sondaMi())
            akis.sonaKaydir(false)
    }
    function sondaMi() {
        const son = liste.originY + liste.contentHeight + liste.bottomMargin - liste.height
        return liste.contentY >= son - 8 || liste.atYEnd
    }

    // Find in the conversation: the current match is brought into sight, inside its row when
    // the row is taller than the list; a new search starts from the first row in view.
    function bulunanaGit() {
        const satir = akis.durum.bul.guncelSatir
        if (satir < 0 || !liste.visible) return
        kaydirma.stop()
        kaydirmaZamani.stop()
        liste.positionViewAtIndex(satir, ListView.Contain)
        // The rows built on the way can move the row from where the estimate put it: the row,
        // or the match in a row taller than the list, is brought inside by its real place.
        const oge = liste.itemAtIndex(satir)
        if (oge) {
            let ust = oge.y
            let alt = oge.y + oge.height
            const yer = oge.bulunanYeri()
            if (alt - ust > liste.height && yer) {
                ust = oge.y + yer.y - AsistanTemasi.boslukNormal
                alt = oge.y + yer.y + yer.height + AsistanTemasi.boslukNormal
            }
            // A little of what stands around it shows too.
            ust -= AsistanTemasi.boslukOrta
            alt += AsistanTemasi.boslukOrta
            let hedef = liste.contentY
            if (ust < hedef)
                hedef = ust
            else if (alt > hedef + liste.height)
                hedef = alt - liste.height
            const enAz = liste.originY - liste.topMargin
            const enCok = Math.max(enAz, liste.originY + liste.contentHeight + liste.bottomMargin - liste.height)
            liste.contentY = Math.min(enCok, Math.max(enAz, hedef))
        }
        akis.sonaBagli = akis.sondaMi()
        if (akis.sonaBagli) akis.yeniIcerik = false
    }
    Connections {
        target: akis.durum.bul
        function onGosterilsin() { akis.bulunanaGit() }
    }
    Binding {
        target: akis.durum.bul
        property: "gorunenSatir"
        when: akis.durum.bul.acik
        value: liste.indexAt(liste.width / 2, liste.contentY + AsistanTemasi.balonKenarBoslugu)
    }

    ListView {
        id: liste
        objectName: "mesajListesi"
        Accessible.role: Accessible.List
        Accessible.name: "Konuşma"
        anchors.fill: parent
        visible: akis.durum.konusma.mesajlar.sayi > 0
        clip: true
        model: akis.durum.konusma.mesajlar.satirlar
        topMargin: AsistanTemasi.balonKenarBoslugu
        bottomMargin: AsistanTemasi.boslukInce
        boundsBehavior: Flickable.StopAtBounds
        readonly property real cubukYeri: Math.max(0, (width - akis.sutunGenisligi) / 2)
        delegate: BalonSatiri {
            width: ListView.view.width
            sutun: akis.sutunGenisligi
            satirlar: akis.durum.konusma.mesajlar.satirlar
            olcek: akis.durum.tercihler.yaziOlcegi
            gonderilebilir: akis.durum.girdi.gonderilebilir
            aranan: akis.durum.bul.vurgulanan
            guncelBulunan: index === akis.durum.bul.guncelSatir ? akis.durum.bul.satirdakiSira : -1
            onMenuIstendi: (metin, x, y, zengin) => balonMenusu.ac(metin, x, y, zengin, index)
            secim: secimSahibi
            onTekrarIstendi: metin => akis.durum.tekrarGonder(metin)
        }
        onContentYChanged: {
            if (akis.kendiKaydirmam || kaydirma.running) return
            akis.sonaBagli = akis.sondaMi()
            if (akis.sonaBagli) akis.yeniIcerik = false
        }
        // A list that was at its end stays there when its text or its size changes.
        onContentHeightChanged: Qt.callLater(akis.sondaTut)
        onHeightChanged: Qt.callLater(akis.sondaTut)
        onWidthChanged: Qt.callLater(akis.sondaTut)
        onVisibleChanged: if (visible) { akis.sonaBagli = true; Qt.callLater(akis.sonaKaydir, false) }
        // Rows shift: a whole message selected by its row number is let go.
        onCountChanged: secimSahibi.birak()
        // A press beside the selected text ends the selection, as in any document.
        TapHandler {
            onTapped: function(nokta) {
                const s = secimSahibi.sahip
                if (!s || !s.contains(s.mapFromItem(null, nokta.scenePosition)))
                    secimSahibi.hepsiniBirak()
            }
        }
    }

    // The conversation's one selection: selecting in a bubble ends the selection in any other,
    // and "Tümünü seç" selects a whole message, every piece of it, and copies it whole.
    QtObject {
        id: secimSahibi
        objectName: "secimSahibi"
        property TextEdit sahip: null
        // A row of the message selected whole, or -1.
        property int tumMesaj: -1
        property bool _seciyor: false
        function al(metin) {
            if (_seciyor) return
            if (tumMesaj >= 0) birak()
            if (sahip && sahip !== metin) sahip.deselect()
            sahip = metin
        }
        function hepsiniBirak() {
            birak()
            if (sahip) sahip.deselect()
            sahip = null
        }
        function birak() {
            if (tumMesaj < 0) return
            tumMesaj = -1
            const k = liste.contentItem.children
            for (let i = 0; i < k.length; ++i)
                if (k[i].secim === secimSahibi) k[i].secimiBirak()
        }
        function tumunuSec(satir) {
            if (sahip) sahip.deselect()
            sahip = null
            tumMesaj = satir
            _seciyor = true
            const k = liste.contentItem.children
            for (let i = 0; i < k.length; ++i)
                if (k[i].secim === secimSahibi
                        && akis.durum.konusma.mesajlar.satirlar.ayniMesaj(k[i].index, satir))
                    k[i].tumunuSec()
            _seciyor = false
        }
        function yeniParca(satir, parca) {
            if (tumMesaj < 0 || !akis.durum.konusma.mesajlar.satirlar.ayniMesaj(satir, tumMesaj)) return
            _seciyor = true
            parca.tumunuSec()
            _seciyor = false
        }
        // Ctrl+C in a piece of the message selected whole copies the whole message.
        function tumunuKopyala(metin) {
            if (tumMesaj < 0) return false
            akis.durum.konusma.mesajlar.satirlar.mesajiKopyala(tumMesaj)
            return true
        }
    }

    // The scroll bar, narrower than the bubbles' 14-pixel margin so that it never covers
    // them. It only follows the list and moves it while dragged: attached to the list,
    // its clamping wrote the position back while the list re-estimated its rows, and
    // the two could chase each other without end.
    ScrollBar {
        id: cubuk
        objectName: "kaydirmaCubugu"
        Accessible.name: "Konuşmayı kaydır"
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
        anchors.rightMargin: AsistanTemasi.boslukOrta + liste.cubukYeri
        anchors.bottomMargin: AsistanTemasi.boslukOrta
        visible: liste.visible && !akis.sonaBagli
        focusPolicy: Qt.TabFocus
        width: 44
        height: 44
        text: "↓"
        Accessible.name: "Sona git"
        font.pixelSize: AsistanTemasi.yaziSonaGit
        Material.background: AsistanTemasi.yuzey
        Material.foreground: AsistanTemasi.vurgu
        ToolTip.visible: hovered
        ToolTip.text: "Sona git"
        ToolTip.delay: 500
        onClicked: {
            akis.sonaBagli = true
            akis.sonaKaydir(true)
            akis.sonaGidildi()
        }
        Rectangle {
            objectName: "yeniIcerikIsareti"
            visible: akis.yeniIcerik
            width: 12
            height: 12
            radius: AsistanTemasi.kucukKoseYaricapi
            color: AsistanTemasi.basari
            border.color: AsistanTemasi.yuzey
            border.width: 2
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: AsistanTemasi.boslukMinik
        }
        OdakHalkasi { hedef: sonaDugmesi; anchors.fill: parent; anchors.margins: AsistanTemasi.boslukMinik; radius: width / 2 }
    }

    // A bubble's right-click menu. It only copies and selects: a link is copied as text, never
    // opened or fetched from here. A selection of an answer's rendered text is copied as HTML
    // and readable text, any other as plain text.
    Menu {
        id: balonMenusu
        objectName: "balonMenusu"
        property TextEdit hedef
        property string baglanti
        // Taken when the menu opens: the menu takes the focus, and the selection may go with it.
        property string secili
        property int secimBasi
        property int secimSonu
        // The rendered answer's document, or null; null too once its text is gone.
        property QtObject zenginBelge
        property bool tumunuSec
        property int satir: -1
        // The message is selected whole: "Kopyala" copies all of it.
        property bool tumu: false
        function ac(metin, x, y, zengin, satirNo) {
            hedef = metin
            satir = satirNo
            baglanti = metin.linkAt(x, y)
            // A message selected whole is copied whole.
            tumu = secimSahibi.tumMesaj >= 0
                    && akis.durum.konusma.mesajlar.satirlar.ayniMesaj(satirNo, secimSahibi.tumMesaj)
            secili = tumu ? akis.durum.konusma.mesajlar.satirlar.mesajKaynagi(satirNo)
                          : metin.selectedText.replace(/[\u2028\u2029]/g, "\n")
            secimBasi = metin.selectionStart
            secimSonu = metin.selectionEnd
            zenginBelge = zengin ? metin.textDocument : null
            tumunuSec = false
            popup(metin, x, y)
        }
        // The selection is made once the focus is back on the text.
        onClosed: {
            if (hedef) hedef.forceActiveFocus()
            if (tumunuSec && hedef) {
                if (satir >= 0)
                    secimSahibi.tumunuSec(satir)
                else
                    hedef.selectAll()
            }
            hedef = null
        }
        MenuItem {
            objectName: "menuKopyala"
            text: "Kopyala"
            enabled: balonMenusu.secili !== ""
            onTriggered: {
                const satirlar = akis.durum.konusma.mesajlar.satirlar
                if (balonMenusu.tumu)
                    satirlar.mesajiKopyala(balonMenusu.satir)
                else
                    satirlar.secimiKopyala(balonMenusu.zenginBelge, balonMenusu.secimBasi,
                                           balonMenusu.secimSonu, balonMenusu.secili)
            }
        }
        MenuItem {
            objectName: "menuTumunuSec"
            text: "Tümünü seç"
            onTriggered: balonMenusu.tumunuSec = true
        }
        MenuItem {
            objectName: "menuBaglantiyiKopyala"
            text: "Bağlantıyı kopyala"
            visible: balonMenusu.baglanti !== ""
            height: visible ? implicitHeight : 0
            onTriggered: akis.durum.konusma.mesajlar.satirlar.panoyaYaz(balonMenusu.baglanti)
        }
    }

    BosEkran {
        objectName: "bosEkran"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 380)
        visible: akis.durum.konusma.mesajlar.sayi === 0
        kimlikReddedildi: akis.durum.baglanti.kimlikReddedildi
        gonderTusu: akis.durum.tercihler.gonderTusu
        enterIleGonder: akis.durum.tercihler.enterIleGonder
    }
}
