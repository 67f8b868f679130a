import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nirvel

// Root view: title, theme and locale; its home is the desktop gate, which asks for the main screen,
// at the bottom of the window's page stack.
Page {
    id: kok
    required property NirvelAsistanUygulamasi uygulama

    readonly property string baslik: "Nirvel Asistan"
    Accessible.name: baslik

    Material.theme: AsistanTemasi.koyu ? Material.Dark : Material.Light
    Material.primary: AsistanTemasi.tohum
    Material.accent: AsistanTemasi.vurgu
    Material.foreground: AsistanTemasi.metin
    Material.background: AsistanTemasi.arkaPlan
    // Material upper-cases button labels without regard to Turkish ("İleri" would read "ILERI").
    font.capitalization: Font.MixedCase
    locale: Qt.locale("tr_TR")

    Component.onCompleted: if (Window.window) Window.window.title = baslik

    background: Rectangle {
        color: AsistanTemasi.arkaPlan
        Behavior on color { ColorAnimation { duration: AsistanTemasi.temaGecisSuresi } }
    }

    // Pages (settings, voice setup, …) open on top of the gate and its main screen.
    SayfaYigini {
        objectName: "sayfaYigini"
        anchors.fill: parent
        initialItem: MasaustuGiris {
            ayarlar: kok.uygulama.ayarlar
            indirmeSayfasi: kok.uygulama.indirmeSayfasi
            anaEkran: Component {
                AnaEkran { uygulama: kok.uygulama }
            }
        }
    }
}
