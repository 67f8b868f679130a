import QtQuick
import Nirvel

// "Kopyala", which says "Kopyalandı" for a moment after it copied.
KucukDugme {
    id: kopya
    signal kopyala()
    property bool oldu: false
    // On the user's navy bubble: its own light colours.
    property bool kullanicida: false
    yazi: oldu ? "Kopyalandı ✓" : "Kopyala"
    renk: kullanicida ? AsistanTemasi.kullaniciSaati
                      : oldu ? AsistanTemasi.basariMetni : AsistanTemasi.vurgu
    uzerindeRenk: kullanicida ? AsistanTemasi.kullaniciDugmeZemini : AsistanTemasi.uzerindeZemin
    odakRengi: kullanicida ? AsistanTemasi.kullaniciMetni : AsistanTemasi.tohum
    onClicked: { kopya.kopyala(); oldu = true; geriAl.restart() }
    Timer { id: geriAl; interval: AsistanTemasi.kopyalandiSuresi; onTriggered: kopya.oldu = false }
}
