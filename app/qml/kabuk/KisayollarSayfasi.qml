import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// Every key of the app, grouped, as the key table gives them: the same table the views bind
// their shortcuts from. A page of the window's page stack; back closes it.
Page {
    id: sayfa
    objectName: "kisayollarSayfasi"
    Accessible.name: "Klavye kısayolları"
    background: Rectangle { color: AsistanTemasi.arkaPlan }

    readonly property var satirlar: Kisayollar.liste()
    // Narrower than this, a row's keys go under its description.
    readonly property int ikiSutunEnAz: 420

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SayfaBasligi {
            Layout.fillWidth: true
            metin: "Klavye kısayolları"
        }

        ListView {
            id: liste
            objectName: "kisayolListesi"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            focus: true
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
            model: sayfa.satirlar
            topMargin: AsistanTemasi.boslukNormal
            bottomMargin: AsistanTemasi.boslukNormal
            ScrollBar.vertical: ScrollBar {
                objectName: "kisayolKaydirma"
                Accessible.name: "Kısayolları kaydır"
            }
            // Arrows and Page keys scroll the list: the page has nothing else to focus.
            Keys.onUpPressed: liste.kaydir(-AsistanTemasi.boslukBuyuk * 2)
            Keys.onDownPressed: liste.kaydir(AsistanTemasi.boslukBuyuk * 2)
            Keys.onPressed: function(olay) {
                if (olay.key === Qt.Key_PageDown || olay.key === Qt.Key_PageUp) {
                    liste.kaydir((olay.key === Qt.Key_PageDown ? 0.9 : -0.9) * height)
                    olay.accepted = true
                }
            }
            function kaydir(fark) {
                contentY = Math.max(originY - topMargin,
                                    Math.min(contentY + fark, originY + contentHeight - height + bottomMargin))
            }

            section.property: "grup"
            section.delegate: Item {
                id: bolumSatiri
                required property string section
                width: liste.width
                implicitHeight: bolum.implicitHeight + AsistanTemasi.boslukNormal
                BolumBasligi {
                    id: bolum
                    x: sayfa.satirKenari(liste.width)
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: AsistanTemasi.boslukKartArasi
                    metin: bolumSatiri.section
                }
            }

            delegate: Item {
                id: satir
                required property var modelData
                width: liste.width
                implicitHeight: icerik.implicitHeight + AsistanTemasi.boslukKartArasi
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.ad + ": " + modelData.tuslar

                KartZemini {
                    x: sayfa.satirKenari(liste.width)
                    width: sayfa.satirGenisligi(liste.width)
                    height: icerik.implicitHeight
                }
                // The keys beside the description where both fit, under it on a narrow window.
                GridLayout {
                    id: icerik
                    x: sayfa.satirKenari(liste.width) + AsistanTemasi.kartYatayDolgu
                    width: sayfa.satirGenisligi(liste.width) - 2 * AsistanTemasi.kartYatayDolgu
                    columns: width >= sayfa.ikiSutunEnAz ? 2 : 1
                    columnSpacing: AsistanTemasi.boslukOrta
                    rowSpacing: AsistanTemasi.boslukMinik
                    Item { Layout.columnSpan: icerik.columns; implicitHeight: AsistanTemasi.boslukOrta - icerik.rowSpacing }
                    Label {
                        objectName: "kisayolAdi"
                        Layout.fillWidth: true
                        text: satir.modelData.ad
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: AsistanTemasi.yaziOrta
                        color: AsistanTemasi.metin
                    }
                    Label {
                        objectName: "kisayolTuslari"
                        Layout.alignment: icerik.columns === 2 ? Qt.AlignRight | Qt.AlignVCenter : Qt.AlignLeft
                        Layout.maximumWidth: icerik.width
                        text: satir.modelData.tuslar
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: "monospace"
                        font.pixelSize: AsistanTemasi.yaziOrta
                        font.weight: Font.DemiBold
                        color: AsistanTemasi.vurgu
                    }
                    Item { Layout.columnSpan: icerik.columns; implicitHeight: AsistanTemasi.boslukOrta - icerik.rowSpacing }
                }
            }
        }
    }

    function satirGenisligi(w) { return Math.min(w - 2 * AsistanTemasi.boslukNormal, AsistanTemasi.ayarlarEnGenis) }
    function satirKenari(w) { return (w - satirGenisligi(w)) / 2 }
}
