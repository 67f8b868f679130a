import QtQuick
import Nirvel

// The main-screen choice: the intro until it has been finished once, then the chat screen.
// The chat screen is created once and kept for as long as this item is shown.
Item {
    id: ana
    required property NirvelAsistanUygulamasi uygulama

    Loader {
        anchors.fill: parent
        sourceComponent: ana.uygulama.tanitim ? tanitimBileseni : sohbetBileseni
    }

    Component {
        id: tanitimBileseni
        TanitimEkrani {
            bitince: function() { ana.uygulama.tanitimBitti() }
        }
    }

    Component {
        id: sohbetBileseni
        SohbetEkrani {
            ayarlar: ana.uygulama.ayarlar
        }
    }
}
