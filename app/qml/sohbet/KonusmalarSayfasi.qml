import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The kept conversations: the one on the chat screen, the pinned ones, then the rest newest
// first; or the hits of a search over every message. A row opens its conversation read-only;
// its menu (also the context-menu key or Shift+F10, F2 to rename) names or pins it; its bin
// deletes it, with a few seconds to undo.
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

    // After a rename or a pin the list is read again: the keyboard stays on the same
    // conversation, wherever it now stands.
    // Called from a row, which the list's new reading may take away.
    function _adlandir(oturum, ad) {
        durumNesnesi.adlandir(oturum, ad)
        _secimeDon(oturum)
    }
    function _sabitle(oturum, sabit) {
        durumNesnesi.sabitle(oturum, sabit)
        _secimeDon(oturum)
    }
    function _secimeDon(oturum) {
        const i = durumNesnesi.satirNo(oturum)
        if (i >= 0) {
            liste.currentIndex = i
            liste.positionViewAtIndex(i, ListView.Contain)
        }
        liste.forceActiveFocus()
    }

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
                // The row's keys, from the app's key table.
                Keys.onPressed: event => {
                    if (!currentItem || currentItem.duzenleniyor)
                        return
                    if (Kisayollar.eslesir(Kisayollar.OgeMenusu, event.key, event.modifiers)) {
                        currentItem.menuAc()
                        event.accepted = true
                    } else if (Kisayollar.eslesir(Kisayollar.YenidenAdlandir, event.key, event.modifiers)) {
                        currentItem.adlandirmayaBasla()
                        event.accepted = true
                    } else if (Kisayollar.eslesir(Kisayollar.KonusmayiSil, event.key, event.modifiers)) {
                        if (!currentItem.simdiki) durumNesnesi.sil(currentItem.oturum)
                        event.accepted = true
                    }
                }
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
        required property bool sabit
        property real genislik: width
        // The title is being edited in place.
        property bool duzenleniyor: false
        // What the menu chose, done once it has closed and given the focus back.
        property string _secilen: ""
        leftPadding: (width - genislik) / 2 + AsistanTemasi.boslukKucuk
        rightPadding: (width - genislik) / 2
        topPadding: AsistanTemasi.boslukOrta
        bottomPadding: AsistanTemasi.boslukOrta
        focusPolicy: Qt.TabFocus
        highlighted: ListView.isCurrentItem && liste.activeFocus
        Accessible.name: [satir.baslik, satir.sabit ? "sabitlendi" : "",
                          satir.simdiki ? "şu anki konuşma" : ""].filter(p => p !== "").join(", ")
        onClicked: if (!duzenleniyor) durumNesnesi.ac(satir.oturum, satir.kimlik)

        function menuAc() {
            liste.currentIndex = satir.index
            secenekler.open()
        }
        function adlandirmayaBasla() {
            liste.currentIndex = satir.index
            adAlani.text = satir.baslik
            duzenleniyor = true
            adAlani.selectAll()
            adAlani.forceActiveFocus()
        }
        function _menudenSonra(secilen) {
            _secilen = ""
            // Into the page first, where its search box would otherwise take the keyboard.
            liste.forceActiveFocus()
            if (secilen === "adlandir")
                adlandirmayaBasla()
            else if (secilen === "sabitle")
                sayfa._sabitle(satir.oturum, !satir.sabit)
            else
                sayfa._secimeDon(satir.oturum)
        }
        function adlandirmayiBitir(kaydet) {
            if (!duzenleniyor)
                return
            duzenleniyor = false
            if (kaydet)
                sayfa._adlandir(satir.oturum, adAlani.text)
            else
                sayfa._secimeDon(satir.oturum)
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: satir.menuAc()
        }

        // Plain positioners with explicit widths: a wrapped excerpt's height is known before the
        // row is laid out, so a new excerpt never runs over the line below it.
        contentItem: Item {
            implicitHeight: Math.max(kolon.implicitHeight, dugmeler.implicitHeight)
            Column {
                id: kolon
                anchors.left: parent.left
                anchors.right: dugmeler.left
                anchors.rightMargin: AsistanTemasi.boslukKucuk
                anchors.verticalCenter: parent.verticalCenter
                spacing: AsistanTemasi.kartMetinAraligi
                Item {
                    width: kolon.width
                    height: satir.duzenleniyor ? adAlani.implicitHeight : baslikYazisi.implicitHeight
                    Simge {
                        id: raptiye
                        objectName: "konusmaRaptiyesi"
                        visible: satir.sabit && !satir.duzenleniyor
                        anchors.verticalCenter: parent.verticalCenter
                        ad: "raptiye"
                        boyut: 16
                        renk: AsistanTemasi.vurgu
                    }
                    Label {
                        id: baslikYazisi
                        objectName: "konusmaBasligi"
                        visible: !satir.duzenleniyor
                        x: raptiye.visible ? raptiye.width + AsistanTemasi.boslukInce : 0
                        width: parent.width - x
                        anchors.verticalCenter: parent.verticalCenter
                        text: satir.baslik !== "" ? satir.baslik : "(başlıksız)"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: AsistanTemasi.yaziNormal
                        font.weight: Font.DemiBold
                        color: AsistanTemasi.metin
                    }
                    TextField {
                        id: adAlani
                        objectName: "konusmaAdAlani"
                        visible: satir.duzenleniyor
                        width: parent.width
                        maximumLength: durumNesnesi.adSiniri
                        selectByMouse: true
                        color: AsistanTemasi.metin
                        placeholderText: "Boş bırakırsanız ilk istek"
                        placeholderTextColor: AsistanTemasi.yerTutucuMetni
                        font.pixelSize: AsistanTemasi.yaziNormal
                        Accessible.name: "Konuşmanın adı"
                        // Esc cancels here; the page stays open.
                        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
                        Keys.onEscapePressed: satir.adlandirmayiBitir(false)
                        Keys.onReturnPressed: satir.adlandirmayiBitir(true)
                        Keys.onEnterPressed: satir.adlandirmayiBitir(true)
                        // The list does not move under a title being written.
                        Keys.onUpPressed: {}
                        Keys.onDownPressed: {}
                        onActiveFocusChanged: if (!activeFocus) satir.adlandirmayiBitir(false)
                    }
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
            Row {
                id: dugmeler
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                SimgeDugmesi {
                    id: menuDugmesi
                    objectName: "konusmaSecenekleri"
                    simge: "secenekler"
                    ipucu: "Konuşma seçenekleri"
                    renk: AsistanTemasi.ikincilMetin
                    onClicked: satir.menuAc()
                    Menu {
                        id: secenekler
                        objectName: "konusmaMenusu"
                        y: menuDugmesi.height
                        // In the theme's colours even when the theme changes after it was made.
                        Material.theme: AsistanTemasi.koyu ? Material.Dark : Material.Light
                        Material.background: AsistanTemasi.yuzey
                        Material.foreground: AsistanTemasi.metin
                        // Opened from the keyboard as well: its first item is chosen.
                        onOpened: currentIndex = 0
                        // The menu gives the keyboard back to the window as it closes; the
                        // choice runs after that, and the keyboard returns to this row.
                        onClosed: Qt.callLater(satir._menudenSonra, satir._secilen)
                        MenuItem {
                            objectName: "konusmaAdlandir"
                            text: "Yeniden adlandır"
                            onTriggered: satir._secilen = "adlandir"
                        }
                        MenuItem {
                            objectName: "konusmaSabitle"
                            text: satir.sabit ? "Sabitlemeyi kaldır" : "Sabitle"
                            onTriggered: satir._secilen = "sabitle"
                        }
                    }
                }
                SimgeDugmesi {
                    id: silDugmesi
                    objectName: "konusmaSil"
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
}
