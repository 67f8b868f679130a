import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The settings hub: rows that open the other set-up screens, the app's version and this
// installation's device number. A page of the window's page stack; back closes it.
Page {
    id: ekran
    objectName: "ayarlarEkrani"
    Accessible.name: "Ayarlar"
    property Ayarlar ayarlar
    // The history whose archive "Geçmişi temizle" clears (the chat's own when empty).
    property string gecmisYolu

    AyarlarEkraniDurumu {
        id: durum
        objectName: "ayarlarDurumu"
        ayarlar: ekran.ayarlar
        gecmisYolu: ekran.gecmisYolu
    }
    // Read once per change: every read builds the list anew.
    readonly property var satirlar: durum.satirlar

    // Room above row `i`: more above a section's header, a little between two cards.
    function ustBosluk(i) {
        if (i === 0) return 0
        const tur = satirlar[i].tur
        if (tur === AyarlarEkraniDurumu.Baslik) return AsistanTemasi.boslukBolumArasi
        const kart = t => t === AyarlarEkraniDurumu.Acilir || t === AyarlarEkraniDurumu.Bilgi
                          || t === AyarlarEkraniDurumu.Gorunum || t === AyarlarEkraniDurumu.Anahtar
        return kart(tur) && kart(satirlar[i - 1].tur) ? AsistanTemasi.boslukKartArasi : 0
    }

    // What an opening row opens. Pages stack on top of the hub; closing one shows the hub
    // again as it was.
    function ac(acilan) {
        switch (acilan) {
        case AyarlarEkraniDurumu.Kurulum:
            Sayfalar.git(Sayfalar.Sihirbaz, {
                baslik: "Kurulum ve izinler",
                kapatilabilir: true,
                bitince: function() { Sayfalar.geri() }
            })
            break
        case AyarlarEkraniDurumu.Telefon:
            Qt.createComponent("TelefonQr.qml").createObject(ekran)
            break
        case AyarlarEkraniDurumu.Ses:
            Sayfalar.git(Sayfalar.SesKurulum, { ayarlar: ekran.ayarlar })
            break
        case AyarlarEkraniDurumu.Tanitim:
            // Finishing or skipping only closes the page; the intro flag stays as it is.
            Sayfalar.git(Sayfalar.Tanitim, { bitince: function() { Sayfalar.geri() } })
            break
        case AyarlarEkraniDurumu.GecmisiTemizle:
            Qt.createComponent("GecmisiTemizle.qml").createObject(ekran, { durum: durum })
            break
        }
    }

    background: Rectangle { color: AsistanTemasi.arkaPlan }

    // The top bar is laid out with the list, not as the page's header: a page hidden under
    // another one drops its header from the layout, which would clamp the list's position.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SayfaBasligi {
            Layout.fillWidth: true
            metin: "Ayarlar"
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "ayarlarYukleniyor"
                anchors.centerIn: parent
                visible: !durum.yuklendi
                running: visible
            }

            ScrollView {
                id: kaydirici
                objectName: "ayarlarListesi"
                anchors.fill: parent
                visible: durum.yuklendi
                contentWidth: availableWidth

                ColumnLayout {
                    width: Math.min(kaydirici.availableWidth - 32, 560)
                    x: (kaydirici.availableWidth - width) / 2
                    spacing: 0

                    Item { implicitHeight: 16 }

                    Repeater {
                        model: ekran.satirlar
                        delegate: Loader {
                            id: yukleyici
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            Layout.topMargin: ekran.ustBosluk(index)
                            sourceComponent: yukleyici.modelData.tur === AyarlarEkraniDurumu.Baslik ? baslikBileseni
                                           : yukleyici.modelData.tur === AyarlarEkraniDurumu.Acilir ? acilirBileseni
                                           : yukleyici.modelData.tur === AyarlarEkraniDurumu.Bilgi ? bilgiBileseni
                                           : yukleyici.modelData.tur === AyarlarEkraniDurumu.Gorunum ? gorunumBileseni
                                           : yukleyici.modelData.tur === AyarlarEkraniDurumu.Anahtar ? anahtarBileseni
                                           : ipucuBileseni
                            Component {
                                id: baslikBileseni
                                BolumBasligi {
                                    objectName: "ayarlarBasligi"
                                    metin: yukleyici.modelData.metin
                                    bottomPadding: 10
                                }
                            }
                            Component {
                                id: acilirBileseni
                                AcilirSatir {
                                    objectName: "ayarlar-" + yukleyici.modelData.ad
                                    baslik: yukleyici.modelData.baslik
                                    aciklama: yukleyici.modelData.aciklama
                                    onClicked: ekran.ac(yukleyici.modelData.acilan)
                                }
                            }
                            Component {
                                id: bilgiBileseni
                                Satir {
                                    objectName: "ayarlar-" + yukleyici.modelData.ad
                                    etiket: yukleyici.modelData.etiket
                                    deger: yukleyici.modelData.deger
                                }
                            }
                            Component {
                                id: gorunumBileseni
                                GorunumSatiri {
                                    objectName: "ayarlar-" + yukleyici.modelData.ad
                                    etiket: yukleyici.modelData.etiket
                                    secenekler: yukleyici.modelData.secenekler
                                    secili: yukleyici.modelData.secili
                                    onSecildi: function(i) { durum.gorunumSec(i) }
                                }
                            }
                            Component {
                                id: anahtarBileseni
                                AnahtarSatiri {
                                    objectName: "ayarlar-" + yukleyici.modelData.ad
                                    baslik: yukleyici.modelData.baslik
                                    aciklama: yukleyici.modelData.aciklama
                                    acik: yukleyici.modelData.acik
                                    onDegisti: acik => durum.anahtarDegistir(yukleyici.modelData.ad, acik)
                                }
                            }
                            Component {
                                id: ipucuBileseni
                                Ipucu {
                                    objectName: yukleyici.modelData.ad ? "ayarlar-" + yukleyici.modelData.ad
                                                                       : "ayarlarIpucu"
                                    metin: yukleyici.modelData.metin
                                }
                            }
                        }
                    }

                    Item { implicitHeight: 24 }
                }
            }
        }
    }

    // A card that opens a screen: title, one-line hint and a chevron; tinted while hovered,
    // focused or pressed.
    component AcilirSatir: AbstractButton {
        id: satir
        property string baslik
        property string aciklama
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.name: baslik
        Accessible.description: aciklama
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        leftPadding: 14
        rightPadding: 10
        topPadding: AsistanTemasi.boslukOrta
        bottomPadding: AsistanTemasi.boslukOrta

        background: Rectangle {
            radius: 12
            color: AsistanTemasi.kartZemini
            border.width: 1
            border.color: AsistanTemasi.kartKenari
            // Material's ripple tint from public types: one layer while hovered or focused,
            // a second one while pressed.
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: satir.Material.rippleColor
                visible: satir.down || satir.visualFocus || satir.hovered
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: satir.Material.rippleColor
                    opacity: satir.pressed ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 150 } }
                }
            }
        }

        contentItem: RowLayout {
            spacing: AsistanTemasi.boslukKucuk
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Label {
                    Layout.fillWidth: true
                    text: satir.baslik
                    font.pixelSize: AsistanTemasi.yaziNormal  // 14.5, rounded to a whole pixel
                    font.weight: Font.DemiBold
                    color: AsistanTemasi.metin
                    elide: Text.ElideRight
                }
                Label {
                    Layout.fillWidth: true
                    text: satir.aciklama
                    font.pixelSize: AsistanTemasi.yaziKucuk
                    lineHeight: 1.4
                    color: AsistanTemasi.ikincilMetin
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Label {
                text: "›"
                font.pixelSize: 22
                color: AsistanTemasi.solukMetin
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    // A setting that is on or off: title and hint beside a switch; the whole card toggles it.
    component AnahtarSatiri: AbstractButton {
        id: anahtarSatiri
        property string baslik
        property string aciklama
        property bool acik
        signal degisti(bool acik)
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: degisti(!acik)
        leftPadding: 14
        rightPadding: AsistanTemasi.boslukKucuk
        topPadding: AsistanTemasi.boslukOrta
        bottomPadding: AsistanTemasi.boslukOrta
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: acik
        Accessible.name: baslik

        background: Rectangle {
            radius: 12
            color: anahtarSatiri.visualFocus || anahtarSatiri.hovered
                   ? AsistanTemasi.uzerindeZemin : AsistanTemasi.kartZemini
            border.width: 1
            border.color: AsistanTemasi.kartKenari
        }

        contentItem: RowLayout {
            spacing: AsistanTemasi.boslukKucuk
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Label {
                    Layout.fillWidth: true
                    text: anahtarSatiri.baslik
                    font.pixelSize: AsistanTemasi.yaziNormal
                    font.weight: Font.DemiBold
                    color: AsistanTemasi.metin
                    elide: Text.ElideRight
                }
                Label {
                    Layout.fillWidth: true
                    text: anahtarSatiri.aciklama
                    font.pixelSize: AsistanTemasi.yaziKucuk
                    lineHeight: 1.4
                    color: AsistanTemasi.ikincilMetin
                    wrapMode: Text.WordWrap
                }
            }
            Switch {
                objectName: "anahtar"
                checked: anahtarSatiri.acik
                focusPolicy: Qt.NoFocus
                Layout.alignment: Qt.AlignVCenter
                // The card is the checkable control a reader announces; the switch only shows it.
                Accessible.ignored: true
                // The card decides: the switch follows the stored value.
                onToggled: {
                    anahtarSatiri.degisti(checked)
                    checked = Qt.binding(() => anahtarSatiri.acik)
                }
            }
        }
    }

    // A read-only fact: the label on the left, the value on the right in a monospaced font.
    component Satir: Rectangle {
        property string etiket
        property string deger
        implicitHeight: satirIcerik.implicitHeight + 24
        radius: 12
        color: AsistanTemasi.kartZemini
        border.width: 1
        border.color: AsistanTemasi.kartKenari
        RowLayout {
            id: satirIcerik
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: AsistanTemasi.boslukOrta
            Label {
                text: etiket
                font.pixelSize: AsistanTemasi.yaziOrta
                color: AsistanTemasi.ikincilMetin
            }
            Label {
                objectName: "ayarlarDegeri"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: deger
                font.family: "monospace"
                font.pixelSize: AsistanTemasi.yaziOrta
                font.weight: Font.DemiBold
                color: AsistanTemasi.metin
                elide: Text.ElideLeft
            }
        }
    }

    // Light or dark: the label and one radio button per choice, under it.
    component GorunumSatiri: Rectangle {
        id: gorunumSatiri
        property string etiket
        property var secenekler: []
        property int secili
        signal secildi(int secilen)
        implicitHeight: gorunumIcerik.implicitHeight + 2 * AsistanTemasi.boslukOrta
        radius: 12
        color: AsistanTemasi.kartZemini
        border.width: 1
        border.color: AsistanTemasi.kartKenari
        Accessible.role: Accessible.Grouping
        Accessible.name: etiket
        ColumnLayout {
            id: gorunumIcerik
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: AsistanTemasi.boslukOrta
            anchors.bottomMargin: AsistanTemasi.boslukOrta
            spacing: 0
            Label {
                text: gorunumSatiri.etiket
                font.pixelSize: AsistanTemasi.yaziNormal
                font.weight: Font.DemiBold
                color: AsistanTemasi.metin
            }
            RowLayout {
                Layout.leftMargin: -8
                spacing: 0
                Repeater {
                    model: gorunumSatiri.secenekler
                    RadioButton {
                        required property string modelData
                        required property int index
                        objectName: "gorunum-" + index
                        text: modelData
                        checked: index === gorunumSatiri.secili
                        font.pixelSize: AsistanTemasi.yaziGovde
                        Keys.onReturnPressed: gorunumSatiri.secildi(index)
                        Keys.onEnterPressed: gorunumSatiri.secildi(index)
                        onToggled: if (checked) gorunumSatiri.secildi(index)
                    }
                }
            }
        }
    }

    component Ipucu: Label {
        property string metin
        topPadding: 6
        text: metin
        wrapMode: Text.WordWrap
        font.pixelSize: AsistanTemasi.yaziKucuk
        lineHeight: 1.4
        // Grey that keeps 4.5:1 on the window's ground.
        color: AsistanTemasi.aciklamaMetni
    }
}
