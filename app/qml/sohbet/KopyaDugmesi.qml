import QtQuick
import Nirvel

// "Kopyala", which says "Kopyalandı" for a moment after it copied.
KucukDugme {
    id: kopya
    signal kopyala()
    property bool oldu: false
    yazi: oldu ? "Kopyalandı ✓" : "Kopyala"
    renk: oldu ? AsistanTemasi.basariMetni : AsistanTemasi.vurgu
    onClicked: { kopya.kopyala(); oldu = true; geriAl.restart() }
    Timer { id: geriAl; interval: AsistanTemasi.kopyalandiSuresi; onTriggered: kopya.oldu = false }
}
