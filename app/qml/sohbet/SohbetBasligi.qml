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

    implicitHeight: 62
    color: AsistanTemasi.yuzey
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AsistanTemasi.kenar
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: AsistanTemasi.boslukNormal
        anchors.rightMargin: 6
        spacing: 2

        Rectangle {
            objectName: "durumNoktasi"
            implicitWidth: 10
            implicitHeight: 10
            radius: 5
            color: baslik.durum.baglanti.karsilandi ? AsistanTemasi.basari : AsistanTemasi.ikincilMetin
            Layout.rightMargin: AsistanTemasi.boslukKucuk
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                objectName: "baslikSatiri"
                text: baslik.durum.baglanti.baslikSatiri
                font.pixelSize: AsistanTemasi.yaziNormal
                font.bold: true
                color: AsistanTemasi.metin
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Label {
                    id: altSatir
                    objectName: "altSatir"
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    text: baslik.durum.baglanti.altSatir
                    textFormat: Text.PlainText
                    font.pixelSize: AsistanTemasi.yaziKucuk
                    color: AsistanTemasi.ikincilMetin
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    // A cut status shows its whole text on hover.
                    HoverHandler { id: altSatirUzerinde }
                    ToolTip.visible: altSatir.truncated && altSatirUzerinde.hovered
                    ToolTip.text: altSatir.text
                    ToolTip.delay: 400
                }
                // Connects now instead of waiting for the next retry.
                AbstractButton {
                    id: tekrarBaglan
                    objectName: "tekrarBaglanDugmesi"
                    visible: !baslik.durum.baglanti.karsilandi
                    focusPolicy: Qt.TabFocus
                    implicitWidth: tekrarYazisi.implicitWidth + 8
                    implicitHeight: tekrarYazisi.implicitHeight + 4
                    onClicked: baslik.durum._baglan()
                    contentItem: Text {
                        id: tekrarYazisi
                        text: "Tekrar bağlan"
                        font.pixelSize: AsistanTemasi.yaziKucuk
                        font.underline: tekrarBaglan.hovered
                        color: AsistanTemasi.tohum
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: OdakHalkasi { hedef: tekrarBaglan }
                }
                Item { Layout.fillWidth: true }
            }
        }
        SimgeDugmesi {
            objectName: "telefonDugmesi"
            simge: "telefon"
            ipucu: "Telefonu bağla"
            onClicked: baslik.telefonIstendi()
        }
        Button {
            id: yeniKonusma
            objectName: "yeniKonusmaDugmesi"
            text: "Yeni konuşma"
            flat: true
            font.capitalization: Font.MixedCase
            enabled: !baslik.durum.konusma.calisiyor
            focusPolicy: Qt.TabFocus
            onClicked: baslik.yeniKonusmaIstendi()
            OdakHalkasi { hedef: yeniKonusma; anchors.fill: parent; anchors.margins: 4 }
        }
        SimgeDugmesi {
            objectName: "ayarlarDugmesi"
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
}
