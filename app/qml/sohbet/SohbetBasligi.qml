import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The chat header: connection dot, title and status with "Tekrar bağlan", and the buttons for
// the phone, a new conversation, the settings and the permissions.
Rectangle {
    id: baslik
    objectName: "baslikCubugu"
    required property SohbetEkraniDurumu durum
    signal telefonIstendi()
    signal yeniKonusmaIstendi()
    signal ayarlarIstendi()

    // In a narrow window the status moves under the buttons and takes the whole width; in the
    // narrowest, "Yeni konuşma" becomes an icon and the icons draw closer, so that every button
    // stays on screen beside "Tekrar bağlan".
    readonly property bool dar: width < 560
    readonly property bool cokDar: width < (durum.baglanti.karsilandi ? 460 : 520)
    readonly property int simgeGenisligi: cokDar ? 34 : 40
    implicitHeight: Math.max(62, dis.implicitHeight + 2 * AsistanTemasi.boslukKucuk)
    color: AsistanTemasi.yuzey
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AsistanTemasi.kenar
    }

    ColumnLayout {
        id: dis
        anchors.fill: parent
        anchors.leftMargin: AsistanTemasi.boslukNormal
        anchors.rightMargin: AsistanTemasi.boslukDar
        anchors.topMargin: AsistanTemasi.boslukKucuk / 2
        anchors.bottomMargin: AsistanTemasi.boslukKucuk / 2
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            spacing: AsistanTemasi.boslukInce

            Rectangle {
                objectName: "durumNoktasi"
                implicitWidth: AsistanTemasi.durumNoktasiCapi
                implicitHeight: AsistanTemasi.durumNoktasiCapi
                radius: AsistanTemasi.durumNoktasiCapi / 2
                color: baslik.durum.baglanti.durum === SohbetBaglantisi.Bagli ? AsistanTemasi.basari
                     : baslik.durum.baglanti.durum === SohbetBaglantisi.BilgisayarYok ? AsistanTemasi.uyari
                     : AsistanTemasi.ikincilMetin
                Layout.rightMargin: AsistanTemasi.boslukKucuk
            }
            // The title with "Tekrar bağlan" beside it; under them the status, which wraps to a
            // second line when it needs to.
            ColumnLayout {
                id: sutun
                Layout.fillWidth: true
                spacing: AsistanTemasi.boslukInce / 2
                RowLayout {
                    Layout.fillWidth: true
                    spacing: AsistanTemasi.boslukKucuk
                    Label {
                        textFormat: Text.PlainText
                        objectName: "baslikSatiri"
                        text: baslik.durum.baglanti.baslikSatiri
                        font.pixelSize: AsistanTemasi.yaziNormal
                        font.bold: true
                        color: AsistanTemasi.metin
                    }
                    // Connects now instead of waiting for the next retry; after a refused
                    // identity it pairs this computer again instead.
                    AbstractButton {
                        id: tekrarBaglan
                        objectName: "tekrarBaglanDugmesi"
                        readonly property bool eslestir: baslik.durum.baglanti.kimlikReddedildi
                        visible: !baslik.durum.baglanti.karsilandi
                        focusPolicy: Qt.TabFocus
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        implicitWidth: tekrarYazisi.implicitWidth + 8
                        implicitHeight: tekrarYazisi.implicitHeight + 4
                        onClicked: eslestir ? baslik.durum.baglanti.yenidenEslestir()
                                            : baslik.durum.baglanti.baglan()
                        Accessible.name: tekrarYazisi.text
                        contentItem: Text {
                            textFormat: Text.PlainText
                            id: tekrarYazisi
                            text: tekrarBaglan.eslestir ? "Yeniden eşleştir" : "Tekrar bağlan"
                            font.pixelSize: AsistanTemasi.yaziKucuk
                            font.underline: tekrarBaglan.hovered
                            color: AsistanTemasi.vurgu
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: OdakHalkasi { hedef: tekrarBaglan }
                    }
                    Item { Layout.fillWidth: true }
                }
                Label {
                    id: altSatir
                    objectName: "altSatir"
                    parent: baslik.dar ? altSira : sutun
                    // Under the buttons it still starts where the title does.
                    leftPadding: baslik.dar ? 10 + AsistanTemasi.boslukKucuk + 2 : 0
                    Layout.fillWidth: true
                    text: baslik.durum.baglanti.altSatir
                    textFormat: Text.PlainText
                    font.pixelSize: AsistanTemasi.yaziKucuk
                    color: AsistanTemasi.ikincilMetin
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    // A cut status shows its whole text on hover.
                    HoverHandler { id: altSatirUzerinde }
                    DuzIpucu {
                        visible: altSatir.truncated && altSatirUzerinde.hovered
                        text: altSatir.text
                        delay: 400
                    }
                }
            }
            SimgeDugmesi {
                objectName: "telefonDugmesi"
                implicitWidth: baslik.simgeGenisligi
                simge: "telefon"
                ipucu: "Telefonu bağla"
                onClicked: baslik.telefonIstendi()
            }
            Button {
                id: yeniKonusma
                objectName: "yeniKonusmaDugmesi"
                visible: !baslik.cokDar
                text: "Yeni konuşma"
                flat: true
                font.capitalization: Font.MixedCase
                enabled: !baslik.durum.konusma.calisiyor
                focusPolicy: Qt.TabFocus
                onClicked: baslik.yeniKonusmaIstendi()
                OdakHalkasi { hedef: yeniKonusma; anchors.fill: parent; anchors.margins: AsistanTemasi.boslukMinik }
            }
            SimgeDugmesi {
                objectName: "yeniKonusmaSimgesi"
                implicitWidth: baslik.simgeGenisligi
                visible: baslik.cokDar
                simge: "kalem"
                ipucu: "Yeni konuşma"
                enabled: yeniKonusma.enabled
                onClicked: baslik.yeniKonusmaIstendi()
            }
            SimgeDugmesi {
                objectName: "konusmalarDugmesi"
                implicitWidth: baslik.simgeGenisligi
                simge: "gecmis"
                ipucu: "Konuşmalar (Ctrl+H)"
                onClicked: baslik.durum.konusmalariAc()
            }
            SimgeDugmesi {
                objectName: "ayarlarDugmesi"
                implicitWidth: baslik.simgeGenisligi
                simge: "ayarlar"
                ipucu: "Ayarlar"
                onClicked: baslik.ayarlarIstendi()
            }
            // The permissions button stands here while the computer reports permissions.
            IzinDugmesi {
                visible: baslik.durum.bilgisayar.izinlerVar
                eksik: baslik.durum.bilgisayar.izinEksik
                onClicked: baslik.durum.bilgisayar.izinleriGoster()
            }
        }
        // The status's place in a narrow window, aligned with the title.
        ColumnLayout {
            id: altSira
            visible: baslik.dar
            Layout.fillWidth: true
            Layout.rightMargin: AsistanTemasi.boslukKucuk
            Layout.bottomMargin: AsistanTemasi.boslukKucuk / 2
        }
    }
}
