import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// The approval of a power operation: a modal dialog over the chat screen that only the user
// closes. The red button confirms; "Vazgeç", Esc and any other close decline. Created for one
// GucSorusu; it opens itself, answers it once and is destroyed once closed.
Diyalog {
    id: pencere
    objectName: "gucOnayi"
    required property GucSorusu kaynak
    property bool onayli: false

    focus: true
    // Not drawn (the header is the dialog's own); screen readers read it as the dialog's name.
    title: kaynak ? kaynak.title : ""
    // A tap outside does not close it; Esc is a close by the system, never a confirmation.
    closePolicy: Popup.CloseOnEscape
    width: Math.min(420, parent.width - 32)
    // What the content may take so that the whole dialog fits the window; beyond it, it scrolls.
    readonly property real enFazlaIcerik: Math.max(80, parent.height - 32 - topPadding - bottomPadding
                                                   - (header ? header.implicitHeight : 0)
                                                   - (footer ? footer.implicitHeight : 0))
    padding: AsistanTemasi.boslukBuyuk
    topPadding: AsistanTemasi.boslukOrta

    Component.onCompleted: open()
    onOpened: vazgec.forceActiveFocus()
    onClosed: {
        const k = kaynak
        const sonuc = onayli
        destroy()
        if (k) k.yanitla(sonuc)
    }
    // However it goes, the question is answered; the first answer counts.
    Component.onDestruction: if (kaynak) kaynak.yanitla(onayli)

    header: Label {
        id: baslik
        objectName: "gucOnayiBasligi"
        text: pencere.kaynak ? pencere.kaynak.title : ""
        textFormat: Text.PlainText
        font.pixelSize: AsistanTemasi.yaziBaslik
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
        padding: AsistanTemasi.boslukBuyuk
        bottomPadding: 0
    }

    // Message and items scroll together when they do not fit.
    contentItem: ListView {
        id: liste
        objectName: "gucOnayiIcerigi"
        Accessible.name: "Ayrıntılar"
        implicitHeight: Math.min(contentHeight, pencere.enFazlaIcerik)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pencere.kaynak ? pencere.kaynak.items : []
        readonly property ScrollBar kaydirmaCubugu: ScrollBar.vertical
        ScrollBar.vertical: ScrollBar {
            Accessible.name: "İşlemleri kaydır"
            // Shown for good when the content does not fit; off while the dialog lays itself out.
            policy: !pencere.opened ? ScrollBar.AlwaysOff
                    : liste.contentHeight > liste.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        header: Label {
            objectName: "gucOnayiMesaji"
            width: ListView.view.width
            text: pencere.kaynak ? pencere.kaynak.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: AsistanTemasi.yaziNormal
            lineHeight: 1.35
            color: AsistanTemasi.metin
            bottomPadding: liste.count > 0 ? 12 : 0
        }
        delegate: RowLayout {
            objectName: "gucOnayiOgesi"
            required property string modelData
            width: ListView.view.width
            spacing: AsistanTemasi.boslukOgeArasi
            Simge {
                ad: "belge"
                renk: AsistanTemasi.ikincilMetin
                boyut: 20
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: AsistanTemasi.kartMetinAraligi
            }
            Label {
                objectName: "gucOnayiOgeMetni"
                Layout.fillWidth: true
                Layout.topMargin: AsistanTemasi.kartMetinAraligi
                Layout.bottomMargin: AsistanTemasi.kartMetinAraligi
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: AsistanTemasi.yaziGovde
                font.weight: Font.DemiBold
                color: AsistanTemasi.metin
            }
        }
    }

    footer: RowLayout {
        spacing: AsistanTemasi.boslukKucuk
        Item { Layout.fillWidth: true }
        Button {
            id: vazgec
            objectName: "gucVazgec"
            text: "Vazgeç"
            flat: true
            font.pixelSize: AsistanTemasi.yaziNormal
            Layout.bottomMargin: AsistanTemasi.boslukOrta
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            OdakHalkasi { hedef: vazgec; anchors.fill: parent; anchors.margins: AsistanTemasi.boslukInce }
            onClicked: {
                pencere.onayli = false
                pencere.close()
            }
        }
        Button {
            id: onayla
            // The confirm button carries the key "guc-onayla".
            objectName: "guc-onayla"
            text: pencere.kaynak ? pencere.kaynak.confirmLabel : "Evet"
            font.pixelSize: AsistanTemasi.yaziNormal
            font.weight: Font.DemiBold
            Layout.rightMargin: AsistanTemasi.boslukBuyuk
            Layout.bottomMargin: AsistanTemasi.boslukOrta
            Layout.maximumWidth: pencere.width * 0.6
            leftPadding: AsistanTemasi.boslukBuyuk
            rightPadding: AsistanTemasi.boslukBuyuk
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                pencere.onayli = true
                pencere.close()
            }
            contentItem: Text {
                objectName: "gucOnaylaMetni"
                text: onayla.text
                textFormat: Text.PlainText
                font: onayla.font
                color: AsistanTemasi.butonMetni
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            background: Rectangle {
                objectName: "gucOnaylaZemini"
                implicitHeight: 44
                implicitWidth: 88
                radius: AsistanTemasi.butonKoseYaricapi
                color: AsistanTemasi.tehlike
                opacity: onayla.down ? 0.85 : 1.0
                border.width: onayla.visualFocus ? 2 : 0
                border.color: AsistanTemasi.tehlikeOdakKenari
            }
        }
    }
}
