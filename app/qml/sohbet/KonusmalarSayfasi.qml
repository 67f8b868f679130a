import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The kept conversations: newest first, or the hits of a search over every message. A row
// opens its conversation read-only; its bin deletes it, with a few seconds to undo.
Page {
    id: sayfa
    objectName: "konusmalarSayfasi"
    property string gecmisYolu
    property string haric
    readonly property KonusmalarEkraniDurumu durum: durumNesnesi

    KonusmalarEkraniDurumu {
        id: durumNesnesi
        objectName: "konusmalarDurumu"
        gecmisYolu: sayfa.gecmisYolu
        haric: sayfa.haric
        vurguRengi: AsistanTemasi.uyariZemini
        onAcildi: kayit => Sayfalar.git(Sayfalar.KonusmaKaydi, { durum: kayit })
        // The conversation on the chat screen lives there.
        onSohbeteDonulsun: Sayfalar.geri()
    }

    background: Rectangle { color: AsistanTemasi.arkaPlan }
    // The search box takes the keyboard when the page opens.
    onActiveFocusChanged: if (activeFocus) aramaKutusu.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SayfaBasligi {
            Layout.fillWidth: true
            metin: "Konuşmalar"
        }

        TextField {
            id: aramaKutusu
            objectName: "aramaKutusu"
            placeholderTextColor: AsistanTemasi.yerTutucuMetni
            Layout.fillWidth: true
            Layout.maximumWidth: 760
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: AsistanTemasi.boslukNormal
            Layout.rightMargin: AsistanTemasi.boslukNormal
            Layout.topMargin: AsistanTemasi.boslukOrta
            placeholderText: "Bütün konuşmalarda ara…"
            color: AsistanTemasi.metin
            selectByMouse: true
            // Searched a moment after typing stops.
            onTextChanged: aramaZamani.restart()
            Keys.onReturnPressed: { aramaZamani.stop(); durumNesnesi.aranan = text }
            // The words typed so far are searched now, so that the first row chosen is one of
            // their hits and stays chosen.
            Keys.onDownPressed: {
                aramaZamani.stop()
                durumNesnesi.aranan = text
                if (liste.count === 0)
                    return
                liste.currentIndex = 0
                liste.positionViewAtBeginning()
                liste.forceActiveFocus()
            }
        }
        Timer {
            id: aramaZamani
            interval: 150
            onTriggered: durumNesnesi.aranan = aramaKutusu.text
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: liste
                objectName: "konusmaListesi"
                anchors.fill: parent
                anchors.topMargin: AsistanTemasi.boslukKucuk
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: true
                model: durumNesnesi.satirlar
                // A new list keeps a chosen row for the keyboard.
                onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0
                ScrollBar.vertical: ScrollBar { Accessible.name: "Konuşma listesini kaydır" }
                // The next page comes when the end is near.
                onAtYEndChanged: if (atYEnd && durumNesnesi.dahaVar) durumNesnesi.devami()
                Keys.onReturnPressed: if (currentItem) currentItem.clicked()
                Keys.onEnterPressed: if (currentItem) currentItem.clicked()
                Keys.onDeletePressed: if (currentItem && !currentItem.simdiki) durumNesnesi.sil(currentItem.oturum)
                delegate: KonusmaSatiri {
                    width: liste.width
                    genislik: Math.min(liste.width - 2 * AsistanTemasi.boslukNormal, 760)
                }
            }

            Label {
                textFormat: Text.PlainText
                objectName: "konusmalarBos"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 380)
                visible: durumNesnesi.bos
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: durumNesnesi.okunamiyor ? "Konuşma geçmişi şu anda okunamıyor: başka bir uygulama kilitlemiş. Birazdan yeniden denenecek."
                      : durumNesnesi.aranan.trim() !== "" ? "Aradığınız sözcükler hiçbir konuşmada yok."
                      : "Henüz kayıtlı konuşma yok. \"Yeni konuşma\" ile başlattığınızda eski konuşma burada saklanır."
                font.pixelSize: AsistanTemasi.yaziNormal
                color: AsistanTemasi.ikincilMetin
            }
        }

        GeriAlmaSeridi {
            Layout.fillWidth: true
            durum: durumNesnesi
        }
    }

    component KonusmaSatiri: ItemDelegate {
        id: satir
        objectName: "konusmaSatiri"
        required property int index
        required property string oturum
        required property string baslik
        required property string tarih
        required property string boyut
        required property string parca
        required property var kimlik
        required property bool simdiki
        property real genislik: width
        leftPadding: (width - genislik) / 2 + AsistanTemasi.boslukKucuk
        rightPadding: (width - genislik) / 2
        topPadding: AsistanTemasi.boslukOrta
        bottomPadding: AsistanTemasi.boslukOrta
        focusPolicy: Qt.TabFocus
        highlighted: ListView.isCurrentItem && liste.activeFocus
        onClicked: durumNesnesi.ac(satir.oturum, satir.kimlik)

        // Plain positioners with explicit widths: a wrapped excerpt's height is known before the
        // row is laid out, so a new excerpt never runs over the line below it.
        contentItem: Item {
            implicitHeight: Math.max(kolon.implicitHeight, silDugmesi.implicitHeight)
            Column {
                id: kolon
                anchors.left: parent.left
                anchors.right: silDugmesi.left
                anchors.rightMargin: AsistanTemasi.boslukKucuk
                anchors.verticalCenter: parent.verticalCenter
                spacing: AsistanTemasi.kartMetinAraligi
                Label {
                    objectName: "konusmaBasligi"
                    width: kolon.width
                    text: satir.baslik !== "" ? satir.baslik : "(başlıksız)"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: AsistanTemasi.yaziNormal
                    font.weight: Font.DemiBold
                    color: AsistanTemasi.metin
                }
                Label {
                    objectName: "konusmaParcasi"
                    width: kolon.width
                    visible: satir.parca !== ""
                    text: satir.parca
                    // Escaped and marked up by the controller: only the hits are marked.
                    textFormat: Text.RichText
                    wrapMode: Text.Wrap
                    font.pixelSize: AsistanTemasi.yaziOrta
                    color: AsistanTemasi.metin
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "konusmaBilgisi"
                    width: kolon.width
                    elide: Text.ElideRight
                    text: [satir.simdiki ? "Şu anki konuşma" : "", satir.tarih, satir.boyut]
                          .filter(p => p !== "").join(" · ")
                    font.pixelSize: AsistanTemasi.yaziKucuk
                    color: AsistanTemasi.aciklamaMetni
                }
            }
            SimgeDugmesi {
                id: silDugmesi
                objectName: "konusmaSil"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                // The conversation on screen goes on in the chat; it is not deleted from here.
                visible: !satir.simdiki
                simge: "cop"
                ipucu: "Sil"
                renk: AsistanTemasi.ikincilMetin
                onClicked: durumNesnesi.sil(satir.oturum)
            }
        }
    }
}
