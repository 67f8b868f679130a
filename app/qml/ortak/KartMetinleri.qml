import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nirvel

// A settings card's title in bold and its hint under it in grey; the hint on one line, cut,
// when `tekSatir`, otherwise wrapped.
ColumnLayout {
    id: metinler
    property string baslik
    property string aciklama
    property bool tekSatir: false
    spacing: AsistanTemasi.kartMetinAraligi
    Label {
        Layout.fillWidth: true
        text: metinler.baslik
        textFormat: Text.PlainText
        font.pixelSize: AsistanTemasi.yaziNormal
        font.weight: Font.DemiBold
        color: AsistanTemasi.metin
        elide: Text.ElideRight
    }
    Label {
        Layout.fillWidth: true
        text: metinler.aciklama
        textFormat: Text.PlainText
        font.pixelSize: AsistanTemasi.yaziKucuk
        lineHeight: AsistanTemasi.aciklamaSatirYuksekligi
        color: AsistanTemasi.ikincilMetin
        elide: metinler.tekSatir ? Text.ElideRight : Text.ElideNone
        maximumLineCount: metinler.tekSatir ? 1 : undefined
        wrapMode: metinler.tekSatir ? Text.NoWrap : Text.WordWrap
    }
}
