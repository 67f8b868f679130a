import QtQuick
import QtQuick.Controls
import Nirvel

// The window's one page stack: its first item is the main content; pages that Sayfalar asks for
// are pushed on top and closed with the top bar's back control, Esc or the mouse's back button.
// When a page closes, the keyboard focus goes back to where it was on the page below.
StackView {
    id: yigin

    // Parallel to the pages above the first item: the request's number and the item that had
    // the focus before the page opened.
    property var _kimlikler: []
    // The page each of those is (a Sayfa, or -1 for a test's page by address).
    property var _turler: []
    // The shortcuts page is on top: its key does not open it a second time.
    property bool _kisayollarUstte: false
    property var _odaklar: []

    // The view of each page the app asks for.
    Component { id: sesKurulumSayfasi; SesKurulumEkrani {} }
    Component { id: ayarlarSayfasi; AyarlarEkrani {} }
    Component { id: tanitimSayfasi; TanitimEkrani {} }
    Component { id: konusmalarSayfasi; KonusmalarSayfasi {} }
    Component { id: konusmaKaydiSayfasi; KonusmaKaydi {} }
    Component { id: kisayolSayfasi; KisayollarSayfasi {} }
    function _bilesen(sayfa) {
        switch (sayfa) {
        case Sayfalar.SesKurulum: return sesKurulumSayfasi
        case Sayfalar.Ayarlar: return ayarlarSayfasi
        case Sayfalar.Tanitim: return tanitimSayfasi
        case Sayfalar.Konusmalar: return konusmalarSayfasi
        case Sayfalar.KonusmaKaydi: return konusmaKaydiSayfasi
        case Sayfalar.KisayolListesi: return kisayolSayfasi
        // The setup wizard and its web engine are loaded only when asked for.
        case Sayfalar.Sihirbaz: return Qt.createComponent("SihirbazEkrani.qml")
        }
        return null
    }

    // `sayfa` is a Sayfa, or the address of a page outside the app (a test's).
    function _ac(kimlik, sayfa, ozellikler) {
        const bilesen = typeof sayfa === "number" ? _bilesen(sayfa) : Qt.createComponent(sayfa)
        // A page that cannot be built is refused before it reaches the stack.
        const odak = Window.activeFocusItem
        const oge = bilesen && bilesen.status === Component.Ready ? yigin.push(bilesen, ozellikler) : null
        if (!oge || oge === yigin.get(0)) {
            console.warn("Sayfa açılamadı:", sayfa, bilesen ? bilesen.errorString() : "")
            Sayfalar.kapandi(kimlik)
            return
        }
        _kimlikler.push(kimlik)
        _turler.push(typeof sayfa === "number" ? sayfa : -1)
        _kisayollarUstte = sayfa === Sayfalar.KisayolListesi
        _odaklar.push(odak)
        oge.forceActiveFocus()
    }

    // Reports every page that has left the stack, whoever popped it.
    function _esitle() {
        while (_kimlikler.length > Math.max(0, yigin.depth - 1)) {
            Sayfalar.kapandi(_kimlikler.pop())
            _turler.pop()
            _kisayollarUstte = _turler.length > 0 && _turler[_turler.length - 1] === Sayfalar.KisayolListesi
            _donulecek = _odaklar.pop()
            odakSayaci.restart()
        }
    }

    // The stack gives the focus to its new top item at the end of pop(); the item that had the
    // focus before the page opened gets it back after that, once any transition is over.
    property var _donulecek: null
    function _odakVer() {
        if (yigin.busy)
            return
        const odak = _donulecek
        _donulecek = null
        if (odak && odak.visible !== undefined)
            odak.forceActiveFocus()
        else if (odak !== null && yigin.currentItem)
            yigin.currentItem.forceActiveFocus()
    }

    onDepthChanged: _esitle()
    onBusyChanged: _odakVer()
    // Runs right after pop() has returned; goes with the stack.
    Timer {
        id: odakSayaci
        interval: 0
        onTriggered: yigin._odakVer()
    }

    Connections {
        target: Sayfalar
        function onAcilmasiIstendi(kimlik, sayfa, ozellikler) { yigin._ac(kimlik, sayfa, ozellikler) }
        function onGeriIstendi() { if (yigin.depth > 1) yigin.pop() }
    }

    // A window closed with pages open leaves no one waiting.
    Component.onDestruction: {
        while (_kimlikler.length > 0)
            Sayfalar.kapandi(_kimlikler.pop())
    }

    Shortcut {
        objectName: "kisayol-Geri"
        sequences: Kisayollar.tuslar(Kisayollar.Geri)
        enabled: yigin.depth > 1
        onActivated: Sayfalar.geri()
    }
    // The list of keys, from wherever the user is; once.
    Shortcut {
        objectName: "kisayol-KisayolListesi"
        sequences: Kisayollar.tuslar(Kisayollar.KisayolListesi)
        enabled: !yigin._kisayollarUstte
        onActivated: Sayfalar.git(Sayfalar.KisayolListesi)
    }

    // Only the back button: every other press and the wheel go on to the items below.
    MouseArea {
        parent: yigin
        anchors.fill: parent
        z: 1000
        acceptedButtons: Qt.BackButton
        enabled: yigin.depth > 1
        onClicked: Sayfalar.geri()
    }
}
