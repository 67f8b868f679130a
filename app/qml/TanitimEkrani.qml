import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Placeholder until the four-page intro lands: one button runs the completion action.
Item {
    id: ekran
    property var bitince

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        Label { text: "Nirvel Asistan'a hoş geldiniz"; font.pixelSize: 20; Layout.alignment: Qt.AlignHCenter }
        DoluButon {
            objectName: "tanitimBasla"
            text: "Başla"
            Layout.alignment: Qt.AlignHCenter
            onClicked: if (ekran.bitince) ekran.bitince()
        }
    }
}
