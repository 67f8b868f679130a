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
        telefonQrBileseni.createObject(ekran)
    }

    // Opens the settings screen; when it closes, the link restarts with the settings as they are.
    function ayarlarGoster() {
        ekran.durum.ayarlariAc()
    }

    // Dictation from the keyboard: Ctrl+M does what the microphone button does, Esc while
    // listening cancels like "Vazgeç"; both only while no page covers the chat.
    Shortcut {
        objectName: "kisayol-Dikte"
        sequences: Kisayollar.tuslar(Kisayollar.Dikte)
        enabled: ekran.durum.dikte.var && ekran.visible && Sayfalar.derinlik === 0
        onActivated: ekran.durum.dikte.mikrofon()
    }
    Shortcut {
        objectName: "kisayol-DikteIptal"
        sequences: Kisayollar.tuslar(Kisayollar.DikteIptal)
        enabled: ekran.durum.dikte.dinliyor && ekran.visible && Sayfalar.derinlik === 0
        onActivated: ekran.durum.dikte.dikteIptal()
    }

    SohbetEkraniDurumu {
        id: durumNesnesi
        objectName: "sohbetDurumu"
        ayarlar: ekran.ayarlar
    }
    // Desktop notifications while the window is in the background, and dictation from the
    // desktop's global shortcut.
    SohbetBildirimleri {
        durum: durumNesnesi
        pencere: ekran.Window.window
    }
    DikteKisayolu {
        durum: durumNesnesi
        pencere: ekran.Window.window
    }
    Connections {
        target: durumNesnesi.konusma
        function onAsagiKaydir() { akis.icerikGeldi() }
        function onGonderildi() { akis.sonaDon() }
        function onDuyurulsun(metin) { duyuru.duyur(metin) }
    }

    // What a screen reader says without moving the focus: a notification that shows (Orca reads
    // one when it appears), shown anew for every announcement.
    Item {
        id: duyuru
        objectName: "duyuru"
        property string metin
        width: 1
        height: 1
        visible: false
        Accessible.role: Accessible.Notification
        Accessible.name: metin
        function duyur(yeni) {
            duyuru.visible = false
            duyuru.metin = yeni
            duyuru.visible = true
        }
    }

    // Reading column: the conversation and the input row never get wider than this.
    readonly property int okumaGenisligi: 760
    readonly property real sutunGenisligi: Math.min(width, okumaGenisligi)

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
        if (ekran.durum.konusma.calisiyor) return
        ekran.durum.konusma.yeniKonusma()
        kutuyaOdaklan()
    }

    Shortcut {
        // While dictation listens, Esc is dictation's; while the find bar is open, the bar's.
        objectName: "kisayol-Durdur"
        sequences: Kisayollar.tuslar(Kisayollar.Durdur)
        enabled: ekran.visible && ekran.durum.konusma.calisiyor && !ekran.durum.dikte.dinliyor
                 && !ekran.durum.bul.acik
        onActivated: ekran.durum.konusma.durdur()
    }
    // Find in the conversation: Ctrl+F opens the bar (or selects its query again), F3 and
    // Shift+F3 go to the next and previous match, Esc closes it.
    Shortcut {
        objectName: "kisayol-Bul"
        sequences: Kisayollar.tuslar(Kisayollar.Bul)
        enabled: ekran.visible && Sayfalar.derinlik === 0
        onActivated: {
            ekran.durum.bul.ac()
            if (bulYukleyici.item) bulYukleyici.item.odakla()
        }
    }
    Shortcut {
        objectName: "kisayol-SonrakiBul"
        sequences: Kisayollar.tuslar(Kisayollar.SonrakiBul)
        enabled: ekran.visible && Sayfalar.derinlik === 0 && ekran.durum.bul.acik
        onActivated: ekran.durum.bul.sonraki()
    }
    Shortcut {
        objectName: "kisayol-OncekiBul"
        sequences: Kisayollar.tuslar(Kisayollar.OncekiBul)
        enabled: ekran.visible && Sayfalar.derinlik === 0 && ekran.durum.bul.acik
        onActivated: ekran.durum.bul.onceki()
    }
    Shortcut {
        objectName: "kisayol-BulKapat"
        sequences: Kisayollar.tuslar(Kisayollar.BulKapat)
        enabled: ekran.visible && Sayfalar.derinlik === 0 && ekran.durum.bul.acik
                 && !ekran.durum.dikte.dinliyor
        onActivated: if (bulYukleyici.item) bulYukleyici.item.kapat()
    }
    Shortcut {
        objectName: "kisayol-YeniKonusma"
        sequences: Kisayollar.tuslar(Kisayollar.YeniKonusma)
        enabled: ekran.visible && !ekran.durum.konusma.calisiyor
        onActivated: ekran.yeniKonusma()
    }
    // The conversation's text size, in steps of a tenth, kept in the preferences.
    Shortcut {
        objectName: "kisayol-YaziBuyut"
        sequences: Kisayollar.tuslar(Kisayollar.YaziBuyut)
        enabled: ekran.visible && Sayfalar.derinlik === 0
        onActivated: ekran.durum.tercihler.buyut()
    }
    Shortcut {
        objectName: "kisayol-YaziKucult"
        sequences: Kisayollar.tuslar(Kisayollar.YaziKucult)
        enabled: ekran.visible && Sayfalar.derinlik === 0
        onActivated: ekran.durum.tercihler.kucult()
    }
    Shortcut {
        objectName: "kisayol-YaziSifirla"
        sequences: Kisayollar.tuslar(Kisayollar.YaziSifirla)
        enabled: ekran.visible && Sayfalar.derinlik === 0
        onActivated: ekran.durum.tercihler.sifirla()
    }
    Shortcut {
        objectName: "kisayol-Konusmalar"
        sequences: Kisayollar.tuslar(Kisayollar.Konusmalar)
        // Also from the settings hub, which sits right on the chat.
        enabled: (ekran.visible && Sayfalar.derinlik === 0)
                 || (ekran.durum.ayarlarAcik && Sayfalar.derinlik === 1)
        onActivated: ekran.durum.konusmalariAc()
    }
    Shortcut {
        objectName: "kisayol-Kapat"
        sequences: Kisayollar.tuslar(Kisayollar.Kapat)
        enabled: ekran.visible
        onActivated: ekran.Window.window.close()
    }

    // The dialogs the chat opens over itself.
    Component { id: telefonQrBileseni; TelefonQr {} }
    Component { id: gucOnayiBileseni; GucOnayi {} }
    Component { id: izinUyarisiBileseni; IzinUyarisiPenceresi {} }
    Component { id: izinlerBileseni; IzinlerSayfasi {} }

    // The power approval and the permission views that the computer state asks for. A view
    // that cannot be built is logged and closed: a power question is answered "dismiss".
    function _gorunumAc(bilesen, kaynak, kapat) {
        const nesne = bilesen.createObject(ekran, {kaynak: kaynak})
        if (!nesne) {
            console.warn("Görünüm açılamadı:", bilesen.errorString())
            kapat()
        }
    }
    Connections {
        target: ekran.durum.bilgisayar
        function onGucOnayiIstendi(soru) { ekran._gorunumAc(gucOnayiBileseni, soru, () => soru.yanitla(false)) }
        function onIzinUyarisiIstendi(uyari) { ekran._gorunumAc(izinUyarisiBileseni, uyari, () => uyari.kapat()) }
        function onIzinSayfasiIstendi(sayfa) { ekran._gorunumAc(izinlerBileseni, sayfa, () => sayfa.kapat()) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SohbetBasligi {
            Layout.fillWidth: true
            durum: ekran.durum
            onTelefonIstendi: ekran.telefonBaglaGoster()
            onYeniKonusmaIstendi: ekran.yeniKonusma()
            onAyarlarIstendi: ekran.ayarlarGoster()
        }

        // Made only while open: a closed bar is neither built at start nor offered to screen
        // readers.
        Loader {
            id: bulYukleyici
            Layout.fillWidth: true
            active: ekran.durum.bul.acik
            visible: active
            sourceComponent: Component {
                BulCubugu {
                    bul: ekran.durum.bul
                    sutunGenisligi: ekran.sutunGenisligi
                }
            }
            // However the bar closed, the typing goes back to the input box: the bar and its
            // field are gone by then.
            Connections {
                target: ekran.durum.bul
                function onAcikDegisti() { if (!ekran.durum.bul.acik) Qt.callLater(ekran.kutuyaOdaklan) }
            }
        }

        MesajAkisi {
            id: akis
            Layout.fillWidth: true
            Layout.fillHeight: true
            durum: ekran.durum
            sutunGenisligi: ekran.sutunGenisligi
            onSonaGidildi: ekran.kutuyaOdaklan()
        }

        // Places of the voice strip, the update strip and the correction strip.
        Item {
            objectName: "sesSeridiYeri"
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
            SesSeridi {
                objectName: "sesSeridi"
                width: parent.width
                visible: ekran.durum.dikte.var && asama !== SohbetDiktesi.Bos
                asama: ekran.durum.dikte.asama
                seviye: ekran.durum.dikte.seviye
                onVazgec: ekran.durum.dikte.dikteIptal()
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
                bekliyor: ekran.durum.duzeltme.bekliyor
                ucusta: ekran.durum.duzeltme.duzeltiliyor
                bagli: ekran.durum.baglanti.karsilandi
                notMetni: ekran.durum.duzeltme.notMetni
            }
        }

        GirisSatiri {
            id: girisSatiri
            Layout.fillWidth: true
            durum: ekran.durum
            sutunGenisligi: ekran.sutunGenisligi
        }
    }

    // Files dragged over the chat go into the request by their paths.
    BirakmaAlani {
        anchors.fill: parent
        dosyalar: ekran.durum.girdi.dosyalar
    }
}
