import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nirvel

// The approval of a power operation: a modal dialog over the chat screen that only the user
// closes. The red button confirms; "Vazgeç", Esc and any other close decline. Created for one
// GucSorusu; it opens itself, answers it once and is destroyed once closed.
Dialog {
    id: pencere
    objectName: "gucOnayi"
    required property GucSorusu kaynak
    property bool onayli: false

    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    // A tap outside does not close it; Esc is a close by the system, never a confirmation.
    closePolicy: Popup.CloseOnEscape
    width: Math.min(420, parent.width - 32)
    // What the content may take so that the whole dialog fits the window; beyond it, it scrolls.
    readonly property real enFazlaIcerik: Math.max(80, parent.height - 32 - topPadding - bottomPadding
                                                   - (header ? header.implicitHeight : 0)
                                                   - (footer ? footer.implicitHeight : 0))
    padding: 20
    topPadding: 12
    Material.theme: Material.Light
    Material.primary: AsistanTemasi.tohum
    Material.accent: AsistanTemasi.tohum
    Material.foreground: AsistanTemasi.metin
    font.capitalization: Font.MixedCase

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
        font.pixelSize: 19
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
        padding: 20
        bottomPadding: 0
    }

    // Message and items scroll together when they do not fit.
    contentItem: ListView {
        id: liste
        objectName: "gucOnayiIcerigi"
        implicitHeight: Math.min(contentHeight, pencere.enFazlaIcerik)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pencere.kaynak ? pencere.kaynak.items : []
        readonly property ScrollBar kaydirmaCubugu: ScrollBar.vertical
        ScrollBar.vertical: ScrollBar {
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
            font.pixelSize: 15
            lineHeight: 1.35
            color: "#1E2430"
            bottomPadding: liste.count > 0 ? 12 : 0
        }
        delegate: RowLayout {
            objectName: "gucOnayiOgesi"
            required property string modelData
            width: ListView.view.width
            spacing: 10
            Simge {
                ad: "belge"
                renk: "#6B7280"
                boyut: 20
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 3
            }
            Label {
                objectName: "gucOnayiOgeMetni"
                Layout.fillWidth: true
                Layout.topMargin: 3
                Layout.bottomMargin: 3
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: "#1E2430"
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            id: vazgec
            objectName: "gucVazgec"
            text: "Vazgeç"
            flat: true
            font.pixelSize: 15
            Layout.bottomMargin: 12
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            OdakHalkasi { hedef: vazgec; anchors.fill: parent; anchors.margins: 2 }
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
            font.pixelSize: 15
            font.weight: Font.DemiBold
            Layout.rightMargin: 20
            Layout.bottomMargin: 12
            Layout.maximumWidth: pencere.width * 0.6
            leftPadding: 20
            rightPadding: 20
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
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            background: Rectangle {
                objectName: "gucOnaylaZemini"
                implicitHeight: 44
                implicitWidth: 88
                radius: 11
                color: "#D32F2F"
                opacity: onayla.down ? 0.85 : 1.0
                border.width: onayla.visualFocus ? 2 : 0
                border.color: "#7F1D1D"
            }
        }
    }
}
