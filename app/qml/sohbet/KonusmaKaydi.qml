import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Nirvel

// One kept conversation, read-only, drawn as the chat draws it, with "Kopyala" (the whole
// conversation as Markdown), "Dışa aktar" (a Markdown file chosen through the desktop's file
// chooser) and "Sil".
Page {
    id: sayfa
    objectName: "konusmaKaydi"
    required property KonusmaKaydiDurumu durum

    background: Rectangle { color: AsistanTemasi.arkaPlan }
    readonly property real sutunGenisligi: Math.min(width, 760)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SayfaBasligi {
            Layout.fillWidth: true
            metin: sayfa.durum.acikBaslik !== "" ? sayfa.durum.acikBaslik : "Konuşma"
        }
        // The conversation's date and its actions.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: araclar.implicitHeight + AsistanTemasi.boslukKucuk
            color: AsistanTemasi.yuzey
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AsistanTemasi.kenar
            }
            RowLayout {
                id: araclar
                anchors.fill: parent
                anchors.leftMargin: AsistanTemasi.boslukNormal
                anchors.rightMargin: AsistanTemasi.boslukKucuk
                spacing: 0
                Label {
                    textFormat: Text.PlainText
                    objectName: "kayitTarihi"
                    Layout.fillWidth: true
                    text: sayfa.durum.acikTarih
                    elide: Text.ElideRight
                    font.pixelSize: AsistanTemasi.yaziKucuk
                    color: AsistanTemasi.ikincilMetin
                }
                Button {
                    objectName: "kayitKopyala"
                    text: "Kopyala"
                    flat: true
                    font.capitalization: Font.MixedCase
                    onClicked: sayfa.durum.kopyala()
                }
                Button {
                    objectName: "kayitDisaAktar"
                    text: "Dışa aktar"
                    flat: true
                    font.capitalization: Font.MixedCase
                    enabled: !kayitSecici.soruluyor
                    onClicked: kayitSecici.sor("Konuşmayı dışa aktar", sayfa.durum.onerilenDosya(), sayfa.Window.window)
                }
                Button {
                    objectName: "kayitSil"
                    text: "Sil"
                    flat: true
                    font.capitalization: Font.MixedCase
                    onClicked: {
                        sayfa.durum.silAcik()
                        Sayfalar.geri()
                    }
                }
            }
        }

        ListView {
            id: liste
            objectName: "kayitListesi"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            topMargin: AsistanTemasi.balonKenarBoslugu
            boundsBehavior: Flickable.StopAtBounds
            model: sayfa.durum.acik.satirlar
            ScrollBar.vertical: ScrollBar { Accessible.name: "Konuşmayı kaydır" }
            delegate: BalonSatiri {
                width: ListView.view.width
                sutun: sayfa.sutunGenisligi
                satirlar: sayfa.durum.acik.satirlar
            }
            // A search hit is shown first.
            Component.onCompleted: if (sayfa.durum.acikSatir >= 0)
                                       Qt.callLater(liste.positionViewAtIndex, sayfa.durum.acikSatir, ListView.Beginning)
        }

        GeriAlmaSeridi {
            Layout.fillWidth: true
            durum: sayfa.durum.liste
            kayit: sayfa.durum
        }
    }

    // The desktop's save dialog through the XDG portal (it asks before replacing a file);
    // Qt Quick's own where no portal offers one.
    KayitSecici {
        id: kayitSecici
        onSecildi: (adres) => sayfa.durum.disaAktar(adres, true)
        onHataOldu: (metin) => sayfa.durum.disaAktar("", false, metin)
        onYedekGerekli: {
            dosyaSecici.selectedFile = sayfa.durum.onerilenDosya()
            dosyaSecici.open()
        }
    }
    FileDialog {
        id: dosyaSecici
        objectName: "dosyaSecici"
        title: "Konuşmayı dışa aktar"
        fileMode: FileDialog.SaveFile
        nameFilters: ["Markdown (*.md)", "Bütün dosyalar (*)"]
        defaultSuffix: "md"
        // The app asks itself, once, before replacing a file.
        options: FileDialog.DontConfirmOverwrite
        onAccepted: sayfa.durum.disaAktar(selectedFile)
    }
    MessageDialog {
        id: uzerineYazSorusu
        objectName: "uzerineYazSorusu"
        title: "Dosya zaten var"
        text: "“" + sayfa.durum.uzerineYazilacak + "” zaten var. Üzerine yazılsın mı?"
        buttons: MessageDialog.Yes | MessageDialog.No
        onAccepted: sayfa.durum.uzerineYazmaYaniti(true)
        onRejected: sayfa.durum.uzerineYazmaYaniti(false)
    }
    Connections {
        target: sayfa.durum
        function onNotDegisti() { if (sayfa.durum.uzerineYazilacak !== "") uzerineYazSorusu.open() }
    }
}
